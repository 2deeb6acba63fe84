// TModalWindow: focus, default focus, mouse listeners and the keys a dialog answers itself.
#include "modalwindow.h"

#include <algorithm>

#include "base/event.h"
#include "windowregistry.h"

namespace PG50 {

namespace {
// Keeps the focus, the default focus and the mouse listeners of one dialog as plain pointers it
// does not own. GetFocus decides who has the keyboard each time it is asked, and ForgetWindow must
// be called before a window is destroyed, or these pointers would dangle.
const char kModalClass = 0;
}

const TClassId TModalWindow::ClassId = &kModalClass;

TModalWindow::TModalWindow() { modal_ = true; }

TModalWindow::~TModalWindow() = default;

void TModalWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    if (style.Has("dim")) dim_ = style.GetColor("dim", dim_);
}

void TModalWindow::AddMouseListener(TWindow* window) {
    if (!window) return;
    if (std::find(listeners_.begin(), listeners_.end(), window) == listeners_.end()) listeners_.push_back(window);
}

void TModalWindow::RemoveMouseListener(TWindow* window) { std::erase(listeners_, window); }

void TModalWindow::SetDefaultFocus(TWindow* window) { defaultFocus_ = window; }

void TModalWindow::SetFocus(TWindow* window) { focus_ = window; }

// A hidden window is passed over but not cleared, so it has the keyboard again once it is shown,
// unless another focus was set meanwhile.
TWindow* TModalWindow::GetFocus() {
    if (focus_ && focus_->IsShownOnScreen()) return focus_;
    if (defaultFocus_ && defaultFocus_->IsShownOnScreen()) return defaultFocus_;
    return this;
}

void TModalWindow::ForgetWindow(TWindow* window) {
    RemoveMouseListener(window);
    if (focus_ == window) focus_ = nullptr;
    if (defaultFocus_ == window) defaultFocus_ = nullptr;
}

}  // namespace PG50
