// The front end's flow as the main loop script runs it: loading screen, main menu, the first player's name,
// the refusals of the name dialog, the player chooser, options, credits and the world map and back.
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "base/event.h"
#include "frontend/textedit.h"
#include "frontend_fixture.h"
#include "prefs/prefsdb.h"
#include "worldmap/worldmap.h"
#include "ui/button.h"
#include "ui/text.h"

using namespace veltrana;
using PG50::str;

namespace fs = std::filesystem;

namespace {

class FlowTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override {
        const char* root = std::getenv("VELTRANA_SOURCE");
        const fs::path source = fs::path(root ? root : VELTRANA_SOURCE_DIR) / "data";
        for (const auto& entry : fs::recursive_directory_iterator(source / "scripts")) {
            if (!entry.is_regular_file()) continue;
            CopySource(fs::relative(entry.path(), source).generic_string());
        }
        CopySource("levels/stations");
        CopySource("credits.txt");
        for (const char* p : {"cursor/mousecursor", "cursor/mousecursor_game", "cursor/mousecursor_weapon",
                              "pics/worldmap/world_map", "pics/worldmap/dot_default", "pics/worldmap/dot_locked",
                              "pics/worldmap/dot_selected", "backgrounds/intro/i_00_mainmenu", "ui/logo"})
            WritePicture(p, 8, 8);
    }

    void SetUp() override {
        FrontEndTest::SetUp();
        cursorSet.loadCursors();   // the shell's cursor step
    }

    // The shell's start: the main loop script.
    void Start() {
        ASSERT_TRUE(Lua().RunScript("scripts/mainloop.lua"));
        Frames(30);
    }
    PG50::TButton* Button(const char* name) {
        PG50::TWindow* w = Find(name);
        EXPECT_NE(w, nullptr) << name;
        EXPECT_TRUE(w && w->IsKindOf(PG50::TButton::ClassId)) << name;
        return static_cast<PG50::TButton*>(w);
    }
    // A button pressed with the mouse, as a player does it.
    void ClickOn(const char* name) {
        PG50::TWindow* w = Find(name);
        ASSERT_NE(w, nullptr) << name;
        const PG50::TRect r = w->GetScreenRect();
        harness->Click(static_cast<float>(r.x1 + r.x2) / 2, static_cast<float>(r.y1 + r.y2) / 2);
        Frames(2);
    }
    // A new player "Ann" past the welcome, on the world map with its first tutorial closed.
    void OpenTheMapAsANewPlayer() {
        Start();
        EnterName("Ann");
        Progress().setOneTimeDialogShown(ONETIME_NAMES(1));
        Run("SetWelcomeName()");
        ClickOn("play");
        ASSERT_NE(getWorldMap(), nullptr);
        Frames(3);
        ClickOn("ok");   // the map's first tutorial
    }
    void EnterName(const std::string& name) {
        Run("SetText('nameEdit', '" + name + "')");
        ClickOn("enterok");
    }
    std::string ErrorText() {
        PG50::TWindow* w = Find("entererror");
        if (!w || !w->IsVisible()) return "";
        return static_cast<PG50::TText*>(w)->GetText().std_str();
    }
    std::string WelcomeText() {
        PG50::TWindow* w = Find("welcome");
        if (!w || !w->IsVisible()) return "";
        return static_cast<PG50::TText*>(w)->GetText().std_str();
    }
};

TEST_F(FlowTest, AFirstStartGoesFromTheLoadingScreenToTheNamePrompt) {
    ASSERT_TRUE(Lua().RunScript("scripts/mainloop.lua"));
    EXPECT_EQ(TopName(), "loadingScreen");
    // The main menu is there under the loading screen from the start, so the screen is never empty when it goes.
    EXPECT_NE(Find("mainMenu"), nullptr);
    Frames(30);
    EXPECT_TRUE(Logged("--- TLoading Destructor ---"));
    EXPECT_NE(Find("mainMenu"), nullptr);
    EXPECT_EQ(TopName(), "enterName");
    EXPECT_FALSE(Find("entercancel")->IsVisible());
    // Alone, OK stands in the middle of the dialog.
    const PG50::TRect ok = Find("enterok")->GetScreenRect(), dialog = Find("enterName")->GetScreenRect();
    EXPECT_EQ(ok.x1 + ok.x2, dialog.x1 + dialog.x2);
    // Escape cannot leave it either.
    harness->Key(PG50::TEvent::kEscape);
    EXPECT_EQ(TopName(), "enterName");

    harness->Type("Ann");
    ClickOn("enterok");
    EXPECT_EQ(Settings().GetNumUsers(), 1);
    EXPECT_EQ(Settings().GetCurrentUserName(), str("Ann"));
    EXPECT_EQ(TopName(), "screen");
    EXPECT_EQ(WelcomeText(), Strings().GetString("welcome", "Ann").std_str());
}

TEST_F(FlowTest, TheNameDialogRefusesEmptyLongAndTakenNames) {
    Start();
    EnterName("Ann");
    ASSERT_EQ(Settings().GetNumUsers(), 1);
    Run("askForName()");
    ASSERT_EQ(TopName(), "enterName");
    EXPECT_TRUE(Find("entercancel")->IsVisible());
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"", Text("player_nameEmpty")},
        {"   ", Text("player_nameEmpty")},
        {"Ann", Text("player_nameInUse")},
        {"An extremely long player name", Strings().GetString("player_nameTooLong", "20").std_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterName(c.name);
        EXPECT_EQ(ErrorText(), c.message);
        EXPECT_EQ(TopName(), "enterName");
        EXPECT_EQ(Settings().GetNumUsers(), 1);
    }
    // Twenty letters of any script are fine; the name is taken as typed, without the blanks around it.
    EnterName("  \xc3\x89lodie Br\xc3\xbbl\xc3\xa9 N\xc3\xba\xc3\xb1" "ez ");   // 18 letters in 23 bytes
    EXPECT_EQ(Settings().GetNumUsers(), 2);
    EXPECT_EQ(Settings().GetCurrentUserName(), str("\xc3\x89lodie Br\xc3\xbbl\xc3\xa9 N\xc3\xba\xc3\xb1" "ez"));
}

TEST_F(FlowTest, CancelLeavesTheNameDialogWhenThereIsAPlayer) {
    Start();
    EnterName("Ann");
    Run("askForName()");
    ClickOn("entercancel");
    EXPECT_EQ(TopName(), "screen");
    EXPECT_EQ(Settings().GetNumUsers(), 1);
}

TEST_F(FlowTest, TheChooserSwitchesAddsAndDeletesPlayers) {
    Start();
    EnterName("Ann");
    Progress().addResources(0, 0, 55, 0, 0);
    Progress().saveUserData();
    ClickOn("changePlayer");
    ASSERT_EQ(TopName(), "choosePlayer");
    ClickOn("newPlayer");
    ASSERT_EQ(TopName(), "enterName");
    EnterName("Bo");
    EXPECT_EQ(Settings().GetNumUsers(), 2);
    EXPECT_EQ(WelcomeText(), Strings().GetString("welcome", "Bo").std_str());
    EXPECT_EQ(Progress().getMoney(), 0);   // a new player starts afresh

    // Back to Ann: her progress comes with her.
    ClickOn("changePlayer");
    EXPECT_FALSE(Find("selectPlayer")->IsEnabled());
    ClickOn("button0");
    ClickOn("selectPlayer");
    EXPECT_EQ(Settings().GetCurrentUserName(), str("Ann"));
    EXPECT_EQ(WelcomeText(), Strings().GetString("welcome", "Ann").std_str());
    EXPECT_EQ(Progress().getMoney(), 55);

    // Deleting asks first; "no" keeps the player.
    ClickOn("changePlayer");
    ClickOn("button1");
    ClickOn("deletePlayer");
    ASSERT_EQ(TopName(), "confirmDialog");
    EXPECT_NE(static_cast<PG50::TText*>(Find("body"))->GetText().std_str().find("Bo"), std::string::npos);
    ClickOn("no");
    EXPECT_EQ(TopName(), "choosePlayer");
    EXPECT_EQ(Settings().GetNumUsers(), 2);
    ClickOn("deletePlayer");
    ClickOn("yes");
    EXPECT_EQ(Settings().GetNumUsers(), 1);
    EXPECT_EQ(TopName(), "choosePlayer");   // opened again with the list that is left
    EXPECT_FALSE(Find("button1")->IsVisible());
    ClickOn("back");
    EXPECT_EQ(TopName(), "screen");
}

TEST_F(FlowTest, DeletingTheLastPlayerAsksForANewName) {
    Start();
    EnterName("Ann");
    ClickOn("changePlayer");
    ClickOn("button0");
    ClickOn("deletePlayer");
    ClickOn("yes");
    EXPECT_EQ(Settings().GetNumUsers(), 0);
    EXPECT_EQ(TopName(), "enterName");
    EXPECT_FALSE(Find("entercancel")->IsVisible());
    EXPECT_EQ(WelcomeText(), "");
}

TEST_F(FlowTest, EveryMenuButtonLeadsSomewhere) {
    Start();
    EnterName("Ann");
    ClickOn("options");
    EXPECT_EQ(TopName(), "optionsDialog");
    ClickOn("done");
    EXPECT_EQ(TopName(), "screen");

    ClickOn("credits");
    EXPECT_NE(Find("creditsScreen"), nullptr);
    ClickOn("back");
    EXPECT_NE(Find("mainMenu"), nullptr);

    // Play leads to the world map once the intro has been seen; the map's menu button leads back.
    Progress().setOneTimeDialogShown(ONETIME_NAMES(1));
    Run("SetWelcomeName()");
    ClickOn("play");
    EXPECT_NE(getWorldMap(), nullptr);
    Frames(2);
    EXPECT_EQ(TopName(), "tutor_worldmap_0");   // the map explains itself once
    ClickOn("ok");
    ClickOn("menu");
    EXPECT_NE(Find("mainMenu"), nullptr);

    ClickOn("quit");
    EXPECT_EQ(TopName(), "quitVerify");
    ClickOn("stay");
    EXPECT_EQ(TopName(), "screen");
}

// A language chosen in the options shows at once: the dialog opens again in it, and once it is done the main
// menu behind it is built again in it too.
TEST_F(FlowTest, ALanguageChosenInTheOptionsShowsInTheMenuAtOnce) {
    harness->WriteDataFile("strings/de.txt", "menu_play = Spielen\nwelcome = Willkommen, %1!\n");
    Start();
    EnterName("Ann");
    auto caption = [this](const char* name) { return Button(name)->GetLabel().std_str(); };
    EXPECT_EQ(caption("play"), "Play");
    ClickOn("options");
    ClickOn("languageNext");
    Frames(2);
    EXPECT_EQ(TopName(), "optionsDialog");
    EXPECT_EQ(caption("play"), "Play");   // the menu waits until the dialog is done
    ClickOn("done");
    Frames(2);
    EXPECT_EQ(TopName(), "screen");
    EXPECT_EQ(caption("play"), "Spielen");
    EXPECT_EQ(WelcomeText(), "Willkommen, Ann!");
}

TEST_F(FlowTest, TheQuitQuestionComesAgainAfterAScreenChangeClosedIt) {
    Start();
    EnterName("Ann");
    Run("askToQuit(); askToQuit()");
    EXPECT_EQ(TopName(), "quitVerify");
    EXPECT_EQ(Windows().GetModalCount(), 2u);   // asked once, however often the close button is pressed
    Run("swapToWorldMap()");                    // a screen change closes every dialog
    EXPECT_EQ(TopName(), "screen");
    Run("askToQuit()");
    EXPECT_EQ(TopName(), "quitVerify");
}

TEST_F(FlowTest, PlayOnTheMapStartsTheLevelTheMapChose) {
    OpenTheMapAsANewPlayer();
    if (HasFatalFailure()) return;
    ClickOn("play");
    EXPECT_TRUE(Logged("worldMap::nextLevelButtonPressed: PLAY button pressed"));
    EXPECT_TRUE(Logged("worldMap::stopMusic: start"));
    EXPECT_TRUE(Logged("--- TGame Constructor ---"));
    EXPECT_TRUE(Logged("--- worldMap Destructor ---"));
    EXPECT_EQ(getWorldMap(), nullptr);
}

TEST_F(FlowTest, WithoutThePlayScreensLayoutThePlayerStaysOnTheMapAndIsTold) {
    OpenTheMapAsANewPlayer();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::remove(harness->DataDir() / "scripts/game.lua"));
    ClickOn("play");
    EXPECT_TRUE(Logged("worldMap::nextLevelButtonPressed: PLAY button pressed"));
    EXPECT_EQ(TopName(), "messageDialog");
    EXPECT_NE(getWorldMap(), nullptr);
    EXPECT_FALSE(Logged("--- TGame Constructor ---"));
}

TEST_F(FlowTest, TheResultDialogLeadsBackToTheMapWhichMovesOn) {
    Start();
    EnterName("Ann");
    // What the play window leaves behind when a level is won, then its result dialog's button.
    Progress().setLevelStarted(true);
    levelStats stats;
    stats.levelTries = 1;
    stats.timeMs = 75000;
    Progress().setLevelResult(resourceSet{}, stats);
    Progress().saveUserData();
    Run("DoModal('scripts/engine/dialog.lua')");
    Run("swapToWorldMap( )");
    EXPECT_EQ(TopName(), "screen");
    Frames(2);
    EXPECT_EQ(Progress().getCurrentLevel(), 1);
    EXPECT_TRUE(Logged("worldMap::Draw: just moving to the next level."));
}

// A start on a damaged store: the player is told once, over the main menu, who came back and where the
// damaged file is kept; with nobody restored the name prompt follows the dialog's OK.
struct DamagedStoreCase {
    const char* name;
    std::vector<std::string> players;   // in the store before it was damaged; the last one current
    bool noise;                         // the whole file overwritten, rather than one of its pages
    int restored;
    const char* textKey;
};

void PrintTo(const DamagedStoreCase& c, std::ostream* os) { *os << c.name; }

class FlowOnDamagedStore : public FlowTest, public ::testing::WithParamInterface<DamagedStoreCase> {
protected:
    void WriteScreens() override {
        FlowTest::WriteScreens();
        const DamagedStoreCase& c = GetParam();
        const fs::path store = harness->UserDir() / "prefs.sqlite";
        {
            PG50::TPrefsDB prefs(true);
            for (const std::string& name : c.players) {
                const int user = prefs.GetNumUsers();
                ASSERT_TRUE(prefs.SetString("name", name.c_str(), user, true));
                const std::string stations(5440, static_cast<char>('a' + user));
                ASSERT_TRUE(prefs.SetBinary("UserStationsSaveData", stations.data(), 5440, user, true));
            }
            ASSERT_TRUE(prefs.SetCurrentUser(prefs.GetNumUsers() - 1));
        }
        std::ifstream in(store, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t page = 4096;
        // Bytes that no store holds, over the whole file or over its last page (an overflow page).
        std::string garbage(c.noise ? bytes.size() : page, '\0');
        for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u + 13u) >> 3);
        bytes.replace(bytes.size() - garbage.size(), garbage.size(), garbage);
        std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_P(FlowOnDamagedStore, ThePlayerIsToldOnceWhoCameBack) {
    const DamagedStoreCase& c = GetParam();
    Start();
    ASSERT_TRUE(Prefs().WasRecovered());
    // The test's log level also shows the warning dialog for the torn record the salvage refused; the notice
    // comes over it.
    ASSERT_EQ(TopName(), "salvageDialog");
    const std::string kept = Prefs().GetRecoveredPath();
    const fs::path keptPath(kept);
    auto* body = static_cast<PG50::TText*>(Find("salvagebody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetText(), Strings().GetString(c.textKey, std::to_string(c.restored), keptPath.filename().string(),
                                                   keptPath.parent_path().string()));
    EXPECT_EQ(LoggedCount("!E! salvageNotice: the saved games could not all be read; players restored: " +
                          std::to_string(c.restored) + "; the damaged file is kept as " + kept),
              1u);
    // The warning dialog shows the log's errors (here a torn progress record, refused as usual), not this.
    if (auto* warning = static_cast<PG50::TText*>(Find("warningbody"))) {
        EXPECT_EQ(warning->GetText().std_str().find("salvageNotice"), std::string::npos)
            << "the player is told once, not twice";
    }
    EXPECT_EQ(Settings().GetNumUsers(), c.restored);
    Frames(10);
    EXPECT_EQ(TopName(), "salvageDialog") << "the dialog waits for its OK";

    ClickOn("ok");
    if (Find("warningMessage")) ClickOn("ok");
    if (c.restored == 0) {
        EXPECT_EQ(TopName(), "enterName");
        EXPECT_FALSE(Find("entercancel")->IsVisible());
    } else {
        EXPECT_EQ(TopName(), "screen");
        EXPECT_EQ(WelcomeText(), Strings().GetString("welcome", c.players.back().c_str()).std_str());
    }
    // Neither the menu shown again nor the next start tells it again.
    Run("showMainMenu()");
    Frames(5);
    EXPECT_EQ(Find("salvageDialog"), nullptr);
    EXPECT_EQ(LoggedCount("!E! salvageNotice:"), 1u);
    PG50::TPrefsDB nextStart(true);
    EXPECT_FALSE(nextStart.HasSalvageNotice());
    EXPECT_FALSE(nextStart.WasRecovered());
    EXPECT_EQ(nextStart.GetNumUsers(), c.restored);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, FlowOnDamagedStore,
    ::testing::Values(DamagedStoreCase{"TwoPlayers", {"Ann", "Bob"}, false, 2, "salvage_textMany"},
                      DamagedStoreCase{"OnePlayer", {"Ann"}, false, 1, "salvage_textOne"},
                      DamagedStoreCase{"NotADatabase", {"Ann", "Bob"}, true, 0, "salvage_textNone"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
