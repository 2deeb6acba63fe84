// The hurricane: the quarter-turn write-back of a block, blocks that never hold a lock or a hole, a run
// that changes no tile and lasts at least 8.7 s, and boards too small for the whirlwind.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::CircItems;
using veltrana::THurricane;
using veltrana::WTYPE;

class HurricaneTest : public PowerupTest {
protected:
    THurricane& hurricane() { return weapons().hurricane; }
    std::string TileRows() const {
        std::string text;
        for (int row = 0; row < veltrana::kBoardRows; ++row) text += TileRow(row) + "\n";
        return text;
    }
};

// After t quarter turns (counter-clockwise on the screen, as the items travel), each corner holds the item of
// the corner before it: top-right gets bottom-right's, top-left top-right's, and so on.
TEST_F(HurricaneTest, AFinishedBlockWritesItsItemsBackTurnedByItsQuarterTurns) {
    struct turnCase {
        float angleInQuarters;
        const char* rows45;   // rows 4 and 5, columns 4 and 5, after the turn (before: "12" over "34")
    };
    const turnCase cases[] = {
        {0.0f, "12/34"}, {1.0f, "24/13"}, {2.0f, "43/21"}, {3.0f, "31/42"},
        {3.99f, "12/34"},   // within the snap tolerance of a whole turn: where it started
        {0.99f, "24/13"},
    };
    for (const turnCase& c : cases) {
        SCOPED_TRACE(c.angleInQuarters);
        Level(board_test::FullTable(), {"", "", "", "...12", "...34"});
        const PG50::TSpriteRef topLeft = board[4][4].item.sprite;
        CircItems block = CircItems::at(5, 5);
        block.angle = c.angleInQuarters * THurricane::kArcQuarter;
        THurricane::finishBlock(block);
        const std::string after = std::string() + static_cast<char>('0' + board[4][4].item.type.raw()) +
                                  static_cast<char>('0' + board[5][4].item.type.raw()) + "/" +
                                  static_cast<char>('0' + board[4][5].item.type.raw()) +
                                  static_cast<char>('0' + board[5][5].item.type.raw());
        EXPECT_EQ(after, c.rows45);
        // The item records move whole, sprites included, and every sprite sits on its new cell.
        for (const boardPos cell : block.cells) {
            EXPECT_EQ(board[cell.col][cell.row].item.sprite->GetDrawSpec().GetPosition(), board[cell.col][cell.row].pos);
            if (board[cell.col][cell.row].item.type.raw() == 1) {
                EXPECT_EQ(board[cell.col][cell.row].item.sprite, topLeft);
            }
        }
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A block past a whole turn (or with no angle at all) is a fault: it is logged and nothing moves.
TEST_F(HurricaneTest, ABlockWithAWrongAngleIsLoggedAndLeftAsItWas) {
    for (const float quarters : {5.0f, -7.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(quarters);
        harness->ClearDebug();
        Level(board_test::FullTable(), {"", "", "", "...12", "...34"});
        CircItems block = CircItems::at(5, 5);
        block.angle = quarters * THurricane::kArcQuarter;
        THurricane::finishBlock(block);
        EXPECT_EQ(board[4][4].item.type.raw(), 1);
        EXPECT_EQ(board[5][4].item.type.raw(), 2);
        EXPECT_EQ(board[4][5].item.type.raw(), 3);
        EXPECT_EQ(board[5][5].item.type.raw(), 4);
        for (const boardPos cell : block.cells)
            EXPECT_EQ(board[cell.col][cell.row].item.sprite->GetDrawSpec().GetPosition(), board[cell.col][cell.row].pos);
        const std::string wanted = PG50::str::getFormatted(
            "!E! CircItems: Wrong angle: %f", static_cast<double>(block.angle + THurricane::kSnapTolerance)).std_str();
        EXPECT_EQ(Errors(), std::vector<std::string>{wanted});
    }
}

TEST_F(HurricaneTest, AWholeRunMovesOnlyFreeItemsAndChangesNoTile) {
    // Locks, holes and a few doubles among simple tiles.
    const std::vector<std::string> rows = {"11111111111111111111", "11511111101111141111", "11111211111111111111",
                                           "11111111111151111111", "11114111111111111111", "11111111101111111111",
                                           "11111111111111111111", "11211111111115111111", "11111111111111111111",
                                           "11111111111111111111"};
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        harness->Platform().GetRandom().Seed(seed);
        Level(rows, Repeat("12341234123412341234"));
        const std::string tiles = TileRows();
        std::vector<veltrana::itemData> locked;
        std::vector<int> typesBefore;
        for (int col = 1; col <= 20; ++col)
            for (int row = 1; row <= 10; ++row) {
                if (veltrana::isLockTile(board[col][row].tile.type.raw())) locked.push_back(board[col][row].item);
                typesBefore.push_back(board[col][row].item.type.raw());
            }
        weapons().activateWeapon(WTYPE(veltrana::HURRICANE));
        ASSERT_TRUE(weapons().active);
        bool spun = false;
        int steps = 0;
        while (weapons().active && steps < 2000) {
            Step();
            ++steps;
            for (const CircItems& block : hurricane().circItems) {
                spun = true;
                for (const boardPos cell : block.cells) {
                    ASSERT_TRUE(veltrana::tileHoldsItems(cell.col, cell.row)) << cell.col << "," << cell.row;
                }
            }
        }
        ASSERT_FALSE(weapons().active);
        EXPECT_TRUE(spun);
        // 7 s of wind, then at least 1.7 s for the blocks to come to rest.
        EXPECT_GE(steps * 16, 8700);
        EXPECT_EQ(TileRows(), tiles);
        size_t next = 0;
        std::vector<int> typesAfter;
        for (int col = 1; col <= 20; ++col)
            for (int row = 1; row <= 10; ++row) {
                const veltrana::boardCell& cell = board[col][row];
                if (veltrana::isLockTile(cell.tile.type.raw())) {
                    EXPECT_EQ(cell.item.sprite, locked[next].sprite);
                    EXPECT_EQ(cell.item.type.raw(), locked[next].type.raw());
                    ++next;
                }
                if (cell.item.sprite) {
                    EXPECT_EQ(cell.item.sprite->GetDrawSpec().GetPosition(), cell.pos);
                }
                typesAfter.push_back(cell.item.type.raw());
            }
        std::sort(typesBefore.begin(), typesBefore.end());
        std::sort(typesAfter.begin(), typesAfter.end());
        EXPECT_EQ(typesAfter, typesBefore);   // rearranged, nothing removed
        EXPECT_EQ(weapons().extraItemPos[0], (boardPos{0, 0}));
        EXPECT_TRUE(Errors().empty()) << Errors().front();
    }
}

TEST_F(HurricaneTest, ABoardWithoutFreeBlocksStillTakesTheWholeRun) {
    Level(board_test::FullTable('5'), Repeat("12341234123412341234"));
    weapons().activateWeapon(WTYPE(veltrana::HURRICANE));
    ASSERT_TRUE(weapons().active);
    const uint32_t start = clock->GetTime();
    ASSERT_GT(RunToEnd(), 0);
    const uint32_t took = clock->GetTime() - start;
    EXPECT_GE(took, 8700u);
    EXPECT_LE(took, 8700u + 2 * 16);
}

TEST_F(HurricaneTest, BoardsTooSmallForTheWhirlwindNeverHang) {
    struct smallCase {
        const char* name;
        std::vector<std::string> rows;
        bool starts;
    };
    const smallCase cases[] = {
        // A single tile outside the area the whirlwind's centre is picked from: nothing starts.
        {"corner tile", {"10000000000000000000"}, false},
        {"two tiles", {"", "", "", "", "00000000011000000000"}, true},
        {"thin line", {"", "", "00000000000000000000", "11111111111111111111"}, true},
    };
    for (const smallCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = c.rows;
        rows.resize(10, std::string(20, '0'));
        for (std::string& row : rows)
            if (row.empty()) row = std::string(20, '0');
        Level(rows, Repeat("12341234123412341234"));
        weapons().activeWeapon = WTYPE(veltrana::NO_WEAPON);
        weapons().activateWeapon(WTYPE(veltrana::HURRICANE));
        EXPECT_EQ(weapons().active, c.starts);
        EXPECT_EQ(Logged("!E! Hurricane: no place on the board for the whirlwind"), c.starts ? 0u : 1u);
        if (!c.starts) {
            EXPECT_EQ(weapons().activeWeapon.raw(), veltrana::NO_WEAPON);
        }
        if (c.starts) {
            EXPECT_GT(RunToEnd(1000), 0);
        }
        weapons().active = weapons().done = false;
    }
}

}  // namespace
}  // namespace powerup_test
