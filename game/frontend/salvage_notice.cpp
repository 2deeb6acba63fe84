// The salvage dialog: its text from the notice the preferences store keeps until the player is told.
#include "frontend/salvage_notice.h"

#include <string>

#include "base/platform.h"
#include "base/stringtable.h"
#include "shell/app_services.h"
#include "prefs/prefsdb.h"
#include "shell/child_text.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr const char* kSalvageDialog = "DoModal('scripts/dialogs/salvage_dialog.lua')";
constexpr const char* kSalvageBody = "salvagebody";

}  // namespace

bool showSalvageNotice() {
    if (!PG50::TWindowManager::Exists()) return false;
    appServices* settings = appServices::GetInstance();
    // Without the application services or a preferences store there is no notice to read, and the
    // result is false as if nothing had happened.
    PG50::TPrefsDB* prefs = settings ? settings->GetPrefs() : nullptr;
    if (!prefs || !prefs->HasSalvageNotice()) return false;

    const std::string kept = prefs->GetSalvageNoticePath();
    const int players = prefs->GetSalvageNoticePlayers();
    // Splits the kept path at its last slash: "saves/old/a.db" gives the file "a.db" in the folder
    // "saves/old", while a bare "a.db" gives the folder ".".
    const size_t slash = kept.find_last_of('/');
    const str fileName(slash == std::string::npos ? kept : kept.substr(slash + 1));
    const str folder(slash == std::string::npos ? std::string(".") : kept.substr(0, slash));
    writeLogShownElsewhere(
        str::getFormatted("!E! salvageNotice: the saved games could not all be read; players restored: %d; "
                          "the damaged file is kept as %s",
                          players, kept.c_str()),
        LOG_ERROR);

    // Each count has its own sentence: 0 players takes None, 1 takes One, and 2 or more take Many.
    // The number is passed to all three, whichever is chosen.
    const char* key = players == 0 ? "salvage_textNone" : players == 1 ? "salvage_textOne" : "salvage_textMany";
    const str text = PG50::TPlatform::GetInstance()->GetStringTable()->GetString(
        key, str::getFormatted("%d", players), fileName, folder, "", "");
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    manager->DoLuaString(manager->GetFocus(), kSalvageDialog);
    if (!setChildText(manager->GetTopModalWindow(), kSalvageBody, text)) {
        writeLog("!E! salvageNotice: scripts/dialogs/salvage_dialog.lua has no text \"salvagebody\"", LOG_ERROR);
    }
    // Removed last, once the text has been handed to the dialog. It goes even when the dialog has
    // no body text, so a broken layout does not bring the notice back at every start; the log line
    // above still holds the facts.
    prefs->ClearSalvageNotice();
    return true;
}

}  // namespace veltrana
