// The power-up manager: what each operation does for each power-up number, its log lines, the power-ups that
// cannot run yet, and a run that ends however its step ends.
#include <gtest/gtest.h>

#include <stdexcept>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::WTYPE;

class WeaponsTest : public PowerupTest {};

TEST_F(WeaponsTest, StartsNothingWithoutAClock) {
    ASSERT_TRUE(LoadLevel(board_test::FullTable()));
    weapons().activateWeapon(WTYPE(veltrana::LIGHTNING));
    EXPECT_FALSE(weapons().active);
    EXPECT_EQ(Logged("!E! Weapons::activateWeapon: clock not set!"), 1u);
}

TEST_F(WeaponsTest, OperationsWithoutAPowerUpDoNothing) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    weapons().Draw();
    weapons().pauseSound(true);
    weapons().cancelActiveWeapon();
    weapons().mouseClicked(false);
    EXPECT_TRUE(harness->DebugLines().empty());
    EXPECT_TRUE(harness->Backend().GetFrameDraws().empty());
}

struct refusedCase {
    int weapon;
    const char* line;
};

// The numbers that are no power-up at all.
TEST_F(WeaponsTest, NumbersThatAreNoPowerUpAreNotMadeCurrent) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    const refusedCase cases[] = {
        {veltrana::NO_WEAPON, "!E! Weapons::activateWeapon: Unhandled weapon number"},
        {veltrana::RESHUFFLE, "!E! Weapons::activateWeapon: Unhandled weapon number"},
    };
    for (const refusedCase& c : cases) {
        SCOPED_TRACE(c.weapon);
        harness->ClearDebug();
        weapons().activateWeapon(WTYPE(c.weapon));
        EXPECT_FALSE(weapons().active);
        EXPECT_EQ(weapons().activeWeapon.raw(), veltrana::NO_WEAPON);
        EXPECT_EQ(Logged(c.line), 1u);
    }
}

TEST_F(WeaponsTest, TargetOperationsRefuseAPowerUpWithoutTarget) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    weapons().activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
    ASSERT_TRUE(weapons().active);
    EXPECT_EQ(Logged("Weapons::activateWeapon: CHAINLIGHTNING selected"), 1u);
    weapons().updateMousePos(3, 3);
    weapons().mouseClicked(true);
    weapons().cancelActiveWeapon();
    EXPECT_EQ(Logged("!E! Weapons::updateMousePos: Unhandled weapon number"), 1u);
    EXPECT_EQ(Logged("!E! Weapons::mouseClicked: Unhandled weapon number"), 1u);
    EXPECT_EQ(Logged("!E! Weapons::cancelActiveWeapon: Unhandled weapon number: 6"), 1u);
    EXPECT_FALSE(weapons().fired);
}

TEST_F(WeaponsTest, ARunEndsOnceWithItsStopLine) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    Fire(WTYPE(veltrana::LIGHTNING), boardPos{4, 4});
    ASSERT_TRUE(weapons().fired);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_FALSE(weapons().active);
    EXPECT_TRUE(weapons().done);
    EXPECT_TRUE(weapons().idle);
    EXPECT_EQ(Logged("Weapon::Update: LIGHTNING stopped, active=F, done=T"), 1u);
    // Nothing swept an extra item off the board.
    for (const boardPos& p : weapons().extraItemPos) EXPECT_EQ(p, (boardPos{0, 0}));
}

// A manager whose power-up step throws, as a fault deep in a run would.
class throwingWeapons : public veltrana::Weapons {
protected:
    bool step() override { throw std::runtime_error("broken step"); }
};

TEST_F(WeaponsTest, AStepThatThrowsEndsTheRunAndFreesTheGuard) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    throwingWeapons manager;
    manager.setClock(clock, game->tileImageSet(), game->itemStyleList());
    manager.activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
    ASSERT_TRUE(manager.active);
    harness->ClearDebug();
    manager.Update();
    EXPECT_EQ(Logged("!E! weapons::Update: thrown an exception!"), 1u);
    // The play window sees a finished run and settles the board; the next run is not refused.
    EXPECT_FALSE(manager.active);
    EXPECT_TRUE(manager.done);
    EXPECT_TRUE(manager.idle);
    manager.Update();
    EXPECT_EQ(Logged("!E! Weapons::Update: called while still running!"), 0u);
}

}  // namespace
}  // namespace powerup_test

namespace powerup_test {
namespace {

// A data tree without the power-ups' particle scripts, pictures and sounds.
class WeaponsWithoutDataTest : public PowerupTest {
protected:
    void WriteData() override { board_test::BoardTest::WriteData(); }
};

TEST_F(WeaponsWithoutDataTest, MissingScriptsPicturesAndSoundsAreLoggedAndTheRunsStillWork) {
    // The power-ups were made with the window, and logged what they could not load.
    veltrana::resetLogState();
    veltrana::setLogLevel(veltrana::LOG_WARNING);
    game.reset();
    veltrana::resetBoard();
    harness->ClearDebug();
    game = std::make_unique<veltrana::TGame>();
    for (const char* line : {"!E! Earthquake sound not loaded!", "!E! Lightning sound not loaded!",
                             "!E! Lightning: loadParticleSystem() effect load failed!",
                             "!E! Cahinlightning sound not loaded!",
                             "!E! ChainLightning: loadParticleSystem() effect load failed!"})
        EXPECT_EQ(Logged(line), 1u) << line;
    ASSERT_TRUE(LoadLevel(board_test::FullTable('2')));
    SetItems(Repeat("12341234123412341234"));
    harness->ClearDebug();
    weapons().setClock(clock, game->tileImageSet(), game->itemStyleList());
    EXPECT_EQ(Logged("!E! Weapons::setClock: Lightning clock not set!"), 1u);
    EXPECT_EQ(Logged("!E! Weapons::setClock: chainLightning clock not set!"), 1u);

    // Silent and invisible, the board work is done all the same.
    const int before = board[6][5].item.type.raw();
    Fire(WTYPE(veltrana::LIGHTNING), boardPos{6, 5});
    ASSERT_TRUE(weapons().fired);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_NE(board[6][5].item.type.raw(), before);
    EXPECT_EQ(board[6][5].tile.type.raw(), veltrana::TT_SIMPLE);
    EXPECT_EQ(Logged("!E! Lightning: item appears sound not loaded!"), 1u);
    weapons().done = false;
    weapons().activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
    ASSERT_TRUE(weapons().active);
    ASSERT_GT(RunToEnd(), 0);
    int simple = 0;
    for (int col = 1; col <= 20; ++col)
        for (int row = 1; row <= 10; ++row) simple += board[col][row].tile.type.raw() == veltrana::TT_SIMPLE;
    // One cell was the lightning's; the chain lightning wore down fifteen double tiles (or fourteen and it).
    EXPECT_GE(simple, 15);
    EXPECT_EQ(Logged("!E! ChainLightning: item appears sound not loaded!"), 1u);
}

}  // namespace
}  // namespace powerup_test
