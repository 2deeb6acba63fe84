/*
 * Finds a text widget by name to fill it, and formats numbers through the platform's string table.
 */
#include "shell/child_text.h"

#include <cmath>

#include "base/platform.h"
#include "ui/text.h"
#include "ui/window.h"

namespace veltrana {

bool setChildText(PG50::TWindow* parent, const char* name, const PG50::str& text) {
    PG50::TWindow* child = parent ? parent->GetChildWindow(name) : nullptr;
    // The cast below checks nothing itself, so the kind must be proved first.
    if (!child || !child->IsKindOf(PG50::TText::ClassId)) return false;
    static_cast<PG50::TText*>(child)->SetText(text);
    return true;
}

PG50::str localNumber(double value) {
    // NaN and infinity have no usable llround result and become 0; halves round away from zero, so
    // -2.5 gives -3.
    const long long whole = std::isfinite(value) ? std::llround(value) : 0;
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    // Before a platform exists the digits come out ungrouped, as 12345.
    if (!platform) return PG50::str(std::to_string(whole));
    return platform->GetStringTable()->FormatNumber(whole);
}

}  // namespace veltrana
