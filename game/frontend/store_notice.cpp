// The store dialog: why the saved games cannot be opened or written, from what the preferences store reports.
#include "frontend/store_notice.h"

#include <string>

#include "base/file.h"
#include "base/platform.h"
#include "base/stringtable.h"
#include "prefs/prefsdb.h"
#include "shell/app_services.h"
#include "shell/child_text.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

using PG50::str;
using Problem = PG50::TPrefsDB::Problem;

namespace veltrana {

namespace {

// The dialog of damaged saved games tells of saved games that cannot be used, too: the same title, an OK.
constexpr const char* kStoreDialog = "DoModal('scripts/dialogs/salvage_dialog.lua')";
constexpr const char* kStoreBody = "salvagebody";

PG50::TPrefsDB* store() {
    appServices* app = appServices::GetInstance();
    return app ? app->GetPrefs() : nullptr;
}

const char* reasonKey(Problem problem) {
    switch (problem) {
        case Problem::kDiskFull: return "store_whyDiskFull";
        case Problem::kReadOnly: return "store_whyReadOnly";
        case Problem::kNoPermission: return "store_whyNoPermission";
        case Problem::kBusy: return "store_whyBusy";
        case Problem::kNewer: return "store_whyNewer";
        case Problem::kNoFolder: return "store_whyNoFolder";
        case Problem::kNone:
        case Problem::kOther: break;
    }
    return "store_whyOther";
}

// The dialog over whatever is on the screen, with the text of `textKey` for that problem.
void showStoreDialog(const char* textKey, Problem problem) {
    PG50::TStringTable* strings = PG50::TPlatform::GetInstance()->GetStringTable();
    const str folder(PG50::pfGetUserRoot());
    const str text = strings->GetString(textKey, strings->GetString(reasonKey(problem)), folder, "", "", "");
    writeLogShownElsewhere(str::getFormatted("!E! storeNotice: %s", text.c_str()), LOG_ERROR);
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    manager->DoLuaString(manager->GetFocus(), kStoreDialog);
    if (!setChildText(manager->GetTopModalWindow(), kStoreBody, text))
        writeLog("!E! storeNotice: scripts/dialogs/salvage_dialog.lua has no text \"salvagebody\"", LOG_ERROR);
}

}  // namespace

bool showStoreOpenNotice() {
    PG50::TPrefsDB* prefs = store();
    if (!PG50::TWindowManager::Exists() || !prefs || !prefs->TakeOpenProblemNotice()) return false;
    showStoreDialog("store_textOpen", prefs->GetOpenProblem());
    return true;
}

bool showSaveFailureNotice() {
    PG50::TPrefsDB* prefs = store();
    if (!PG50::TWindowManager::Exists() || !prefs || !prefs->TakeWriteProblemNotice()) return false;
    showStoreDialog("store_textSave", prefs->GetWriteProblem());
    return true;
}

}  // namespace veltrana
