// Setting the text of a named text widget below a window, as the result dialogs and info bars do.
#pragma once

#include "base/str.h"

namespace PG50 {
class TWindow;
}

namespace veltrana {

// The text of `parent`'s descendant `name`; nothing happens (false) when there is no such text widget.
bool setChildText(PG50::TWindow* parent, const char* name, const PG50::str& text);

}  // namespace veltrana
