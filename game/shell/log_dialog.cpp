// The on-screen half of the log: collected errors and warnings shown in the warning dialog.
#include "base/str.h"
#include "gfx/renderer.h"
#include "shell/log.h"
#include "shell/log_internal.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

// At most this many error dialogs in a run: a fault that repeats every frame must not bury the game.
constexpr int kMaxErrorDialogs = 20;

// Opens the warning dialog over the focused window and puts the text into its body; false when the
// dialog has no text widget named "warningbody".
bool showWarningDialog(const str& text) {
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    const size_t before = manager->GetModalCount();
    manager->DoLuaString(manager->GetFocus(), "DoModal('scripts/warningmsg.lua')");
    // The dialog just opened is the top one (its OK button holds the focus).
    PG50::TModalWindow* dialog = manager->GetModalCount() > before ? manager->GetTopModalWindow() : nullptr;
    PG50::TWindow* body = dialog ? dialog->GetChildWindow("warningbody", -1) : nullptr;
    if (!body || !body->IsKindOf(PG50::TText::ClassId)) return false;
    static_cast<PG50::TText*>(body)->SetText(text);
    return true;
}

}  // namespace

void showPendingMessages() {
    // A screen drawn only to see whether it changed opens nothing: the message waits for a real picture.
    if (PG50::TRenderer::IsProbing()) return;
    str text;
    int8_t shown = 0;
    if (detail::takePendingError(text, shown) && !text.empty() && shown <= kMaxErrorDialogs) {
        if (showWarningDialog(text)) detail::countErrorDialog();
    }
    if (detail::takePendingWarning(text) && !text.empty()) showWarningDialog(text);
}

}  // namespace veltrana
