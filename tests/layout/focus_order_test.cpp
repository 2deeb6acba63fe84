// Every dialog and screen of the data tree, opened as the game opens it: where the focus starts and the order in
// which Tab walks its buttons, sliders and text fields, so a keyboard or pad player reaches every action in the
// order the eye reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "booted_game.h"
#include "ui/focus.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using namespace veltrana;

namespace {

// Drives a table of layouts through one booted game and compares two things read from each opened
// window: the name of its focused window and the list of names that pfFocusOrder returns. A
// FocusCase row carries what one pass of the loop needs, from the Lua to run beforehand to the
// expected results. Cases() and NotWalked() together account for the scripts on disk, and the
// second test walks the folder to hold them to that. A new layout therefore needs a row in the
// first table, or an entry with a reason in the second.
struct FocusCase {
    std::string file;
    std::string setup;   // Lua run before the layout opens (what the game fills in first)
    bool screen;         // opened with ShowScreen, else DoModal
    // Need not appear in order: choose_player.lua starts on "selectPlayer", while its Tab list is
    // just "newPlayer" and "back".
    std::string first;   // the window that has the focus when it opens ("" : the dialog itself)
    // Compared as a whole, so an extra, missing or swapped name fails the case.
    std::vector<std::string> order;
};

const std::vector<FocusCase>& Cases() {
    static const std::vector<FocusCase> cases = {
        {"scripts/mainmenu.lua", "", true, "play", {"play", "options", "changePlayer", "credits", "quit"}},
        {"scripts/credits.lua", "", true, "back", {"back"}},
        {"scripts/rebuilt_world.lua", "", true, "back", {"back"}},
        {"scripts/engine/dialog.lua", "", false, "ok", {"ok"}},
        {"scripts/worldmap.lua", "", true, "worldMap", {"menu", "info", "shop", "play"}},
        {"scripts/enter_name.lua", "", false, "nameEdit", {"nameEdit", "enterok"}},
        {"scripts/options.lua", "", false, "done",
         {"fullscreen", "letterbox", "mutebox", "hwmousecursor", "tutorialEnable", "sfxlevelslider", "musiclevelslider",
          "voiceoverlevelslider", "languagePrevious", "languageNext", "done"}},
        {"scripts/choose_player.lua", "", false, "selectPlayer", {"newPlayer", "back"}},
        {"scripts/pause.lua", "", false, "resume", {"resume", "restart", "options", "report", "quit"}},
        {"scripts/restart_dialog.lua", "", false, "cancel", {"restartLevel", "restartMap", "cancel"}},
        {"scripts/nomore_matches.lua", "", false, "shuffle", {"shuffle"}},
        {"scripts/gameover.lua", "", false, "continue", {"continue", "reShuffle", "pause"}},
        {"scripts/game_finished_dialog.lua", "", false, "back", {"back"}},
        {"scripts/dialogs/quit_dialog.lua", "", false, "quit", {"quit", "stay"}},
        {"scripts/dialogs/exitforbidden_dialog.lua", "", false, "ok", {"ok"}},
        {"scripts/dialogs/salvage_dialog.lua", "", false, "ok", {"ok"}},
        {"scripts/items_in_style_01.lua", "", false, "ok", {"ok"}},
        {"scripts/ok.lua", "", false, "ok", {"ok"}},
        {"scripts/warningmsg.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_gameplay_0.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_gameplay_8.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_gameplay_9.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_prevnext_button.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_quicktask.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_sixth_item.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_test_tube.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_weapon_usage.lua", "", false, "ok", {"ok"}},
        {"scripts/tutor_worldmap_0.lua", "", false, "ok", {"ok"}},
        {"scripts/weapon_shop.lua", "", false, "weaponBuyMenu", {"shopClose"}},
        {"scripts/level_chooser.lua", "", false, "playLevel1",
         {"chooserClose", "playLevel1", "playLevel2", "playLevel3", "playLevel4", "playLevel5", "playLevel6"}},
        {"scripts/info_page.lua", "", false, "infoPage_close", {"infoPage_close"}},
        {"scripts/confirm_dialog.lua", "gConfirm = { title = 'map_startOverTitle', text = 'x', yes = '' }", false,
         "no", {"yes", "no"}},
        {"scripts/items_in_style_02.lua", "gItemType = 1; gLevel = 2", false, "ok", {"ok"}},
        {"scripts/weapon_unlocked.lua", "gWeaponUnlockedDescription = 'weaponUnlockedDescription01'", false, "ok",
         {"ok"}},
        {"scripts/next_station_dialog.lua",
         "gNextBuildingName = 'BuildingName0'; gNextStationDescription = 'nextStation_BuildingBuiltText';"
         "gFoodNbr, gMoneyNbr, gStoneNbr, gWoodNbr = 1, 1, 1, 1",
         false, "ok", {"ok"}},
    };
    return cases;
}

// Scripts of data/scripts that are no dialog or screen to walk with Tab, and why.
const std::map<std::string, std::string>& NotWalked() {
    // The keys are what the folder check looks up; the reasons are for the reader and no code
    // reads them.
    static const std::map<std::string, std::string> scripts = {
        {"scripts/mainloop.lua", "the game's flow, no layout"},
        {"scripts/quitverify.lua", "opens the quit dialog"},
        {"scripts/exitforbidden_script.lua", "opens the exit-forbidden dialog"},
        {"scripts/restart_to_map_script.lua", "the way back to the map, no layout"},
        {"scripts/loading.lua", "a loading bar, nothing to choose"},
        {"scripts/game.lua", "the play window: its board cursor takes the keys"},
        {"scripts/intro.lua", "the story window takes Enter, Space and Escape itself"},
        {"scripts/outro.lua", "the story window takes Enter, Space and Escape itself"},
    };
    return scripts;
}

using FocusOrderTest = layout_test::BootedGameTest;

// A layout that fails to open, or setup Lua that fails, ends the whole test through ASSERT, while
// a wrong focus or order is an EXPECT, so the remaining rows still run.
TEST_F(FocusOrderTest, EveryLayoutOpensOnItsMainActionAndTabReadsItInOrder) {
    for (const FocusCase& c : Cases()) {
        // The comparisons below print only names, so this trace tells which layout they belong to.
        SCOPED_TRACE(c.file);
        if (!c.setup.empty()) {
            ASSERT_TRUE(Windows().GetScript()->DoLuaString(c.setup)) << c.setup;
        }
        PG50::TModalWindow* modal = nullptr;
        if (c.screen) {
            // ShowScreen's result serves only as the success check; the window itself is then
            // taken from GetScreenWindow, so both branches leave a TModalWindow to inspect.
            ASSERT_NE(Windows().ShowScreen(c.file), nullptr) << c.file << " did not open";
            modal = Windows().GetScreenWindow();
        } else {
            modal = Windows().DoModal(c.file);
            ASSERT_NE(modal, nullptr) << c.file << " did not open";
        }
        // Focus and order are read after one frame has run on the new window, not straight after
        // the open call.
        harness->RunFrames(1);
        PG50::TWindow* focus = modal->GetFocus();
        // The pointer is compared before any name is read, so focus on the dialog itself gives ""
        // whatever the dialog is called.
        const std::string first = focus == modal ? "" : focus->GetName().std_str();
        std::vector<std::string> order;
        for (PG50::TWindow* w : PG50::pfFocusOrder(modal)) order.push_back(w->GetName().std_str());
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(order, c.order);
        // Dialogs are closed by their own ID so that they do not pile up under the next case; a
        // screen is left for a later ShowScreen to follow.
        if (!c.screen) Windows().PopModal(modal->GetID());
        harness->RunFrames(1);
    }
}

TEST_F(FocusOrderTest, EveryScriptOfTheDataTreeIsWalkedOrSaysWhyNot) {
    // The root is the data folder, not data/scripts, because the table keys begin with "scripts/".
    const std::filesystem::path root = std::filesystem::path(VELTRANA_SOURCE_DIR) / "data";
    std::set<std::string> walked;
    for (const FocusCase& c : Cases()) walked.insert(c.file);
    // The walk is recursive, so layouts in subfolders such as scripts/dialogs and scripts/engine
    // have to be listed too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "scripts")) {
        if (entry.path().extension() != ".lua") continue;
        // Gives the tables' spelling: data/scripts/dialogs/quit_dialog.lua becomes
        // "scripts/dialogs/quit_dialog.lua", with forward slashes on every platform.
        const std::string name = std::filesystem::relative(entry.path(), root).generic_string();
        // An EXPECT, so one run reports every unlisted script, not just the first.
        EXPECT_TRUE(walked.count(name) || NotWalked().count(name)) << name << " is in neither list";
    }
}

}  // namespace
