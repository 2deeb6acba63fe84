// TModalWindow: the root of one layout on the modal stack. Only the top modal window gets input; it keeps
// the keyboard focus of its windows and the mouse listeners that want every move made over it.
#pragma once

#include <vector>

#include "window.h"

namespace PG50 {

class TModalWindow : public TWindow {
public:
    static const TClassId ClassId;

    TModalWindow();
    ~TModalWindow() override;

    const char* GetTypeName() const override { return "TModalWindow"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId || TWindow::IsKindOf(id); }

    // Style keys besides the base ones: "dim", a colour ("rrggbbaa") laid over the whole display under the
    // dialog, so that what lies behind it steps back.
    void Init(TWindowStyle& style) override;

    // Windows that get every mouse move (and the mouse leaving the display) over this modal window, before the
    // window under the mouse; each is told once per move. A window removes itself when it goes.
    void AddMouseListener(TWindow* window);
    void RemoveMouseListener(TWindow* window);
    const std::vector<TWindow*>& GetMouseListeners() const { return listeners_; }

    // The window that has the keyboard while this modal window is on top: the focus set last (a click on a
    // text edit, SetFocus), else the default focus, else the modal window itself.
    void SetDefaultFocus(TWindow* window);
    TWindow* GetDefaultFocus() const { return defaultFocus_; }
    void SetFocus(TWindow* window);
    TWindow* GetFocus();

    // The colour laid over the display under this dialog; alpha 0 (the default) lays nothing.
    const TColor& GetDim() const { return dim_; }

    // Puts the window on the modal stack over `below` (its parent from now on: see TWindow::GetParent).
    void OpenOver(TModalWindow* below) { parent_ = below; }

    // Forgets a window that is going (focus, listeners).
    void ForgetWindow(TWindow* window);

private:
    std::vector<TWindow*> listeners_;
    TWindow* defaultFocus_ = nullptr;
    TWindow* focus_ = nullptr;
    TColor dim_ = TColor(0, 0, 0, 0);
};

}  // namespace PG50
