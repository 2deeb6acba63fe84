// Keyboard and pad focus: which widgets of a modal window can take the focus, the order Tab walks them in,
// where an arrow leads from one of them, and the glow that shows the focused one.
#pragma once

#include <vector>

#include "base/pgmath.h"

namespace PG50 {

class TWindow;
class TModalWindow;

// The widgets of `modal` that can take the focus now (focusable, shown and enabled up to the modal window), in
// reading order: rows from the top, each row from the left. A widget joins a row when its vertical centre lies
// within the height of the row's first widget, so a row of buttons of mixed heights stays one row.
std::vector<TWindow*> pfFocusOrder(TModalWindow* modal);

// The widget after `from` (step +1) or before it (-1) in reading order, wrapping round; when `from` is not in
// the order, the first (or the last). Null when nothing can take the focus.
TWindow* pfFocusNext(TModalWindow* modal, TWindow* from, int step);

// The widget nearest `from` in the direction (dx, dy), one of them +1 or -1 and the other 0: its centre lies
// that way (no further to the side than twice as far ahead), and a widget in line wins over a nearer one off
// to the side. Null when none lies that way.
TWindow* pfFocusToward(TModalWindow* modal, TWindow* from, int dx, int dy);

// Enter, Escape (as kKeyOther keys) or Space (as a typed character): the keys that skip a scene or close a
// screen that has nothing to choose.
bool pfIsSkipKey(int kind, int key);

// A rectangle's outline, `width` pixels thick, inside it (the renderer's coordinates).
void pfDrawOutline(const TRect& rect, int width, const TColor& colour);

// Draws the warm glow round a focused widget's rectangle (display coordinates).
void pfDrawFocusGlow(const TRect& rect);

}  // namespace PG50
