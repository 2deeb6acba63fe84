// oneTimeDialogs: the once-per-player dialogs and the tutorials switch.
#include "progress/onetime_dialogs.h"

#include "sound/sound.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

// The Lua text of each dialog shown from here, by ONETIME_NAMES value.
constexpr const char* kDialogScripts[OneTimeNamesTag::kMax + 1] = {
    nullptr,                                          // 0: none
    nullptr,                                          // 1: the intro, shown by the intro window
    "DoModal('scripts/items_in_style_01.lua')",       // 2
    nullptr, nullptr, nullptr, nullptr,               // 3..10: the play window's announcements
    nullptr, nullptr, nullptr, nullptr,
    "DoModal('scripts/tutor_quicktask.lua')",         // 11
    "DoModal('scripts/tutor_worldmap_0.lua')",        // 12
    "DoModal('scripts/tutor_gameplay_0.lua')",        // 13
    "DoModal('scripts/tutor_gameplay_8.lua')",        // 14
    "DoModal('scripts/tutor_gameplay_9.lua')",        // 15
    "DoModal('scripts/tutor_prevnext_button.lua')",   // 16
    "DoModal('scripts/tutor_sixth_item.lua')",        // 17
    "DoModal('scripts/tutor_weapon_usage.lua')",      // 18
    "DoModal('scripts/tutor_test_tube.lua')",         // 19
    nullptr, nullptr, nullptr, nullptr,               // 20..23: unused
};

// Does nothing when the lookup yields no sound, so a dialog still opens without it.
void playTutorialSound() {
    if (PG50::TSoundRef sound = PG50::TSound::Get(oneTimeDialogs::kTutorialSound, false)) sound->Play(false, 0);
}

}  // namespace

// Goes through the same reset as a cleared profile, so both start from one state.
oneTimeDialogs::oneTimeDialogs() {
    writeLog("--- oneTimeDialogs constructor ---", LOG_INFO);
    resetDialogs();
}

// Must stay non-virtual: the object is stored as its own raw bytes, and a virtual table pointer
// would break the 25-byte size the header asserts.
oneTimeDialogs::~oneTimeDialogs() { writeLog("--- oneTimeDialogs destructor ---", LOG_INFO); }

// Rewrites the whole record, so a player who had switched tutorials off gets them back on.
void oneTimeDialogs::resetDialogs() {
    for (uint8_t& flag : shownFlags) flag = 0;
    tutorialsEnabled = 1;
}

// The table has kMax + 1 entries, one for each id 0..23, so the raw id is the index: 12 gives the
// first world map script, 5 gives null.
const char* oneTimeDialogs::dialogScript(ONETIME_NAMES id) { return kDialogScripts[id.raw()]; }

void oneTimeDialogs::showDialog(ONETIME_NAMES id) {
    const int n = id.raw();
    // Tested before the id is checked, so with tutorials off id 12 ends here with no script and no
    // sound, and the unused ids 20..23 end here without an error in the log. Ids below 11 ignore
    // the switch.
    if (n >= OneTimeNamesTag::OT_TUTOR_QUICKTASK && !tutorialsEnabled) return;

    // Ids 20..23 are within the enum's range but have no script, so they are reported here
    // together with 0.
    if (n == OneTimeNamesTag::OT_NONE || n > OneTimeNamesTag::OT_TUTOR_TEST_TUBE) {
        writeLog(str::getFormatted("!E! oneTimeDialogs::showDialog: wrong dialog: %d", n), LOG_ERROR);
    } else if (n == OneTimeNamesTag::OT_INTRO) {
        writeLog("!E! oneTimeDialogs::showDialog: intro is not handled here!", LOG_ERROR);
    } else if (n >= OneTimeNamesTag::OT_NEW_ITEM_TYPE_FIRST && n <= OneTimeNamesTag::OT_NEW_ITEM_TYPE_LAST) {
        writeLog(str::getFormatted("!E! oneTimeDialogs::showDialog: these dialogs are not handled here! Dialog: %d", n),
                 LOG_ERROR);
    } else if (const char* script = dialogScript(id)) {
        PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
        // The script gets the modal window that is on top at this moment; with no window manager
        // it is not run.
        if (manager) manager->DoLuaString(manager->GetTopModalWindow(), script);
    }
    playTutorialSound();
}

}  // namespace veltrana
