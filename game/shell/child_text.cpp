/*
 * Looks up a named child window and sets its text only after a class check, because the
 * static_cast verifies nothing itself.
 */
#include "shell/child_text.h"

#include "ui/text.h"
#include "ui/window.h"

namespace veltrana {

bool setChildText(PG50::TWindow* parent, const char* name, const PG50::str& text) {
    PG50::TWindow* child = parent ? parent->GetChildWindow(name) : nullptr;
    if (!child || !child->IsKindOf(PG50::TText::ClassId)) return false;
    static_cast<PG50::TText*>(child)->SetText(text);
    return true;
}

}  // namespace veltrana
