// The play window's life: its Lua functions, the level start with its tries and dialogs, the level end with
// its rounded time and result dialog, pause and its refusals, restart with the charges given back, quit,
// and the dumps.
#include "base/gamestate.h"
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
    // The last tile cleared when the level clock of `lengthMs` has run `timeMs` (a time-out already handled
    // when that is past its length): one step completes the level, the next ends it.
    void FinishWith(int32_t timeMs, int32_t lengthMs) {
        // The score texts of earlier runs rise to their end first: a level ends once they are gone.
        for (int i = 0; i < 1000 && game->matchGraphics().hasTexts(); ++i) harness->Step(TGame::kStepMs);
        ASSERT_FALSE(game->matchGraphics().hasTexts());
        game->holdClockForTest(timeMs, lengthMs);   // the completing step adds nothing to the clock
        game->setRemainingTilesForTest(0);
        harness->Step(TGame::kStepMs);
        ASSERT_TRUE(game->levelRun().gameEnded);
        completedMs = game->levelRun().stats.timeMs;
        harness->Step(TGame::kStepMs);
    }
    int32_t completedMs = 0;   // the run's time from the step that completed the level
};

// The functions the play screen's layout and dialogs call.
constexpr const char* kGameFunctions[] = {"SendGameMessage",    "doReShuffle",        "setWeaponButtonVisibility",
                                          "weaponButtonPushed", "pauseButtonPressed", "restartButtonPressed"};

// The functions are Lua globals that act on the window, so they may exist only as long as it does.
// One left behind would call into a window that is gone.
TEST_F(LifecycleTest, TheWindowRegistersItsSixFunctionsAndRemovesThemWhenItGoes) {
    for (const char* name : kGameFunctions) EXPECT_FALSE(LuaFunctionExists(name)) << name << " before the window";
    ASSERT_TRUE(Open());
    for (const char* name : kGameFunctions) EXPECT_TRUE(LuaFunctionExists(name)) << name;
    // Compared with true, and further down with false, instead of merely tested: a variable never
    // set is nil and fails both.
    Run("gProbe = gGameRunning == true and 1 or 0");
    EXPECT_EQ(Number("gProbe"), 1.0);
    EXPECT_EQ(LoggedLines("--- TGame Constructor ---"), 1u);

    // Showing another screen replaces the play window; the frame lets the exchange finish before
    // the destructor's line is looked for.
    Run("ShowScreen('scripts/test_screen.lua')");
    harness->Frame();
    EXPECT_EQ(LoggedLines("--- TGame Destructor ---"), 1u);
    for (const char* name : kGameFunctions) EXPECT_FALSE(LuaFunctionExists(name)) << name;
    Run("gProbe = gGameRunning == false and 1 or 0");
    EXPECT_EQ(Number("gProbe"), 1.0);
    // Every sprite of the board went with the window.
    for (int col = 0; col < veltrana::kBoardCols; ++col)
        for (int row = 0; row < veltrana::kBoardRows; ++row) {
            // The board outlives the window and can still be read here. Sprites left in it would
            // stay alive without a screen to belong to.
            EXPECT_FALSE(board[col][row].item.sprite) << col << "," << row;
            EXPECT_FALSE(board[col][row].tile.sprite) << col << "," << row;
        }
}

// A level counts once for the session's analytics when it starts, and declares its end when its window goes.
TEST_F(LifecycleTest, ALevelIsCountedAtItsStartAndDeclaredAtItsEnd) {
    PG50::TGameState* states = PG50::TGameState::GetInstance();
    states->ClearCalls();
    using C = PG50::TGameState::Call;
    ASSERT_TRUE(OpenAndSettle());
    harness->Step(1000);
    EXPECT_EQ(states->GetCalls(), (std::vector<C>{C{"++PlayedVeltrana", "0", true}}));
    states->ClearCalls();
    Run("ShowScreen('scripts/test_screen.lua')");
    harness->Frame();
    ASSERT_EQ(LoggedLines("--- TGame Destructor ---"), 1u);
    EXPECT_EQ(states->GetCalls(), (std::vector<C>{C{"begin-status", "VeltranaComplete", false},
                                                  C{"add-state", "LastGameHiScore", false},
                                                  C{"end-status", "VeltranaComplete", false}}));
}

TEST_F(LifecycleTest, AFreshStartCountsOneTryAndShowsItsDialogOnlyAfterTheFadeIn) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(game->levelRun().stats.levelTries, 1);
    EXPECT_EQ(LoggedLines("Game::startup: starting level"), 1u);
    EXPECT_EQ(LoggedLines("Loading Level: levels/1-new"), 1u);
    EXPECT_TRUE(game->animations().simpleFadeInActive);
    EXPECT_TRUE(game->globeGraphics().isPaused());
    int steps = 0;
    while (game->animations().simpleFadeInActive && steps < 200) {
        EXPECT_EQ(Windows().GetModalCount(), 1u) << "a dialog before the fade-in ended, step " << steps;
        harness->Step(TGame::kStepMs);
        ++steps;
    }
    // 1250 ms at 0.0008 alpha per ms.
    EXPECT_EQ(steps, 79);
    EXPECT_FALSE(game->globeGraphics().isPaused());
    harness->Step(TGame::kStepMs);
    EXPECT_EQ(TopName(), "tutor_gameplay_0");
    EXPECT_TRUE(Progress().isOneTimeDialogShown(veltrana::ONETIME_NAMES(13)));
    // The clock waits while the dialog covers the level.
    const int32_t remaining = game->globeGraphics().getRemaining();
    harness->Step(2000);
    EXPECT_EQ(game->globeGraphics().getRemaining(), remaining);
    // The background of the level was chosen and put on the screen.
    EXPECT_GE(game->levelRun().bgrNum, 1);
    EXPECT_LE(game->levelRun().bgrNum, 21);
}

TEST_F(LifecycleTest, ALevelWithoutTilesCompletesAtOnceAndCleanly) {
    // With tutorials on, the first level's tutorial would open and stand in the way of the result
    // dialog.
    Progress().setTutorialsEnabled(false);
    // Ten rows of twenty zeros: a table of the usual size without a single tile.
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
    // Finished and started are kept apart: a completed level must no longer count as started, or
    // the next opening would resume it.
    EXPECT_TRUE(Progress().isLevelFinished());
    EXPECT_FALSE(Progress().isLevelStarted());
    // The screen's pause and reshuffle buttons are shown in the dialog, but take no input.
    EXPECT_FALSE(Windows().FindModal(TGame::kGameOverName)->GetChildWindow("pause")->IsEnabled());
    EXPECT_FALSE(Windows().FindModal(TGame::kGameOverName)->GetChildWindow("reShuffle")->IsEnabled());
    EXPECT_EQ(Plays("audio/sfx/weapon_unlocked_dialog_snd.ogg"), 1u);
}

// shown is the text in the dialog and storedMs the time kept afterwards. Both come from the same
// rounding and must agree.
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
    // The run's time has one meaning from the step that completes the level on: whole seconds.
    EXPECT_EQ(completedMs, c.storedMs);
    EXPECT_EQ(TextOf(Find("TimePassedValue")), c.shown);
    EXPECT_EQ(game->levelRun().stats.timeMs, c.storedMs);
    EXPECT_EQ(veltrana::allTimeSpent, c.storedMs);
    EXPECT_EQ(Progress().getCurrentLevelRecord(0).stats.timeMs, c.storedMs);
}

// The same 59600 ms gives 60000 on a clock of 60000 but 59000 on one of 50000. Rounding up ends
// exactly at the length there and does not pass it. 75000 is already whole and must not gain a
// second; 185900 on 180000 drops to 185000, or 3 * 60 + 5 seconds.
INSTANTIATE_TEST_SUITE_P(Times, RoundingTest,
                         ::testing::Values(RoundingCase{"upToAMinute", 59600, 60000, "01:00", 60000},
                                           RoundingCase{"downInOvertime", 59600, 50000, "00:59", 59000},
                                           RoundingCase{"up", 61400, 120000, "01:02", 62000},
                                           RoundingCase{"wholeSecond", 75000, 120000, "01:15", 75000},
                                           RoundingCase{"overtimeMinutes", 185900, 180000, "03:05", 185000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, TheResultsContinueLeavesForTheWorldMap) {
    ASSERT_TRUE(OpenAndSettle());
    for (int row = 1; row <= 4; ++row) game->addPointsLocal(1, row, 3, row);   // four runs of three scored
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
        for (int i = 0; i < 200 && game->levelRun().firstFrame; ++i) harness->Step(TGame::kStepMs);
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

// The mark needs an earlier record to beat. The first completion, at 90000 ms, has none and hides
// it; the second, at 70000 ms, is faster and shows it.
TEST_F(LifecycleTest, AFasterReplayShowsTheNewBestTime) {
    ASSERT_TRUE(OpenAndSettle());
    FinishWith(90000, 120000);
    EXPECT_FALSE(Find("bestTimeBitmap")->IsVisible());
    // The map stores the station's record and sends the player to the same level again.
    Progress().setNextLevel(0, 0);
    // The first window and its dialog must be gone before the level is opened again.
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
    const int32_t remaining = game->globeGraphics().getRemaining();
    harness->Step(3000);
    EXPECT_EQ(game->globeGraphics().getRemaining(), remaining);
    // A second press while the menu is open changes nothing.
    Run("pauseButtonPressed()");
    EXPECT_EQ(Windows().GetModalCount(), 2u);

    ClickOn(Find("resume"));
    EXPECT_EQ(Windows().GetModalCount(), 1u);
    EXPECT_EQ(LoggedLines("Game::setWeaponSoundPaused: false"), 1u);
    harness->Step(1000);
    EXPECT_LT(game->globeGraphics().getRemaining(), remaining);
}

// On a board of all ten rows, a narrow one too, the pause menu leaves at least half the rows in sight.
TEST_F(LifecycleTest, ThePauseMenuLeavesMostOfATallBoardInSight) {
    for (const char* row : {"11111111111111111111", "00000001111110000000"}) {
        SCOPED_TRACE(row);
        Write("levels/1-new", LevelText(std::vector<std::string>(10, row)));
        Progress().setLevelStarted(false);
        ASSERT_TRUE(OpenAndSettle());
        harness->Key(PG50::TEvent::kEscape);
        ASSERT_EQ(TopName(), TGame::kPauseMenuName);
        const PG50::TRect menu = Windows().GetTopModalWindow()->GetScreenRect();
        int rowsInSight = 0;
        for (int r = 1; r <= 10; ++r) {
            bool hidden = false;
            for (int c = 1; c <= 20; ++c) {
                if (!veltrana::hasTileAt(c, r)) continue;
                const PG50::TVec2 at = board[c][r].pos;
                const float half = veltrana::kCellSize / 2.0f;
                hidden = hidden || (at.x + half > menu.x1 && at.x - half < menu.x2 && at.y + half > menu.y1 &&
                                    at.y - half < menu.y2);
            }
            if (!hidden) ++rowsInSight;
        }
        EXPECT_GE(rowsInSight, 5);
        ClickOn(Find("resume"));
        harness->Frame();
        Run("ShowScreen('scripts/test_screen.lua')");
        harness->Frame();
    }
}

// Both ways to the menu are tried, the Lua function of the button and the Escape key. The count of
// zero log lines shows that the request was refused, not that a menu opened and closed again.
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
    // Set by hand here; in play a waiting power-up forbids leaving until it is put away.
    veltrana::exitAllowed = false;
    Run("pauseButtonPressed()");
    ASSERT_EQ(TopName(), TGame::kExitForbiddenName);
    EXPECT_EQ(LoggedLines("Game::pauseButtonPressed: disabled, exit Forbidden window"), 1u);
    Run("pauseButtonPressed()");
    // The second press finds the message already open and does not stack another on it.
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
    game->setChargeChangeForTest(veltrana::WTYPE(RESHUFFLE), -2);
    game->setChargeChangeForTest(veltrana::WTYPE(EARTHQUAKE), -1);
    p.addWeaponCharge(LIGHTNING);
    game->setChargeChangeForTest(veltrana::WTYPE(LIGHTNING), 1);
    game->addEarnings(veltrana::resourceSet{500, 0, 0, 0, 0});
    const int tries = game->levelRun().stats.levelTries;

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
    for (int8_t d : game->bonuses().weaponChargeDelta) EXPECT_EQ(d, 0);
    EXPECT_TRUE(Find("weaponCount8")->IsVisible());
    EXPECT_EQ(game->levelRun().earnings.points, 0);
    EXPECT_EQ(game->levelRun().stats.levelTries, tries + 1);
    EXPECT_EQ(game->globeGraphics().getRemaining(), 60000);
    EXPECT_TRUE(game->animations().simpleFadeInActive);
    for (const veltrana::pointLabel& label : game->pointLabelList())
        EXPECT_EQ(label.text->GetColor(), veltrana::pointLabel::kRunningColour);
    ASSERT_TRUE(Settle());
    game->findPossibleMoves();
    EXPECT_GE(game->selection().hint.moves.size(), 3u) << "a board offers at least three moves";
}

TEST_F(LifecycleTest, RestartToTheMapUndoesTheChargesAndLeavesTheLevel) {
    ASSERT_TRUE(OpenAndSettle());
    Progress().decWeaponCharge(RESHUFFLE);
    game->setChargeChangeForTest(veltrana::WTYPE(RESHUFFLE), -1);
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

// The pause menu must come back alone: two modal windows, the play screen and the menu, with no
// restart dialog left between them.
TEST_F(LifecycleTest, CancellingTheRestartBringsThePauseMenuBack) {
    ASSERT_TRUE(OpenAndSettle());
    harness->Key(PG50::TEvent::kEscape);
    ClickOn(Find("restart"));
    ClickOn(Find("cancel"));
    EXPECT_EQ(LoggedLines("Game::restartButtonPressed: restart cancelled"), 1u);
    EXPECT_EQ(TopName(), TGame::kPauseMenuName);
    EXPECT_EQ(Windows().GetModalCount(), 2u);
    // A choice that no button of the dialog sends is logged and named by its number.
    Run("restartButtonPressed(7)");
    EXPECT_EQ(LoggedLines("!E! Game::restartButtonPressed: unknown choice: 7"), 1u);
}

TEST_F(LifecycleTest, QuitKeepsTheLevelsTimeAndLeavesForTheMainMenu) {
    ASSERT_TRUE(OpenAndSettle());
    harness->Step(2000);
    const int32_t remaining = game->globeGraphics().getRemaining();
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
    EXPECT_TRUE(game->levelRun().resuming);
    EXPECT_EQ(game->globeGraphics().getRemaining(), remaining);
}

// What a browser page does when it is closed mid-level: the level is stored as quitting stores it, and the
// player stays in it. Once the result dialog is up there is nothing to keep.
TEST_F(LifecycleTest, KeepingTheRunningLevelStoresItWithoutLeaving) {
    EXPECT_FALSE(veltrana::keepRunningLevel());
    ASSERT_TRUE(OpenAndSettle());
    harness->Step(2000);
    ASSERT_EQ(TGame::runningLevel(), game);
    const int32_t remaining = game->globeGraphics().getRemaining();
    harness->ClearDebug();
    EXPECT_TRUE(veltrana::keepRunningLevel());
    EXPECT_EQ(LoggedLines("Game::saveAllGameData: saving Game data to disk"), 1u);
    EXPECT_EQ(LoggedLines("Game::SendGameMessage: Quit to Main Menu"), 0u);
    EXPECT_EQ(Windows().GetModalCount(), 1u);   // still playing
    EXPECT_EQ(TGame::runningLevel(), game);
    Progress().loadUserData();
    EXPECT_EQ(Progress().getLevelRemainingTime(), remaining);
    EXPECT_TRUE(Progress().isLevelStarted());

    FinishWith(30000, 60000);   // the result dialog is up
    ASSERT_TRUE(game->levelRun().gameOverWindowSet);
    // The result has been handed over; even a progress that still held the level as started keeps nothing.
    Progress().setLevelStarted(true);
    EXPECT_FALSE(game->keepLevelForLater());
}

TEST_F(LifecycleTest, TheGameDataGoesToTheTraceAtTheStartAndTheDebugKeyDumpsEverything) {
    ASSERT_TRUE(OpenAndSettle());
    // The line breaks are part of the text: these entries must follow one another directly and in
    // this order.
    EXPECT_TRUE(harness->DebugContains("[GAMEDATA]\nFD F\nFO F\nfadeInActive: NOT active\n"));
    EXPECT_TRUE(harness->DebugContains("[TILE TYPES]"));
    // Clears the dump made at the start, so that the counts below belong to the key alone.
    harness->ClearDebug();
    harness->Type("l");
    EXPECT_EQ(LoggedLines("\n--- Logging out all arrays and data ---\n"), 1u);
    EXPECT_EQ(LoggedLines("falldata: NOT active"), 1u);
    EXPECT_EQ(LoggedLines("swapData.active: NOT active"), 1u);
    EXPECT_EQ(LoggedLines("remainingTiles: 8"), 1u);
    EXPECT_EQ(LoggedLines("!E! Everything logged to disk succesfully!"), 1u);

    // The dump goes through the log, so with logging off the key leaves not even its closing line.
    veltrana::setLogLevel(veltrana::LOG_OFF);
    harness->ClearDebug();
    harness->Type("l");
    EXPECT_EQ(LoggedLines("!E! Everything logged to disk succesfully!"), 0u);
}

TEST_F(LifecycleTest, TheLevelMusicLoopsAndStopsWithTheWindow) {
    Write("audio/music/gamemusic_01.ogg", gfxtest::MakeWav(400));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(game->music());
    EXPECT_TRUE(game->music()->IsLooping());
    PG50::TSoundInstanceRef music = game->music();
    Run("ShowScreen('scripts/test_screen.lua')");
    harness->Frame();
    EXPECT_TRUE(music->IsDonePlaying());
}

// The flag stays set for five more steps after the menu has opened. Losing the focus must open it
// once, not once per step, so the count stays at the play screen and one menu.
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
// The five counters of the top strip: each begins just right of its own picture of the layout, level with it,
// and while the clock runs none is coloured like a warning; the lock greys them.
TEST_F(LifecycleTest, TheCountersStandBesideTheirPicturesAndLookCalmUntilTheLock) {
    ASSERT_TRUE(OpenAndSettle());
    const char* pictures[] = {"pointsPicPointsMenu", "foodPicPointsMenu", "moneyPicPointsMenu", "stonePicPointsMenu",
                              "woodPicPointsMenu"};
    ASSERT_EQ(game->pointLabelList().size(), std::size(pictures));
    const PG50::TRect window = game->GetScreenRect();
    for (size_t i = 0; i < std::size(pictures); ++i) {
        SCOPED_TRACE(pictures[i]);
        const veltrana::pointLabel& label = game->pointLabelList()[i];
        EXPECT_EQ(label.id.raw(), static_cast<int>(i));
        PG50::TWindow* picture = Find(pictures[i]);
        ASSERT_NE(picture, nullptr);
        const PG50::TRect r = picture->GetScreenRect();
        const float left = static_cast<float>(window.x1) + label.position.x;
        const float top = static_cast<float>(window.y1) + label.position.y;
        EXPECT_GE(left, static_cast<float>(r.x2));
        EXPECT_LE(left, static_cast<float>(r.x2) + 8);
        EXPECT_GE(top, static_cast<float>(r.y1));
        EXPECT_LT(top, static_cast<float>(r.y2));
        const PG50::TColor c = label.text->GetColor();
        EXPECT_FALSE(c.r >= 0.6f && c.g <= 0.35f && c.b <= 0.35f) << "a warning red";
        EXPECT_EQ(c.a, 1.0f);
    }
    game->lockResources();
    for (const veltrana::pointLabel& label : game->pointLabelList())
        EXPECT_EQ(label.text->GetColor(), PG50::TColor(0, 0, 0, 0.8f));
}

// The soft shadow under the board follows the board's shape: full under the tiles and the border band round
// them, nothing over an empty corner of the board's bounding box, nothing past its reach; it is drawn over
// the area it was made for.
TEST_F(LifecycleTest, TheBoardsShadowFollowsTheBoardsShape) {
    // An L: a column of tiles down the left and a row along the bottom, the upper right empty.
    std::vector<std::string> rows(10, std::string(20, '0'));
    for (int r = 0; r < 6; ++r) rows[r].replace(0, 2, "11");
    rows[6].replace(0, 10, "1111111111");
    Write("levels/1-new", LevelText(rows));
    ASSERT_TRUE(OpenAndSettle());
    PG50::TRect area;
    const std::vector<uint8_t> pixels = TGame::boardShadowPixels(area);
    ASSERT_FALSE(pixels.empty());
    const int width = area.GetWidth() / 2, height = area.GetHeight() / 2;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height * 4));
    auto alphaAt = [&](PG50::TVec2 at) {
        const int tx = static_cast<int>(at.x - static_cast<float>(area.x1)) / 2;
        const int ty = static_cast<int>(at.y - static_cast<float>(area.y1)) / 2;
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) return -1;
        return static_cast<int>(pixels[(static_cast<size_t>(ty) * width + tx) * 4 + 3]);
    };
    const int full = alphaAt(board[1][1].pos);
    EXPECT_GT(full, 60);
    EXPECT_EQ(alphaAt(board[10][7].pos), full);
    EXPECT_EQ(alphaAt(board[1][7].pos + PG50::TVec2(-30, 0)), full) << "the border band is shaded";
    EXPECT_EQ(alphaAt(board[8][2].pos), 0) << "an empty corner of the bounding box is not";
    EXPECT_EQ(alphaAt(board[5][4].pos), 0);
    EXPECT_GT(alphaAt(board[3][5].pos), 0) << "the soft edge reaches a little past the tiles";
    // The whole board and its band, and not much more.
    const PG50::TRect cells = TGame::boardExtent();
    EXPECT_EQ(cells, PG50::TRect(1 * 40 + 72, 1 * 40 + 110, 10 * 40 + 112, 7 * 40 + 150));
    EXPECT_LE(area.x1, cells.x1 - 15);
    EXPECT_GE(area.x2, cells.x2 + 15);
    EXPECT_LE(area.GetWidth(), cells.GetWidth() + 60);
    harness->Frame();
    const auto quads = harness->FrameDrawsOf("pixels:" + std::to_string(width) + "x" + std::to_string(height));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads.front().quad.corners[0], PG50::TVec2(static_cast<float>(area.x1), static_cast<float>(area.y1)));
    EXPECT_EQ(quads.front().quad.corners[2], PG50::TVec2(static_cast<float>(area.x2), static_cast<float>(area.y2)));
}

}  // namespace
