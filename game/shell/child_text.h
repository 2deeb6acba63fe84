// Setting the text of a named text widget below a window, as the result dialogs and info bars do.
#pragma once

#include "base/str.h"

namespace PG50 {
class TWindow;
}

namespace veltrana {

// The text of `parent`'s descendant `name`; nothing happens (false) when there is no such text widget.
bool setChildText(PG50::TWindow* parent, const char* name, const PG50::str& text);

// A count or amount as the player's language writes it ("12.345" in German, "12,345" in English), rounded to
// the nearest whole number.
PG50::str localNumber(double value);

}  // namespace veltrana
