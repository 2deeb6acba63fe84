// Freeze time from the play window: the level clock stands for the whole run while the player swaps and
// scores, other power-up buttons and the reshuffle wait, and a level completed under the freeze ends it.
#include "play_fixture.h"
#include "powerup_fixture.h"

using namespace play_test;
using veltrana::EARTHQUAKE;
using veltrana::FREEZETIME;

namespace {

// One move: swapping (3, 1) and (4, 1) lines up three 1s at the start of the first row.
const std::vector<std::string> kOneMove = {"11212121", "34343434", "12121212", "34343434", "21212121", "43434343"};

// Each test gives its charges first, then calls Open, and only then presses a button. Open has to
// come before any swap, because it puts down the fixed layout that SwapTheMove relies on.
class FreezePlayTest : public PlayTest {
protected:
    void WriteScreens() override {
        PlayTest::WriteScreens();
        for (const std::string& name : powerup_test::PowerupData()) powerup_test::CopyBuiltData(*harness, name);
    }
    // Adds one charge per call. A failed ASSERT here returns from this helper only, so the calling
    // test still runs on.
    void Give(int w) {
        const veltrana::WTYPE weapon(w);
        Progress().unlockWeapon(weapon);
        ASSERT_TRUE(Progress().addWeaponCharge(weapon));
    }
    int Charges(int w) { return Progress().getWeaponCharges(veltrana::WTYPE(w)); }
    // The items are set after settling so that the opening cannot disturb the known layout. The
    // debug output is cleared last, so later log counts cover the test's own actions alone.
    bool Open() {
        if (!OpenAndSettle()) return false;
        SetItems(kOneMove);
        harness->ClearDebug();
        return true;
    }
    void Press(int w) { Run("weaponButtonPushed(" + std::to_string(w) + ")"); }
    void SwapTheMove() {
        ClickCell(3, 1);
        ClickCell(4, 1);
    }
};

TEST_F(FreezePlayTest, TheClockStandsForTheWholeFreezeWhileSwapsStillScore) {
    Give(FREEZETIME);
    ASSERT_TRUE(Open());
    Press(FREEZETIME);
    ASSERT_TRUE(game->powerUps().active);
    EXPECT_EQ(Charges(FREEZETIME), 0);
    EXPECT_EQ(game->bonuses().weaponChargeDelta[FREEZETIME], -1);
    EXPECT_FALSE(game->isBoardBusy());   // the board stays open to play
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_BOARD) << "and the cursor stays the board's";
    game->SendGameMessage("pause");
    game->SendGameMessage("pause_ended");
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_BOARD);
    // Read after the pause round trip, so this one value serves as the baseline for the swap and
    // for every later step.
    const int32_t frozenAt = game->globeGraphics().getRemaining();

    SwapTheMove();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_GT(game->levelRun().earnings.points, 0);
    EXPECT_EQ(game->globeGraphics().getRemaining(), frozenAt);

    int steps = 0;
    while (game->powerUps().active && steps < 3000) {
        harness->Step(TGame::kStepMs);
        ++steps;
        // Checked after the step, so the step that clears active must also leave the clock where
        // it was.
        ASSERT_EQ(game->globeGraphics().getRemaining(), frozenAt) << "after " << steps << " steps";
    }
    EXPECT_FALSE(game->powerUps().active);
    // Steps are counted only once the swap has settled, so the freeze must last 30000 ms beyond
    // it. With the cap of 3000 steps, that needs a kStepMs of at least 10.
    EXPECT_GE(steps * TGame::kStepMs, 30000);
    EXPECT_EQ(LoggedLines("Weapon::Update: FREEZETIME stopped, active=F, done=T"), 1u);
    // Then the clock runs again.
    for (int i = 0; i < 100; ++i) harness->Step(TGame::kStepMs);
    EXPECT_LT(game->globeGraphics().getRemaining(), frozenAt);
}

TEST_F(FreezePlayTest, OtherPowerUpButtonsWaitUntilTheFreezeIsOver) {
    Give(FREEZETIME);
    Give(EARTHQUAKE);
    ASSERT_TRUE(Open());
    Press(FREEZETIME);
    ASSERT_TRUE(game->powerUps().active);
    Press(EARTHQUAKE);
    EXPECT_EQ(game->powerUps().activeWeapon.raw(), FREEZETIME);
    EXPECT_NE(game->bonuses().weaponWaitingForPosition.raw(), EARTHQUAKE);
    EXPECT_EQ(Charges(EARTHQUAKE), 1);
}

TEST_F(FreezePlayTest, TheReshuffleWaitsUntilTheFreezeIsOver) {
    Give(FREEZETIME);
    ASSERT_TRUE(Open());
    const int cards = Charges(veltrana::RESHUFFLE);
    ASSERT_GT(cards, 0);
    Press(FREEZETIME);
    ASSERT_TRUE(game->powerUps().active);
    // Rules out a busy board as the reason for the refusals below.
    ASSERT_FALSE(game->isBoardBusy());
    // Tries the reshuffle both with a card and without one; neither may start it or spend a card.
    for (const bool useCard : {true, false}) {
        game->doReShuffle(useCard);
        EXPECT_FALSE(game->levelRun().reshufflePending) << useCard;
        EXPECT_FALSE(game->animations().simpleFadeOutActive) << useCard;
    }
    EXPECT_EQ(Charges(veltrana::RESHUFFLE), cards);
    // Waits for done as well as active, since the freeze stops with active=F but done=T.
    for (int i = 0; i < 3000 && (game->powerUps().active || game->powerUps().done); ++i) harness->Step(TGame::kStepMs);
    ASSERT_FALSE(game->powerUps().active);
    game->doReShuffle(true);
    EXPECT_TRUE(game->levelRun().reshufflePending);
    EXPECT_EQ(Charges(veltrana::RESHUFFLE), cards - 1);
}

TEST_F(FreezePlayTest, ALevelCompletedUnderTheFreezeEndsIt) {
    // The only tile to wear down is under the run the move makes.
    std::vector<std::string> rows = SmallTable();
    rows[0] = "21111111000000000000";
    // Written before Open, so that the level opens with this table.
    Write("levels/1-new", LevelText(rows));
    Give(FREEZETIME);
    ASSERT_TRUE(Open());
    Press(FREEZETIME);
    ASSERT_TRUE(game->powerUps().active);
    SwapTheMove();
    // Stops at the first step that ends the level, so the freeze must already be off and its frame
    // sprites gone by then.
    for (int i = 0; i < 400 && !game->levelRun().gameEnded; ++i) harness->Step(TGame::kStepMs);
    ASSERT_TRUE(game->levelRun().gameEnded);
    EXPECT_FALSE(game->powerUps().active);
    EXPECT_TRUE(veltrana::exitAllowed);
    EXPECT_TRUE(game->powerUps().freezeTime.frameSprites.empty());
}

}  // namespace
