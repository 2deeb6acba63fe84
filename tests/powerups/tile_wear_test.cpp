// Every power-up wears tiles by the play window's one tile hit: at every step of a run the hits the board
// has lost are the hits the play window was asked for, and a run wears the tiles its own rule names
// (one hit for the sweeps and the chain lightning, a whole tile for the earthquake and the lightning, none
// for the whirlwind and the ice).
#include <gtest/gtest.h>

#include <ostream>

#include "board/board_rules.h"
#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::WTYPE;

// Row 1: two closed locks, two opened ones, two triples, two doubles, then simple tiles; row 2 starts with a
// closed lock and an opened one; the rest is simple.
std::vector<std::string> WornTable() {
    std::vector<std::string> rows = board_test::FullTable();
    rows[0] = "55443322111111111111";
    rows[1] = "54111111111111111111";
    return rows;
}

struct wearCase {
    int weapon;
    const char* name;
    boardPos target;   // kUnsetCell: the power-up needs none
    int worn;          // the hits the run takes off the table; -1: one for every struck tile that is not simple
};

const wearCase kWearCases[] = {
    // The block of (1..3, 1..3): 4 + 4 + 3 in row 1, 4 + 3 in row 2.
    {veltrana::EARTHQUAKE, "earthquake", {2, 2}, 18},
    {veltrana::HURRICANE, "hurricane", veltrana::kUnsetCell, 0},
    // A closed lock struck is cleared: all four hits.
    {veltrana::LIGHTNING, "lightning", {1, 1}, 4},
    // One hit on each of the eight worn tiles of row 1.
    {veltrana::TSUNAMI, "tsunami", {12, 1}, 8},
    // Column 1: two closed locks, one hit each.
    {veltrana::LANDSLIDE, "landslide", {1, 6}, 2},
    {veltrana::CHAINLIGHTNING, "chain lightning", veltrana::kUnsetCell, -1},
    {veltrana::FREEZETIME, "freeze time", veltrana::kUnsetCell, 0},
};

void PrintTo(const wearCase& c, std::ostream* os) { *os << c.name; }

class TileWearTest : public PowerupTest, public testing::WithParamInterface<wearCase> {};

TEST_P(TileWearTest, EveryHitTheBoardLosesIsOneTileHitOfThePlayWindow) {
    const wearCase& c = GetParam();
    Level(WornTable(), Repeat("12341234123412341234"));
    const int before = veltrana::tileHitsLeft();
    if (c.target == veltrana::kUnsetCell) {
        weapons().activateWeapon(WTYPE(c.weapon));
    } else {
        Fire(WTYPE(c.weapon), c.target);
        ASSERT_TRUE(weapons().fired);
    }
    ASSERT_TRUE(weapons().active);
    int expected = c.worn;
    if (expected < 0) {
        const veltrana::TChainLightning& chain = weapons().chainLightning;
        expected = 0;
        for (int i = 0; i < chain.targetCount; ++i) {
            const boardPos place = chain.targets[static_cast<size_t>(i)].place;
            if (board[place.col][place.row].tile.type.get() != veltrana::TT_SIMPLE) expected += 1;
        }
    }
    int steps = 0, firstMismatch = 0;
    while (weapons().active && steps < 4000) {
        Step();
        ++steps;
        if (!firstMismatch && before - veltrana::tileHitsLeft() != services.worn) firstMismatch = steps;
    }
    ASSERT_FALSE(weapons().active) << "the run never ended";
    EXPECT_EQ(firstMismatch, 0) << "at step " << firstMismatch
                                << " the board lost hits the play window was not asked for";
    EXPECT_EQ(before - veltrana::tileHitsLeft(), expected);
    EXPECT_EQ(services.worn, expected);
    // A simple tile needs no hit: the play window is asked only for tiles that still need one.
    EXPECT_LE(static_cast<int>(services.hits.size()), expected);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(EveryPowerUp, TileWearTest, testing::ValuesIn(kWearCases),
                         [](const testing::TestParamInfo<wearCase>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

// Without a play window nothing is worn: the tile stays as it was and the power-up says why.
TEST_F(PowerupTest, AStrikeWithoutAPlayWindowLeavesTheTileAndIsLogged) {
    manager->setServices(nullptr);
    Level(WornTable(), Repeat("12341234123412341234"));
    Fire(WTYPE(veltrana::LIGHTNING), boardPos{1, 1});
    ASSERT_TRUE(weapons().fired);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(board[1][1].tile.type.raw(), veltrana::TT_LOCK_CLOSED);
    EXPECT_EQ(Logged("!E! Lightning::updatePosition: no play window to wear the tile down"), 1u);
}

}  // namespace
}  // namespace powerup_test
