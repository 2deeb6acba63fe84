// The play window's life: its Lua functions, the level start with its tries and dialogs, the level end with
// its rounded time and result dialog, pause and its refusals, restart with the charges given back, quit,
// and the dumps.
#include "play_fixture.h"

using namespace play_test;
using veltrana::EARTHQUAKE;
using veltrana::LIGHTNING;
using veltrana::RESHUFFLE;

namespace {

class LifecycleTest : public PlayTest {
protected:
    bool LuaFunctionExists(const char* name) {
        Run(std::string("gProbe = type(") + name + ") == 'function' and 1 or 0");
        return Number("gProbe") == 1;
    }
    // The level as complete, with `timeMs` played on a clock of `lengthMs`; the next step ends it.
    void FinishWith(int32_t timeMs, int32_t lengthMs) {
        game->globe.setProperties(lengthMs);
        game->remainingTiles = 0;
        game->matchTexts.clear();
        game->gameEnded = true;
        game->stats.timeMs = timeMs;
        harness->Step(TGame::kStepMs);
    }
};

// The functions the play screen's layout and dialogs call.
constexpr const char* kGameFunctions[] = {"SendGameMessage",    "doReShuffle",        "setWeaponButtonVisibility",
                                          "weaponButtonPushed", "pauseButtonPressed", "restartButtonPressed"};

TEST_F(LifecycleTest, TheWindowRegistersItsSixFunctionsAndRemovesThemWhenItGoes) {
    for (const char* name : kGameFunctions) EXPECT_FALSE(LuaFunctionExists(name)) << name << " before the window";
    ASSERT_TRUE(Open());
    for (const char* name : kGameFunctions) EXPECT_TRUE(LuaFunctionExists(name)) << name;
    Run("gProbe = gGameRunning == true and 1 or 0");
    EXPECT_EQ(Number("gProbe"), 1.0);
    EXPECT_EQ(LoggedLines("--- TGame Constructor ---"), 1u);

    Run("ShowScreen('scripts/test_screen.lua')");
    harness->Frame();
    EXPECT_EQ(LoggedLines("--- TGame Destructor ---"), 1u);
    for (const char* name : kGameFunctions) EXPECT_FALSE(LuaFunctionExists(name)) << name;
    Run("gProbe = gGameRunning == false and 1 or 0");
    EXPECT_EQ(Number("gProbe"), 1.0);
    // Every sprite of the board went with the window.
    for (int col = 0; col < veltrana::kBoardCols; ++col)
        for (int row = 0; row < veltrana::kBoardRows; ++row) {
            EXPECT_FALSE(board[col][row].item.sprite) << col << "," << row;
            EXPECT_FALSE(board[col][row].tile.sprite) << col << "," << row;
        }
}

TEST_F(LifecycleTest, AFreshStartCountsOneTryAndShowsItsDialogOnlyAfterTheFadeIn) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(game->stats.levelTries, 1);
    EXPECT_EQ(LoggedLines("Game::startup: starting level"), 1u);
    EXPECT_EQ(LoggedLines("Loading Level: levels/1-new"), 1u);
    EXPECT_TRUE(game->simpleFadeInActive);
    EXPECT_TRUE(game->globe.isPaused());
    int steps = 0;
    while (game->simpleFadeInActive && steps < 200) {
        EXPECT_EQ(Windows().GetModalCount(), 1u) << "a dialog before the fade-in ended, step " << steps;
        harness->Step(TGame::kStepMs);
        ++steps;
    }
    // 1250 ms at 0.0008 alpha per ms.
    EXPECT_EQ(steps, 79);
    EXPECT_FALSE(game->globe.isPaused());
    harness->Step(TGame::kStepMs);
    EXPECT_EQ(TopName(), "tutor_gameplay_0");
    EXPECT_TRUE(Progress().isOneTimeDialogShown(veltrana::ONETIME_NAMES(13)));
    // The clock waits while the dialog covers the level.
    const int32_t remaining = game->globe.getRemaining();
    harness->Step(2000);
    EXPECT_EQ(game->globe.getRemaining(), remaining);
    // The background of the level was chosen and put on the screen.
    EXPECT_GE(game->bgrNum, 1);
    EXPECT_LE(game->bgrNum, 21);
}

TEST_F(LifecycleTest, ALevelWithoutTilesCompletesAtOnceAndCleanly) {
    Progress().setTutorialsEnabled(false);
    Write("levels/1-new", LevelText(std::vector<std::string>(10, std::string(20, '0'))));
    ASSERT_TRUE(Open());
    harness->Step(TGame::kStepMs * 3);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(LoggedLines("-- Level Complete! --"), 1u);
    // The clock ran for the one step after the fade-in: 16 ms, shown rounded up.
    EXPECT_EQ(TextOf(Find("TimePassedValue")), "00:01");
    EXPECT_EQ(TextOf(Find("AllItemsValue")), "0");
    EXPECT_EQ(TextOf(Find("LevelTriesValue")), "1");
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    EXPECT_TRUE(Progress().isLevelFinished());
    EXPECT_FALSE(Progress().isLevelStarted());
    // The screen's pause and reshuffle buttons are shown in the dialog, but take no input.
    EXPECT_FALSE(Windows().FindModal(TGame::kGameOverName)->GetChildWindow("pause")->IsEnabled());
    EXPECT_FALSE(Windows().FindModal(TGame::kGameOverName)->GetChildWindow("reShuffle")->IsEnabled());
    EXPECT_EQ(Plays("audio/sfx/weapon_unlocked_dialog_snd.ogg"), 1u);
}

struct RoundingCase {
    const char* name;
    int32_t timeMs;
    int32_t lengthMs;
    const char* shown;
    int32_t storedMs;
};

class RoundingTest : public LifecycleTest, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(RoundingTest, TheResultShowsWholeSecondsRoundedUpUnlessInOvertime) {
    const RoundingCase& c = GetParam();
    ASSERT_TRUE(OpenAndSettle());
    FinishWith(c.timeMs, c.lengthMs);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(TextOf(Find("TimePassedValue")), c.shown);
    EXPECT_EQ(game->stats.timeMs, c.storedMs);
    EXPECT_EQ(veltrana::allTimeSpent, c.storedMs);
    EXPECT_EQ(Progress().getCurrentLevelRecord(0).stats.timeMs, c.storedMs);
}

INSTANTIATE_TEST_SUITE_P(Times, RoundingTest,
                         ::testing::Values(RoundingCase{"upToAMinute", 59600, 60000, "01:00", 60000},
                                           RoundingCase{"downInOvertime", 59600, 50000, "00:59", 59000},
                                           RoundingCase{"up", 61400, 120000, "01:02", 62000},
                                           RoundingCase{"wholeSecond", 75000, 120000, "01:15", 75000},
                                           RoundingCase{"overtimeMinutes", 185900, 180000, "03:05", 185000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, TheResultsContinueLeavesForTheWorldMap) {
    ASSERT_TRUE(OpenAndSettle());
    game->stats.allItems = 12;
    game->stats.itemsMatch3 = 4;
    FinishWith(42000, 60000);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(TextOf(Find("AllItemsValue")), "12");
    EXPECT_EQ(TextOf(Find("ItemsMatch3Value")), "4");
    EXPECT_EQ(TextOf(Find("ItemsMatch4Value")), "0");
    EXPECT_EQ(TextOf(Find("TimePassedValue")), "00:42");
    // The power-up buttons of the screen below are shown locked while the result is up.
    EXPECT_FALSE(Find("weapon3")->IsEnabled());
    ClickOn(Find("continue"));
    EXPECT_EQ(Number("gSwappedToMap"), 1.0);
    EXPECT_EQ(LoggedLines("--- TGame Destructor ---"), 1u);
    EXPECT_EQ(Windows().GetModalCount(), 1u);
}

TEST_F(LifecycleTest, AStationsFirstLevelAnnouncesItsBetterLookingItemOnce) {
    // Station 3's first level shows the wood items in their second look.
    for (int s = 0; s < 3; ++s)
        for (int l = 1; l <= 6; ++l) Progress().setNextLevel(static_cast<int8_t>(s), static_cast<int8_t>(l));
    ASSERT_EQ(Progress().getCurrentStationId(), 3);
    ASSERT_EQ(Progress().getCurrentLevel(), 0);
    Write("levels/19-new", LevelText(SmallTable()));
    for (int open = 0; open < 2; ++open) {
        ASSERT_TRUE(Open());
        for (int i = 0; i < 200 && game->firstFrame; ++i) harness->Step(TGame::kStepMs);
        harness->Frame();
        if (open == 0) {
            ASSERT_EQ(TopName(), "items_in_style_02");
            EXPECT_EQ(Number("gLevel"), 2.0);
            EXPECT_EQ(Number("gItemType"), 4.0);
            EXPECT_EQ(TextOf(Find("body")),
                      PG50::TPlatform::GetInstance()->GetStringTable()->GetString("itemsInStyle02_text_2_4").std_str());
            EXPECT_TRUE(Progress().isOneTimeDialogShown(veltrana::ONETIME_NAMES(9)));
            EXPECT_EQ(Plays("audio/sfx/tutorial_sound.ogg"), 1u);
            CloseTop();
        } else {
            EXPECT_EQ(Windows().GetModalCount(), 1u);
        }
        Run("ShowScreen('scripts/test_screen.lua')");
        harness->Frame();
    }
}

TEST_F(LifecycleTest, AFasterReplayShowsTheNewBestTime) {
    ASSERT_TRUE(OpenAndSettle());
    FinishWith(90000, 120000);
    EXPECT_FALSE(Find("bestTimeBitmap")->IsVisible());
    // The map stores the station's record and sends the player to the same level again.
    Progress().setNextLevel(0, 0);
    Run("QuitToMainMenu(); ShowScreen('scripts/test_screen.lua')");
    ASSERT_TRUE(OpenAndSettle());
    FinishWith(70000, 120000);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_TRUE(Find("bestTimeBitmap")->IsVisible());
}

TEST_F(LifecycleTest, EscapeOpensThePauseMenuAndTheLevelWaitsUnderIt) {
    ASSERT_TRUE(OpenAndSettle());
    harness->Key(PG50::TEvent::kEscape);
    ASSERT_EQ(TopName(), TGame::kPauseMenuName);
    EXPECT_EQ(LoggedLines("Game::pauseButtonPressed: enabled"), 1u);
    EXPECT_EQ(LoggedLines("Game::setWeaponSoundPaused: true"), 1u);
    const int32_t remaining = game->globe.getRemaining();
    harness->Step(3000);
    EXPECT_EQ(game->globe.getRemaining(), remaining);
    // A second press while the menu is open changes nothing.
    Run("pauseButtonPressed()");
    EXPECT_EQ(Windows().GetModalCount(), 2u);

    ClickOn(Find("resume"));
    EXPECT_EQ(Windows().GetModalCount(), 1u);
    EXPECT_EQ(LoggedLines("Game::setWeaponSoundPaused: false"), 1u);
    harness->Step(1000);
    EXPECT_LT(game->globe.getRemaining(), remaining);
}

TEST_F(LifecycleTest, ThePauseButtonDoesNothingOverTheResultDialog) {
    ASSERT_TRUE(OpenAndSettle());
    FinishWith(30000, 60000);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    Run("pauseButtonPressed()");
    harness->Key(PG50::TEvent::kEscape);
    EXPECT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(Windows().GetModalCount(), 2u);
    EXPECT_EQ(LoggedLines("Game::pauseButtonPressed: enabled"), 0u);
}

TEST_F(LifecycleTest, WhileExitIsForbiddenThePauseButtonSaysSoOnce) {
    ASSERT_TRUE(OpenAndSettle());
    veltrana::exitAllowed = false;
    Run("pauseButtonPressed()");
    ASSERT_EQ(TopName(), TGame::kExitForbiddenName);
    EXPECT_EQ(LoggedLines("Game::pauseButtonPressed: disabled, exit Forbidden window"), 1u);
    Run("pauseButtonPressed()");
    EXPECT_EQ(Windows().GetModalCount(), 2u);
}

TEST_F(LifecycleTest, RestartingGivesBackTheSpentChargesAndTakesTheWonOnesAway) {
    ASSERT_TRUE(OpenAndSettle());
    veltrana::userData& p = Progress();
    p.unlockWeapon(EARTHQUAKE);
    p.unlockWeapon(LIGHTNING);
    // In this level: both reshuffle cards and the earthquake spent, a lightning charge won.
    p.decWeaponCharge(RESHUFFLE);
    p.decWeaponCharge(RESHUFFLE);
    game->weaponChargeDelta[RESHUFFLE] = -2;
    game->weaponChargeDelta[EARTHQUAKE] = -1;
    p.addWeaponCharge(LIGHTNING);
    game->weaponChargeDelta[LIGHTNING] = 1;
    game->earnings.points = 500;
    const int tries = game->stats.levelTries;

    harness->Key(PG50::TEvent::kEscape);
    ClickOn(Find("restart"));
    ASSERT_EQ(TopName(), "restartDialog");
    ClickOn(Find("restartLevel"));
    EXPECT_EQ(Windows().GetModalCount(), 1u);
    EXPECT_EQ(LoggedLines("Game::restartButtonPressed: restart level"), 1u);
    EXPECT_EQ(LoggedLines("Game::restartLevel: restarting level"), 1u);
    EXPECT_EQ(p.getWeaponCharges(RESHUFFLE), 2);
    EXPECT_EQ(p.getWeaponCharges(EARTHQUAKE), 1);
    EXPECT_EQ(p.getWeaponCharges(LIGHTNING), 0);
    for (int8_t d : game->weaponChargeDelta) EXPECT_EQ(d, 0);
    EXPECT_TRUE(Find("weaponCount8")->IsVisible());
    EXPECT_EQ(game->earnings.points, 0);
    EXPECT_EQ(game->stats.levelTries, tries + 1);
    EXPECT_EQ(game->globe.getRemaining(), 60000);
    EXPECT_TRUE(game->simpleFadeInActive);
    for (const veltrana::pointLabel& label : game->pointLabels) EXPECT_EQ(label.text->GetColor(), PG50::TColor(1, 0, 0, 1));
    ASSERT_TRUE(Settle());
    game->findPossibleMoves();
    EXPECT_GE(game->hint.moves.size(), 3u) << "a board offers at least three moves";
}

TEST_F(LifecycleTest, RestartToTheMapUndoesTheChargesAndLeavesTheLevel) {
    ASSERT_TRUE(OpenAndSettle());
    Progress().decWeaponCharge(RESHUFFLE);
    game->weaponChargeDelta[RESHUFFLE] = -1;
    harness->Key(PG50::TEvent::kEscape);
    ClickOn(Find("restart"));
    ClickOn(Find("restartMap"));
    EXPECT_EQ(LoggedLines("Game::restartButtonPressed: restart to map"), 1u);
    EXPECT_EQ(Number("gSwappedToMap"), 1.0);
    EXPECT_EQ(Progress().getWeaponCharges(RESHUFFLE), 2);
    EXPECT_FALSE(Progress().isLevelStarted());
    EXPECT_EQ(LoggedLines("--- TGame Destructor ---"), 1u);
    EXPECT_EQ(Windows().GetModalCount(), 1u);
}

TEST_F(LifecycleTest, CancellingTheRestartBringsThePauseMenuBack) {
    ASSERT_TRUE(OpenAndSettle());
    harness->Key(PG50::TEvent::kEscape);
    ClickOn(Find("restart"));
    ClickOn(Find("cancel"));
    EXPECT_EQ(LoggedLines("Game::restartButtonPressed: restart cancelled"), 1u);
    EXPECT_EQ(TopName(), TGame::kPauseMenuName);
    EXPECT_EQ(Windows().GetModalCount(), 2u);
    Run("restartButtonPressed(7)");
    EXPECT_EQ(LoggedLines("!E! Game::restartButtonPressed: unknown choice: 7"), 1u);
}

TEST_F(LifecycleTest, QuitKeepsTheLevelsTimeAndLeavesForTheMainMenu) {
    ASSERT_TRUE(OpenAndSettle());
    harness->Step(2000);
    const int32_t remaining = game->globe.getRemaining();
    harness->Key(PG50::TEvent::kEscape);
    ClickOn(Find("quit"));
    EXPECT_EQ(LoggedLines("Game::SendGameMessage: Quit to Main Menu"), 1u);
    EXPECT_EQ(Number("gShownMainMenu"), 1.0);
    EXPECT_EQ(Progress().getLevelRemainingTime(), remaining);
    EXPECT_TRUE(Progress().isLevelStarted());
    // Stored: the next start of the level goes on with that time.
    Progress().loadUserData();
    EXPECT_EQ(Progress().getLevelRemainingTime(), remaining);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(game->resuming);
    EXPECT_EQ(game->globe.getRemaining(), remaining);
}

// What a browser page does when it is closed mid-level: the level is stored as quitting stores it, and the
// player stays in it. Once the result dialog is up there is no running level to store.
TEST_F(LifecycleTest, KeepingTheRunningLevelStoresItWithoutLeaving) {
    EXPECT_EQ(TGame::RunningLevel(), nullptr);
    ASSERT_TRUE(OpenAndSettle());
    harness->Step(2000);
    ASSERT_EQ(TGame::RunningLevel(), game);
    const int32_t remaining = game->globe.getRemaining();
    game->keepLevel();
    EXPECT_EQ(LoggedLines("Game::saveAllGameData: saving Game data to disk"), 1u);
    EXPECT_EQ(LoggedLines("Game::SendGameMessage: Quit to Main Menu"), 0u);
    EXPECT_EQ(Windows().GetModalCount(), 1u);   // still playing
    EXPECT_EQ(TGame::RunningLevel(), game);
    Progress().loadUserData();
    EXPECT_EQ(Progress().getLevelRemainingTime(), remaining);
    EXPECT_TRUE(Progress().isLevelStarted());

    game->gameOverWindowSet = true;
    EXPECT_EQ(TGame::RunningLevel(), nullptr);
}

TEST_F(LifecycleTest, TheGameDataGoesToTheTraceAtTheStartAndTheDebugKeyDumpsEverything) {
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_TRUE(harness->DebugContains("[GAMEDATA]\nFD F\nFO F\nfadeInActive: NOT active\n"));
    EXPECT_TRUE(harness->DebugContains("[TILE TYPES]"));
    harness->ClearDebug();
    harness->Type("l");
    EXPECT_EQ(LoggedLines("\n--- Logging out all arrays and data ---\n"), 1u);
    EXPECT_EQ(LoggedLines("falldata: NOT active"), 1u);
    EXPECT_EQ(LoggedLines("swapData.active: NOT active"), 1u);
    EXPECT_EQ(LoggedLines("remainingTiles: 8"), 1u);
    EXPECT_EQ(LoggedLines("!E! Everything logged to disk succesfully!"), 1u);

    veltrana::setLogLevel(veltrana::LOG_OFF);
    harness->ClearDebug();
    harness->Type("l");
    EXPECT_EQ(LoggedLines("!E! Everything logged to disk succesfully!"), 0u);
}

TEST_F(LifecycleTest, TheLevelMusicLoopsAndStopsWithTheWindow) {
    Write("audio/music/gamemusic_01.ogg", gfxtest::MakeWav(400));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(game->musicInstance);
    EXPECT_TRUE(game->musicInstance->IsLooping());
    PG50::TSoundInstanceRef music = game->musicInstance;
    Run("ShowScreen('scripts/test_screen.lua')");
    harness->Frame();
    EXPECT_TRUE(music->IsDonePlaying());
}

TEST_F(LifecycleTest, FocusLostOpensThePauseMenu) {
    ASSERT_TRUE(OpenAndSettle());
    Settings().appInactive = true;
    harness->Step(TGame::kStepMs);
    EXPECT_EQ(LoggedLines("TGame::OnTaskAnimate: focus lost"), 1u);
    EXPECT_EQ(TopName(), TGame::kPauseMenuName);
    harness->Step(TGame::kStepMs * 5);
    EXPECT_EQ(Windows().GetModalCount(), 2u);
    Settings().appInactive = false;
}

}  // namespace

namespace {

// The plate under the board covers the board's own cells and border, with a margin, not the whole field.
TEST_F(LifecycleTest, TheBoardsPlateHugsTheBoard) {
    WritePicture("ui/hud/board_panel", 64, 64);
    ASSERT_TRUE(OpenAndSettle());
    harness->Frame();
    const auto quads = harness->FrameDrawsOf("ui/hud/board_panel.png");
    ASSERT_EQ(quads.size(), 9u);   // a nine-slice
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const auto& q : quads) {
        for (const PG50::TVec2& c : q.quad.corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            top = std::min(top, c.y);
            bottom = std::max(bottom, c.y);
        }
    }
    // The small level: 8 x 6 tiles from the first playfield cell (1, 1). Cell (col, row) spans col * 40 + 72
    // .. + 40 and row * 40 + 110 .. + 40; the border pieces lie in the cells round the tiles.
    const PG50::TRect cells = TGame::boardExtent();
    EXPECT_EQ(cells, PG50::TRect(1 * 40 + 72, 1 * 40 + 110, 8 * 40 + 112, 6 * 40 + 150));
    // The plate covers the tiles and the border band, and stays inside the border cells round them.
    EXPECT_LT(left, cells.x1 - 15);
    EXPECT_LT(top, cells.y1 - 15);
    EXPECT_GT(right, cells.x2 + 15);
    EXPECT_GT(bottom, cells.y2 + 15);
    EXPECT_LE(right - left, cells.GetWidth() + 80.0f);
    EXPECT_LE(bottom - top, cells.GetHeight() + 80.0f);
}

}  // namespace
