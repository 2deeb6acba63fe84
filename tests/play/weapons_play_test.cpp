// The power-ups from the play window: a button pressed with a charge, aiming, the target click, cancelling,
// the charges taken and given back, the board closed to swaps while a power-up runs, and the run's end.
#include "board/board_rules.h"
#include "weapons_fixture.h"

using namespace play_test;
using weapons_test::WeaponsPlayTest;
using weapons_test::kBlocks;
using veltrana::CHAINLIGHTNING;
using veltrana::EARTHQUAKE;
using veltrana::LIGHTNING;

namespace {

TEST_F(WeaponsPlayTest, AnEarthquakeAimedAndClickedTakesOneChargeAndTheBoardSettles) {
    Give(EARTHQUAKE, 1);
    ASSERT_TRUE(Open());
    Press(EARTHQUAKE);
    EXPECT_TRUE(game->powerUps().active);
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_WEAPON);
    EXPECT_TRUE(game->isBoardBusy());
    EXPECT_EQ(Charges(EARTHQUAKE), 1);   // nothing is spent by aiming

    ClickCell(3, 3);
    ASSERT_TRUE(game->powerUps().fired);
    EXPECT_EQ(Charges(EARTHQUAKE), 0);
    EXPECT_EQ(game->bonuses().weaponChargeDelta[EARTHQUAKE], -1);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), 0);
    EXPECT_FALSE(veltrana::exitAllowed);
    EXPECT_TRUE(game->globeGraphics().isPaused());
    EXPECT_EQ(LoggedLines("Game::weaponButtonPushed: remaining charges for this weapon: 0"), 1u);

    ASSERT_TRUE(RunUntilIdle(1200));
    EXPECT_FALSE(game->powerUps().active);
    EXPECT_FALSE(game->powerUps().done);
    EXPECT_TRUE(veltrana::exitAllowed);
    EXPECT_FALSE(game->globeGraphics().isPaused());
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_BOARD);
    for (int col = 2; col <= 4; ++col) EXPECT_EQ(board[col][2].tile.type.raw(), veltrana::TT_SIMPLE);
    EXPECT_EQ(game->powerUps().earthquake.cells.size(), 9u);
    EXPECT_EQ(LoggedLines("Weapon::Update: EARTHQUAKE stopped, active=F, done=T"), 1u);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(WeaponsPlayTest, AClickWithoutAMouseMoveStrikesTheClickedBlock) {
    Give(EARTHQUAKE, 1);
    ASSERT_TRUE(Open());
    Press(EARTHQUAKE);
    ClickWithoutMove(6, 4);
    ASSERT_TRUE(game->powerUps().fired);
    ASSERT_FALSE(game->powerUps().earthquake.cells.empty());
    EXPECT_EQ(game->powerUps().earthquake.cells.front(), (boardPos{5, 3}));
    EXPECT_EQ(game->powerUps().earthquake.cells.back(), (boardPos{7, 5}));
}

TEST_F(WeaponsPlayTest, ClicksOffTheTilesKeepThePowerUpWaitingAndCostNothing) {
    Give(LIGHTNING, 1);
    ASSERT_TRUE(Open());
    Press(LIGHTNING);
    // A hole beside the tiles, a frame cell, and a point off the board.
    ClickCell(12, 3);
    ClickCell(0, 0);
    harness->Click(1000, 740);
    EXPECT_FALSE(game->powerUps().fired);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), LIGHTNING);
    EXPECT_EQ(Charges(LIGHTNING), 1);
    ClickCell(4, 4);
    EXPECT_TRUE(game->powerUps().fired);
    EXPECT_EQ(Charges(LIGHTNING), 0);
}

TEST_F(WeaponsPlayTest, AnotherButtonWhileAimingSwitchesAtNoCost) {
    Give(EARTHQUAKE, 1);
    Give(LIGHTNING, 1);
    ASSERT_TRUE(Open());
    Press(EARTHQUAKE);
    Press(LIGHTNING);
    EXPECT_EQ(LoggedLines("Game: weaponButtonPushed, change active weapon"), 1u);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), LIGHTNING);
    EXPECT_EQ(game->powerUps().activeWeapon.raw(), LIGHTNING);
    EXPECT_EQ(Charges(EARTHQUAKE), 1);
    EXPECT_EQ(Charges(LIGHTNING), 1);
    // The same button again changes nothing.
    Press(LIGHTNING);
    EXPECT_EQ(game->powerUps().activeWeapon.raw(), LIGHTNING);
    EXPECT_EQ(LoggedLines("Game: weaponButtonPushed exits, no weapon activation"), 1u);
}

// While a power-up waits for its target its button wears the ring, and only its button: a switch moves the
// ring, and the click that fires it, a right click and the time-out take it away.
TEST_F(WeaponsPlayTest, TheButtonOfAPowerUpWaitingForItsTargetShowsItIsArmed) {
    Give(EARTHQUAKE, 1);
    Give(LIGHTNING, 1);
    ASSERT_TRUE(Open());
    auto armed = [this] {
        std::vector<int> shown;
        for (int w = 1; w <= 8; ++w) {
            PG50::TWindow* ring = Find(("weaponArmed" + std::to_string(w)).c_str());
            if (!ring) ADD_FAILURE() << "no ring for button " << w;
            if (ring && ring->IsVisible()) shown.push_back(w);
        }
        return shown;
    };
    EXPECT_EQ(armed(), std::vector<int>{});
    Press(EARTHQUAKE);
    EXPECT_EQ(armed(), std::vector<int>{EARTHQUAKE});
    Press(LIGHTNING);
    EXPECT_EQ(armed(), std::vector<int>{LIGHTNING});
    game->OnExtendedMouseEvent(CellCentre(3, 3), 0);
    ASSERT_FALSE(game->powerUps().active);
    EXPECT_EQ(armed(), std::vector<int>{});
    Press(EARTHQUAKE);
    ClickCell(3, 3);
    ASSERT_TRUE(game->powerUps().fired);
    EXPECT_EQ(armed(), std::vector<int>{});
    ASSERT_TRUE(RunUntilIdle(1200));
    Press(LIGHTNING);
    EXPECT_EQ(armed(), std::vector<int>{LIGHTNING});
    game->setRemainingForTest(20);
    for (int i = 0; i < 10 && !game->levelRun().timeOver; ++i) harness->Step(TGame::kStepMs);
    EXPECT_EQ(armed(), std::vector<int>{});
}

TEST_F(WeaponsPlayTest, APowerUpWithoutAChargeDoesNotStart) {
    Give(LIGHTNING, 0);
    Give(CHAINLIGHTNING, 0);
    ASSERT_TRUE(Open());
    for (int w : {LIGHTNING, CHAINLIGHTNING}) {
        Press(w);
        EXPECT_FALSE(game->powerUps().active);
        EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), 0);
        EXPECT_TRUE(veltrana::exitAllowed);
        EXPECT_EQ(game->bonuses().weaponChargeDelta[w], 0);
    }
}

TEST_F(WeaponsPlayTest, TheChainLightningTakesItsChargeAtOnceAndARestartGivesBackOnlyThat) {
    Give(CHAINLIGHTNING, 1);
    ASSERT_TRUE(Open());
    Press(CHAINLIGHTNING);
    ASSERT_TRUE(game->powerUps().active);
    EXPECT_EQ(Charges(CHAINLIGHTNING), 0);
    EXPECT_EQ(game->bonuses().weaponChargeDelta[CHAINLIGHTNING], -1);
    // Swaps are not taken while it runs.
    ClickCell(2, 1);
    ClickCell(3, 1);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    EXPECT_FALSE(game->animations().swapData.active);
    ASSERT_TRUE(RunUntilIdle(1200));
    EXPECT_FALSE(game->powerUps().active);
    // Pressing again without a charge does nothing, so the restart owes exactly one charge.
    Press(CHAINLIGHTNING);
    EXPECT_FALSE(game->powerUps().active);
    game->restartLevel();
    EXPECT_EQ(Charges(CHAINLIGHTNING), 1);
    EXPECT_EQ(game->bonuses().weaponChargeDelta[CHAINLIGHTNING], 0);
    game->restartLevel();
    EXPECT_EQ(Charges(CHAINLIGHTNING), 1);
}

TEST_F(WeaponsPlayTest, TheTimeRunningOutWhileAimingCancelsAtNoCost) {
    Give(EARTHQUAKE, 1);
    ASSERT_TRUE(Open());
    Press(EARTHQUAKE);
    game->setRemainingForTest(20);
    for (int i = 0; i < 10 && !game->levelRun().timeOver; ++i) harness->Step(TGame::kStepMs);
    EXPECT_EQ(LoggedLines("Game::OnTaskAnimate: weapon cancelled, weapon: 1"), 1u);
    EXPECT_FALSE(game->powerUps().active);
    EXPECT_TRUE(game->levelRun().timeOver);
    EXPECT_EQ(Charges(EARTHQUAKE), 1);
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_BOARD);
}

TEST_F(WeaponsPlayTest, PausingPausesThePowerUpAndShowsTheBoardCursor) {
    Give(LIGHTNING, 1);
    ASSERT_TRUE(Open());
    Press(LIGHTNING);
    game->SendGameMessage("pause");
    EXPECT_EQ(LoggedLines("Game::setWeaponSoundPaused: true"), 1u);
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_BOARD);
    game->SendGameMessage("pause_ended");
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_WEAPON);
    // A running strike's sound is paused with the game.
    ClickCell(4, 4);
    ASSERT_TRUE(game->powerUps().fired);
    for (int i = 0; i < 5; ++i) harness->Step(TGame::kStepMs);
    const PG50::TSoundInstanceRef sound = game->powerUps().lightning.soundInstance;
    ASSERT_TRUE(sound);
    game->SendGameMessage("pause");
    EXPECT_EQ(sound->IsPaused(), !sound->IsDonePlaying());
}

TEST_F(WeaponsPlayTest, APowerUpStillRunningWhenTheLevelCompletesIsEnded) {
    // Freeze time leaves the board open while it runs, so the last tile can go under it.
    Give(veltrana::FREEZETIME, 1);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Settle());
    Press(veltrana::FREEZETIME);
    ASSERT_TRUE(game->powerUps().active);
    ASSERT_FALSE(game->isBoardBusy());
    veltrana::exitAllowed = false;
    game->setRemainingTilesForTest(0);
    harness->Step(TGame::kStepMs);
    EXPECT_TRUE(game->levelRun().gameEnded);
    EXPECT_FALSE(game->powerUps().active);
    EXPECT_TRUE(veltrana::exitAllowed);
}

// The level with locks: two closed and two opened in the first row, an opened and a closed one in the second.
class TileWearPlayTest : public WeaponsPlayTest, public testing::WithParamInterface<int> {
protected:
    void WriteScreens() override {
        WeaponsPlayTest::WriteScreens();
        std::vector<std::string> rows = SmallTable();
        rows[0] = "55443322";
        rows[1] = "45111111";
        Write("levels/1-new", LevelText(rows));
    }
    size_t Played(const char* sound) const { return harness->Backend().FindVoicesOf(sound).size(); }
    static std::vector<int> Tiles() {
        std::vector<int> tiles;
        for (int col = 1; col <= 20; ++col)
            for (int row = 1; row <= 10; ++row) tiles.push_back(board[col][row].tile.type.raw());
        return tiles;
    }
};

// Whichever power-up wears a tile, the play window counts the hit at once and a lock that opens clicks and one
// that goes plays its sound, once for the run as for one match.
TEST_P(TileWearPlayTest, APowerUpWearsTilesWithTheSoundsAndTheCountOfAMatch) {
    const int w = GetParam();
    Give(w, 1);
    ASSERT_TRUE(Open());
    // One move left open below the locks, so the board that freeze time leaves to the player asks for no
    // reshuffle.
    SetItems({"12121212", "34343434", "12121212", "34343434", "11212121", "43434343"});
    ASSERT_EQ(game->levelRun().remainingTiles, veltrana::tileHitsLeft());
    const std::vector<int> before = Tiles();
    const size_t clicks = Played("audio/sfx/lock_click.ogg"), gone = Played("audio/sfx/lock_disappear.ogg");
    Press(w);
    // The targeted ones strike the closed lock in the corner.
    if (veltrana::Weapons::isTargeted(w)) ClickCell(w == EARTHQUAKE ? 2 : 1, w == EARTHQUAKE ? 2 : 1);
    ASSERT_TRUE(game->powerUps().active);
    int steps = 0, firstMiscount = 0;
    while (game->powerUps().active && steps < 4000) {
        harness->Step(TGame::kStepMs);
        ++steps;
        if (!firstMiscount && game->levelRun().remainingTiles != veltrana::tileHitsLeft()) firstMiscount = steps;
    }
    ASSERT_FALSE(game->powerUps().active);
    EXPECT_EQ(firstMiscount, 0) << "the count of hits went wrong at step " << firstMiscount;

    // What the run did to the locks, read off the board before its settling runs come.
    bool opened = false, removed = false;
    const std::vector<int> after = Tiles();
    for (size_t i = 0; i < before.size(); ++i) {
        opened = opened || (before[i] == veltrana::TT_LOCK_CLOSED && after[i] < veltrana::TT_LOCK_CLOSED);
        removed = removed || (before[i] >= veltrana::TT_LOCK_OPENED && after[i] < veltrana::TT_LOCK_OPENED);
    }
    if (veltrana::Weapons::isTargeted(w)) {
        EXPECT_TRUE(opened && removed) << "the struck locks opened and went";
    }
    EXPECT_EQ(Played("audio/sfx/lock_click.ogg") - clicks, opened ? 1u : 0u);
    EXPECT_EQ(Played("audio/sfx/lock_disappear.ogg") - gone, removed ? 1u : 0u);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(game->levelRun().remainingTiles, veltrana::tileHitsLeft());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(EveryPowerUp, TileWearPlayTest,
                         testing::Values(EARTHQUAKE, veltrana::HURRICANE, LIGHTNING, veltrana::TSUNAMI,
                                         veltrana::LANDSLIDE, CHAINLIGHTNING, veltrana::FREEZETIME));

}  // namespace
