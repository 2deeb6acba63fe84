// The test tubes and the quick challenge in the play window: which levels get them, the tubes two seconds
// into a level, the bubble drawn, a prize paid whole at the level's end, and both kept in a level left in
// the middle, in every state of the challenge, with damaged stored records left out on their own.
#include <bit>

#include "progress/snapshot_record.h"
#include "play_fixture.h"
#include "powerup_fixture.h"
#include "task_record.h"

using namespace play_test;
using namespace veltrana;
using challenge_test::Goal;

namespace {

class BonusTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Progress().setTutorialsEnabled(false);
        // Drops what the setup logged, so the log checks see just the lines of the test itself.
        harness->ClearDebug();
    }

    void WriteScreens() override {
        PlayTest::WriteScreens();
        for (const char* folder : {"anim/test_tube", "anim/test_tube_hi"}) {
            Write(std::string(folder) + "/00.png", gfxtest::MakePng(4, 4));
            Write(std::string(folder) + "/anim.txt", "delay 100\nsequence main 0 0\n");
        }
        WritePicture("anim/test_tube_sparkle", 8, 8);
        WritePicture("pics/weapons/weapon_icons/w3_icon", 64, 64);
        CopySource("scripts/tutor_test_tube.lua");
        WritePicture(qt_labels::kBubblePicture, 58, 11);
        WritePicture(qt_labels::kPointsPicture, 4, 4);
        for (const char* sound : {quickTask::kComingSound, quickTask::kTickSound, qt_labels::kSuccessSound,
                                  qt_labels::kFailedSound, qt_labels::kCounterSound, extraItemData::kAppearSound,
                                  "audio/sfx/extraitem_success.ogg"})
            WriteSound(sound);
        // The first level of the third station: 200 s, the small block.
        Write("levels/13-new", LevelText(SmallTable(), 200));
    }

    // The player has finished every level before the third station.
    static void ToThirdStation() {
        // Stations count from 0 and levels from 1, and they are finished in playing order. After
        // two full stations the current id is 2, the third station.
        for (int s = 0; s < 2; ++s)
            for (int l = 1; l <= kLevelsPerStation; ++l)
                Progress().setNextLevel(static_cast<int8_t>(s), static_cast<int8_t>(l));
        ASSERT_EQ(Progress().getCurrentStationId(), 2);
    }

    // A challenge put in place as a stored one comes back.
    void SetChallenge(int type, taskGoal g1, taskGoal g2, resourceSet prize, int state, uint32_t taskTime = 20000,
                      uint32_t activation = 0) {
        game->resumeChallengeForTest(challenge_test::TaskRecord(type, g1, g2, prize, taskTime, state, activation));
    }

    void QuitAndReopen() {
        harness->Key(PG50::TEvent::kEscape);
        ASSERT_EQ(TopName(), TGame::kPauseMenuName);
        ClickOn(Find("quit"));
        harness->Frame();
        // The old window must not be used after the quit, so the pointer is cleared until the
        // level is opened again.
        game = nullptr;
        // From here on, Errors() reports just what the reopening logs.
        harness->ClearDebug();
        ASSERT_TRUE(Open());
    }

    // The level opened for a player with an empty unlocked lightning, stepped until its tubes are on the board.
    void OpenWithTubes() {
        Progress().unlockWeapon(WTYPE(LIGHTNING));
        ASSERT_TRUE(OpenAndSettle());
        for (int i = 0; i < 300 && TubesOnBoard() == 0; ++i) harness->Step(TGame::kStepMs);
        ASSERT_EQ(TubesOnBoard(), 3);
    }

    static int TubesOnBoard() {
        int n = 0;
        for (auto& column : board)
            for (boardCell& cell : column) n += cell.item.type.get() == IT_EXTRA;
        return n;
    }

    size_t Sounding(const std::string& file) const {
        size_t n = 0;
        // The backend's list can still hold voices that were stopped, so those are left out of the
        // count.
        for (const auto* voice : harness->Backend().FindVoicesOf(file))
            if (!voice->stopped) ++n;
        return n;
    }
    // Errors of the play window, the challenge and the tubes (the power-ups' own sounds are not in this data).
    std::vector<std::string> Errors() const {
        return board_test::LinesStartingWith(*harness, {"!E! Game", "!E! QuickTask", "!E! quickTask", "!E! qt_labels",
                                                        "!E! extraItemData", "!E! QT_TYPE", "!E! taskStates"});
    }
};

TEST_F(BonusTest, TheFirstTwoStationsHaveNoChallengeUntilTheGameIsFinished) {
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_TRUE(game->challenge().isDisabled());
    harness->Step(5000);
    EXPECT_TRUE(game->challenge().isDisabled());
    EXPECT_EQ(LoggedLines("QuickTask::setupAndCreateTask: start"), 0u) << "not even asked for";
}

TEST_F(BonusTest, TheThirdStationSetsAChallengeAndShowsItsBubbleBeforeItStarts) {
    ToThirdStation();
    ASSERT_TRUE(OpenAndSettle());
    ASSERT_TRUE(game->challenge().isWaiting());
    const uint32_t activation = game->challenge().info().activationTime;
    EXPECT_GE(activation + 3000, 60000u);   // set at the start, the opening fade has run since
    EXPECT_LE(activation, 180000u);
    // A wait that is nearly over: the bubble and its countdown come up.
    SetChallenge(QT_MATCH, Goal(IT_FOOD, 1, 1), taskGoal(), resourceSet{0, 60, 0, 0, 0}, TS_WAITING, 15000, 6000);
    harness->Step(500);
    EXPECT_TRUE(harness->FrameDrawsOf(std::string(qt_labels::kBubblePicture) + ".png").empty());
    harness->Step(1500);
    EXPECT_FALSE(harness->FrameDrawsOf(std::string(qt_labels::kBubblePicture) + ".png").empty());
    harness->Step(5000);
    EXPECT_TRUE(game->challenge().isActive());
    EXPECT_TRUE(Progress().isOneTimeDialogShown(ONETIME_NAMES(11)) || TopName() != "gameScreen");
}

TEST_F(BonusTest, ARunForTheChallengeWinsItAndItsPrizeIsCountedIntoTheLevel) {
    ToThirdStation();
    ASSERT_TRUE(OpenAndSettle());
    SetChallenge(QT_MATCH, Goal(IT_FOOD, 1, 1), taskGoal(), resourceSet{0, 5, 0, 0, 0}, TS_ACTIVE);
    game->createPointLabels();
    const int32_t before = game->levelRun().earnings.food;
    // Food at level 1: a run of three earns 9 food, and the prize 5 more, two by two.
    SetItems({"11211234", "34123412", "12341234", "34123412", "12341234", "34123412"});
    ClickCell(3, 1);
    ClickCell(4, 1);
    ASSERT_TRUE(RunUntilIdle());
    for (int i = 0; i < 10; ++i) harness->Step(TGame::kStepMs);
    EXPECT_TRUE(game->challenge().isSuccessful());
    EXPECT_TRUE(game->challenge().prizeIsPaid());
    EXPECT_EQ(game->levelRun().earnings.food - before, 9 + 5);
    EXPECT_EQ(Sounding(qt_labels::kCounterSound), 0u);
}

TEST_F(BonusTest, APrizeStillBeingCountedIsPaidWholeWhenTheLevelEnds) {
    ToThirdStation();
    ASSERT_TRUE(OpenAndSettle());
    SetChallenge(QT_RESHUFFLE, taskGoal(), taskGoal(), resourceSet{700, 0, 0, 0, 0}, TS_SUCCESSFUL, 7000);
    const int32_t before = game->levelRun().earnings.points;
    ASSERT_EQ(Sounding(qt_labels::kCounterSound), 1u);
    game->setRemainingTilesForTest(0);   // the last tile is cleared
    for (int i = 0; i < 5 && TopName() != TGame::kGameOverName; ++i) harness->Step(TGame::kStepMs);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(Progress().getCurrentLevelRecord(0).earned.points, before + 700);
    EXPECT_EQ(Sounding(qt_labels::kCounterSound), 0u);
}

TEST_F(BonusTest, ARestartLeavesNoChallengeSoundPlaying) {
    ToThirdStation();
    ASSERT_TRUE(OpenAndSettle());
    SetChallenge(QT_RESHUFFLE, taskGoal(), taskGoal(), resourceSet{700, 0, 0, 0, 0}, TS_SUCCESSFUL, 7000);
    game->restartLevel();
    EXPECT_EQ(Sounding(qt_labels::kCounterSound), 0u);
    EXPECT_TRUE(game->challenge().isWaiting()) << "the restarted level sets its own challenge";
}

TEST_F(BonusTest, APlayerWithAnEmptyUnlockedPowerUpSeesTheTubesTwoSecondsIn) {
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    ASSERT_TRUE(Open());
    const uint64_t opened = harness->Now();
    ASSERT_EQ(game->testTubes().weapon.get(), LIGHTNING);
    EXPECT_EQ(TubesOnBoard(), 0);
    harness->Step(1800);
    EXPECT_EQ(TubesOnBoard(), 0);
    for (int i = 0; i < 100 && TubesOnBoard() == 0; ++i) harness->Step(TGame::kStepMs);
    EXPECT_EQ(TubesOnBoard(), 3);
    EXPECT_GE(harness->Now() - opened, 2000u);
    EXPECT_LE(harness->Now() - opened, 2300u);
    for (const boardPos p : game->testTubes().places) EXPECT_EQ(board[p.col][p.row].item.type.get(), IT_EXTRA);
}

TEST_F(BonusTest, TubesOnTheBoardComeBackInAResumedLevel) {
    ASSERT_NO_FATAL_FAILURE(OpenWithTubes());
    const auto places = game->testTubes().places;
    QuitAndReopen();
    EXPECT_TRUE(game->levelRun().snapshotRestored);
    EXPECT_EQ(TubesOnBoard(), 3);
    EXPECT_TRUE(game->testTubes().active);
    EXPECT_EQ(game->testTubes().weapon.get(), LIGHTNING);
    EXPECT_EQ(game->testTubes().places, places);
    for (const boardPos p : places) {
        const auto sprite = std::dynamic_pointer_cast<PG50::TAnimatedSprite>(board[p.col][p.row].item.sprite);
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(sprite->IsPlaying());
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The tubes say which power-up they hold: the first time, the tutorial names it beside its symbol; every tube
// carries the symbol in its corner; once the three are lined up the symbol flies from them to its button.
TEST_F(BonusTest, TheTubesShowTheirPowerUpAndItsSymbolFliesToItsButton) {
    Progress().setTutorialsEnabled(true);
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    // Every tile needs a hit: the run of the tubes leaves the level going.
    Write("levels/1-new", LevelText(std::vector<std::string>(6, "22222222000000000000")));
    ASSERT_TRUE(Open());
    const std::string symbol = "pics/weapons/weapon_icons/w3_icon.png";
    for (int i = 0; i < 400 && Windows().FindModal("tutor_test_tube") == nullptr; ++i) {
        if (Windows().GetTopModalWindow() != Windows().GetScreenWindow()) CloseTop();
        harness->Step(TGame::kStepMs);
    }
    ASSERT_NE(Windows().FindModal("tutor_test_tube"), nullptr);
    EXPECT_EQ(TextOf(Find("offerName")), "Lightning");
    ASSERT_NE(Find("offerSymbol"), nullptr);
    CloseTop();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(TubesOnBoard(), 3);
    // Each tube's corner shows the symbol (the button's own icon is drawn far below the board).
    harness->Frame();
    size_t onTubes = 0;
    for (const auto& draw : harness->FrameDrawsOf(symbol)) {
        const PG50::TVec2 centre = (draw.quad.corners[0] + draw.quad.corners[2]) * 0.5f;
        for (const boardPos p : game->testTubes().places)
            if ((centre - (board[p.col][p.row].pos + extraItemData::kSymbolOffset)).Length() < 1) ++onTubes;
    }
    EXPECT_EQ(onTubes, 3u);

    // The tubes in the first row, one swap from a run.
    SetItems({"88181122", "11221122", "33443344", "33443344", "11221122", "11221122"});
    board[4][1].item.type = IT_EXTRA;
    board[1][1].item.type = board[2][1].item.type = IT_EXTRA;
    ClickCell(3, 1);
    ClickCell(4, 1);
    for (int i = 0; i < 200 && !game->testTubes().isFlying(); ++i) harness->Step(TGame::kStepMs);
    ASSERT_TRUE(game->testTubes().isFlying());
    EXPECT_EQ(game->bonuses().weaponChargeDelta[LIGHTNING], 1);
    const PG50::TRect button = Find("weapon3")->GetScreenRect();
    const PG50::TVec2 target(static_cast<float>(button.x1 + button.x2) / 2, static_cast<float>(button.y1 + button.y2) / 2);
    float distance = (game->testTubes().flightPosition() - target).Length();
    EXPECT_LT((game->testTubes().flightPosition() - board[2][1].pos).Length(), 60.0f) << "it starts at the run";
    for (int i = 0; i < 100 && game->testTubes().isFlying(); ++i) {
        // A dialog over the level (a tutorial) holds the flight with everything else.
        if (Windows().GetTopModalWindow() != Windows().GetScreenWindow()) CloseTop();
        harness->Step(TGame::kStepMs);
        if (!game->testTubes().isFlying()) break;
        const float now = (game->testTubes().flightPosition() - target).Length();
        EXPECT_LE(now, distance);
        distance = now;
    }
    EXPECT_FALSE(game->testTubes().isFlying());
    EXPECT_LT(distance, 20.0f) << "it ends on the lightning's button";
}

// At the time-out the tubes still on the board become items of the level, and a run one of them makes is
// removed and still scored: the window takes the time as over only after the lock.
TEST_F(BonusTest, TubesStillOnTheBoardAtTheTimeOutBecomeItemsAndTheirRunsGo) {
    Write("levels/1-new", LevelText(SmallTable(), 6));
    ASSERT_NO_FATAL_FAILURE(OpenWithTubes());
    ASSERT_TRUE(RunUntilIdle());
    // No run anywhere; the tube at (3, 1) stands after two food items.
    SetItems({"11821122", "11221122", "33443344", "33483344", "11221122", "11221128"});
    ASSERT_GT(game->globeGraphics().getRemaining(), 0);
    while (game->globeGraphics().getRemaining() > 3 * TGame::kStepMs) harness->Step(TGame::kStepMs);
    const int32_t points = game->levelRun().earnings.points;
    // Every style of the level is food's for the steps of the time-out, so the turned tubes are food.
    game->useOneItemStyleForTest(IT_FOOD);
    for (int i = 0; i < 10 && !game->levelRun().timeOver; ++i) harness->Step(TGame::kStepMs);
    ASSERT_TRUE(game->levelRun().timeOver);
    EXPECT_EQ(TubesOnBoard(), 0);
    EXPECT_FALSE(game->testTubes().active);
    for (const boardPos p : {boardPos{4, 4}, boardPos{8, 6}}) {
        const boardCell& cell = board[p.col][p.row];
        EXPECT_EQ(cell.item.type.get(), IT_FOOD);
        EXPECT_EQ(cell.item.flag.get(), IF_IDLE);
        ASSERT_TRUE(cell.item.sprite);
        EXPECT_EQ(cell.item.sprite->GetDrawSpec().GetPosition(), cell.pos);
        EXPECT_FLOAT_EQ(cell.item.sprite->GetDrawSpec().alpha, 1.0f);
    }
    // The run of the first row: fading out, and paid.
    EXPECT_TRUE(game->animations().fadeOutActive);
    EXPECT_GT(game->levelRun().earnings.points, points);
    EXPECT_TRUE(game->testTubes().sparkleActive);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A level resumed after its time-out with its tubes still on the board opens moving (the opening fade):
// the tubes wait for the board to stand still, then turn.
TEST_F(BonusTest, TubesOfALevelResumedWithoutTimeTurnOnceTheBoardStandsStill) {
    ASSERT_NO_FATAL_FAILURE(OpenWithTubes());
    const auto places = game->testTubes().places;
    harness->Key(PG50::TEvent::kEscape);
    ASSERT_EQ(TopName(), TGame::kPauseMenuName);
    ClickOn(Find("quit"));
    harness->Frame();
    game = nullptr;
    Progress().setLevelRemainingTime(0);
    harness->ClearDebug();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(game->levelRun().snapshotRestored);
    ASSERT_TRUE(game->levelRun().timeOver);
    ASSERT_TRUE(game->isBoardBusy());
    EXPECT_EQ(TubesOnBoard(), 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TubesOnBoard(), 0);
    EXPECT_FALSE(game->testTubes().active);
    for (const boardPos p : places) {
        const int type = board[p.col][p.row].item.type.raw();
        EXPECT_GE(type, IT_FOOD);
        EXPECT_LT(type, IT_EXTRA);
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Left in each state of the challenge: a waiting or running one comes back as it was; a won one is paid in
// full into the stored earnings and, like a lost one, is over.
TEST_F(BonusTest, AChallengeInEveryStateIsStoredAndResumed) {
    struct row {
        int state;
        int resumedState;
        int32_t extraPoints;
    };
    const row rows[] = {{TS_WAITING, TS_WAITING, 0},
                        {TS_ACTIVE, TS_ACTIVE, 0},
                        {TS_SUCCESSFUL, TS_DISABLED, 400},
                        {TS_FAILED, TS_DISABLED, 0}};
    ToThirdStation();
    for (const row& r : rows) {
        Progress().setLevelStarted(false);
        ASSERT_TRUE(OpenAndSettle());
        SetChallenge(QT_TWO_MATCHES, Goal(IT_FOOD, 1, 0), Goal(IT_STONE, 1, 2), resourceSet{400, 0, 0, 0, 0}, r.state,
                     18000, 9000);
        const int32_t points = game->levelRun().earnings.points;
        QuitAndReopen();
        ASSERT_TRUE(game->levelRun().snapshotRestored) << "state " << r.state;
        const quickTask& task = game->challenge();
        EXPECT_EQ(task.state().raw(), r.resumedState) << "state " << r.state;
        EXPECT_EQ(game->levelRun().earnings.points, points + r.extraPoints) << "state " << r.state;
        if (r.resumedState != TS_DISABLED) {
            EXPECT_EQ(task.info().type.get(), QT_TWO_MATCHES);
            EXPECT_EQ(task.info().goal1.count, 0);
            EXPECT_EQ(task.info().goal2.count, 2);
            EXPECT_EQ(task.info().goal2.item.get(), IT_STONE);
            EXPECT_EQ(task.info().activationTime, 9000u);
            EXPECT_EQ(task.info().taskTime, 18000u);
        }
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        ClickOn(Find("pause"));
    }
}

// The challenge's clock stands whenever the level's does: a resumed level's opening fade takes nothing off
// either, and from then on both run alike.
TEST_F(BonusTest, TheChallengesClockStandsWithTheLevelClock) {
    ToThirdStation();
    for (const int state : {TS_WAITING, TS_ACTIVE}) {
        SCOPED_TRACE(state);
        Progress().setLevelStarted(false);
        ASSERT_TRUE(OpenAndSettle());
        SetChallenge(QT_MATCH, Goal(IT_FOOD, 1, 2), taskGoal(), resourceSet{0, 120, 0, 0, 0}, state, 5000, 4000);
        QuitAndReopen();
        ASSERT_TRUE(game->levelRun().snapshotRestored);
        const int32_t level = game->globeGraphics().getRemaining();
        auto challengeMs = [this, state] {
            const taskInfo& info = game->challenge().info();
            return static_cast<int32_t>(state == TS_WAITING ? info.activationTime : info.taskTime);
        };
        const int32_t challenge = challengeMs();
        ASSERT_TRUE(Settle());
        EXPECT_NEAR(challenge - challengeMs(), level - game->globeGraphics().getRemaining(), TGame::kStepMs)
            << "the opening fade took nothing off";
        harness->Step(2000);
        EXPECT_NEAR(challenge - challengeMs(), level - game->globeGraphics().getRemaining(), TGame::kStepMs);
        ClickOn(Find("pause"));
    }
}

// A damaged stored challenge or offer is left out with one line; the rest of the level comes back.
TEST_F(BonusTest, DamagedStoredBonusesAreLeftOutOnTheirOwn) {
    struct row {
        const char* what;
        size_t offset;   // inside the state value
        uint8_t value;
        bool challenge;
    };
    const row rows[] = {{"challenge state", 200, 9, true},
                        {"challenge type", 204, 7, true},
                        {"goal count", 230, 99, true},
                        {"goal item", 228, 8, true},
                        {"offered power-up", 73, 8, false},
                        {"sparkle count", 84, 9, false},
                        {"place", 132, 30, false}};
    ToThirdStation();
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    for (const row& r : rows) {
        Progress().setLevelStarted(false);
        ASSERT_TRUE(OpenAndSettle());
        for (int i = 0; i < 300 && TubesOnBoard() == 0; ++i) harness->Step(TGame::kStepMs);
        SetChallenge(QT_MATCH, Goal(IT_FOOD, 1, 2), taskGoal(), resourceSet{0, 120, 0, 0, 0}, TS_ACTIVE);
        harness->Key(PG50::TEvent::kEscape);
        ClickOn(Find("quit"));
        harness->Frame();
        game = nullptr;
        std::vector<uint8_t> state = Stored("GameFixedSizeData", kSnapshotStateBytes);
        state.at(r.offset) = r.value;
        Store("GameFixedSizeData", state);
        harness->ClearDebug();
        ASSERT_TRUE(Open());
        EXPECT_TRUE(game->levelRun().snapshotRestored) << r.what;
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << r.what;
        EXPECT_NE(errors[0].find(r.challenge ? "stored quick challenge" : "stored extra items"), std::string::npos)
            << errors[0];
        if (r.challenge) {
            EXPECT_TRUE(game->challenge().isDisabled()) << r.what;
            EXPECT_EQ(TubesOnBoard(), 3) << r.what;
        } else {
            EXPECT_FALSE(game->testTubes().isOffered()) << r.what;
            EXPECT_EQ(TubesOnBoard(), 0) << "the tubes became items of the level";
            EXPECT_TRUE(game->challenge().isActive()) << r.what;
        }
        ClickOn(Find("pause"));
    }
}

// A running power-up holds the challenge's clocks: the task time stands while the chain lightning runs and
// goes on once it has ended.
class BonusPowerUpTest : public BonusTest {
protected:
    void WriteScreens() override {
        BonusTest::WriteScreens();
        // Adds the built data of the power-ups to the bonus screens, so that one can really be run
        // here.
        for (const std::string& name : powerup_test::PowerupData()) powerup_test::CopyBuiltData(*harness, name);
    }
};

TEST_F(BonusPowerUpTest, APowerUpRunHoldsTheChallengesClocks) {
    ToThirdStation();
    Progress().unlockWeapon(WTYPE(CHAINLIGHTNING));
    ASSERT_TRUE(Progress().addWeaponCharge(WTYPE(CHAINLIGHTNING)));
    ASSERT_TRUE(OpenAndSettle());
    SetChallenge(QT_MATCH, Goal(IT_FOOD, 1, 2), taskGoal(), resourceSet{0, 120, 0, 0, 0}, TS_ACTIVE, 20000);
    Run("weaponButtonPushed(" + std::to_string(CHAINLIGHTNING) + ")");
    ASSERT_TRUE(game->powerUps().active);
    const uint32_t held = game->challenge().info().taskTime;
    int steps = 0;
    for (; steps < 2000 && game->powerUps().active; ++steps) {
        harness->Step(TGame::kStepMs);
        if (game->powerUps().active) {
            ASSERT_EQ(game->challenge().info().taskTime, held) << "step " << steps;
        }
    }
    ASSERT_GT(steps, 10);
    ASSERT_FALSE(game->powerUps().active);
    harness->Step(1000);
    EXPECT_LT(game->challenge().info().taskTime, held);
}

}  // namespace
