// The earthquake: the block it aims at, the run from the click to the new tiles and items, and the clicks that
// must not strike.
#include <gtest/gtest.h>

#include <algorithm>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::WTYPE;

constexpr const char* kItems = "12341234123412341234";

class EarthquakeTest : public PowerupTest {
protected:
    veltrana::TEarthquake& quake() { return weapons().earthquake; }
    // A cell without a tile sprite counts as not highlighted, so holes can be asked about too. The
    // colour must equal the highlight colour exactly.
    static bool Highlighted(int col, int row) {
        const PG50::TSpriteRef& tile = board[col][row].tile.sprite;
        return tile && tile->GetDrawSpec().color == veltrana::kHighlightTileColour;
    }
};

struct blockCase {
    boardPos target;
    size_t cells;
};

TEST_F(EarthquakeTest, TheBlockIsTheTiledCellsAroundTheTarget) {
    // Row 6 has no tiles: a block over it loses those cells.
    std::vector<std::string> rows = board_test::FullTable();
    // Table rows count from 0 and board rows from 1, so this empties board row 6.
    rows[5] = std::string(20, '0');
    Level(rows, Repeat(kItems));
    // The block is 3 x 3, cut at the board's edge and at holes. Around (1, 1) only columns 1 to 2
    // of rows 1 to 2 remain, 4 cells. Around (10, 6) rows 5 and 7 give 3 cells each, so a target
    // that is itself a hole still has a block of 6.
    const blockCase cases[] = {{{1, 1}, 4}, {{20, 10}, 4}, {{10, 3}, 9}, {{10, 6}, 6}, {{10, 7}, 6}};
    for (const blockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.col << "," << c.target.row);
        weapons().activateWeapon(WTYPE(veltrana::EARTHQUAKE));
        weapons().updateMousePos(c.target.col, c.target.row);
        Step();
        EXPECT_EQ(quake().cells.size(), c.cells);
        for (const boardPos& cell : quake().cells) {
            EXPECT_TRUE(veltrana::hasTileAt(cell.col, cell.row));
            EXPECT_LE(std::abs(cell.col - c.target.col), 1);
            EXPECT_LE(std::abs(cell.row - c.target.row), 1);
            EXPECT_TRUE(Highlighted(cell.col, cell.row));
        }
        weapons().cancelActiveWeapon();
        // Ends the aiming fully, so that the next case activates the power-up afresh.
        weapons().active = false;
        for (const boardPos& cell : quake().cells) EXPECT_FALSE(Highlighted(cell.col, cell.row));
    }
}

TEST_F(EarthquakeTest, TheBlockGetsClearedTilesAndRestingItems) {
    std::vector<std::string> rows = board_test::FullTable();
    // Columns 5 to 7 lie in the block. The double in column 8 is its untouched neighbour, checked
    // at the end.
    rows[4] = "11112532111111111111";   // a double, a closed lock and a triple in the block around (6, 5)
    Level(rows, Repeat(kItems));
    // The item has to be held at the start, or finding it idle afterwards would not show that the
    // strike freed it.
    ASSERT_EQ(board[6][5].item.flag.raw(), veltrana::IF_LOCKED);
    Fire(WTYPE(veltrana::EARTHQUAKE), boardPos{6, 5});
    ASSERT_TRUE(weapons().fired);
    const int steps = RunToEnd();
    // 7.5 s of shaking, the step that replaces the block and 17 steps of fading in.
    EXPECT_GE(steps, 7500 / 16 + 17);
    // 7500 / 16 rounds down to 468, so the run has to take 485 to 488 steps.
    EXPECT_LE(steps, 7500 / 16 + 20);
    for (int col = 5; col <= 7; ++col) {
        for (int row = 4; row <= 6; ++row) {
            SCOPED_TRACE(testing::Message() << col << "," << row);
            const veltrana::boardCell& cell = board[col][row];
            EXPECT_EQ(cell.tile.type.raw(), veltrana::TT_SIMPLE);
            EXPECT_EQ(cell.item.flag.raw(), veltrana::IF_IDLE);
            // The test does not fix which item a cell gets, so it checks the range of ordinary
            // kinds.
            EXPECT_GE(cell.item.type.raw(), veltrana::IT_FOOD);
            EXPECT_LE(cell.item.type.raw(), veltrana::IT_WOOD);
            EXPECT_FLOAT_EQ(cell.item.sprite->GetDrawSpec().alpha, 1.0f);
            EXPECT_FLOAT_EQ(cell.tile.sprite->GetDrawSpec().alpha, veltrana::kSimpleTileAlpha);
            // The new sprites stand upright at the cell.
            EXPECT_EQ(cell.item.sprite->GetDrawSpec().GetPosition().x, cell.pos.x);
            // In an unscaled sprite this entry is the cosine of its turn, so 1 means no tilt is
            // left over.
            EXPECT_FLOAT_EQ(cell.tile.sprite->GetDrawSpec().matrix[0].x, 1.0f);
        }
    }
    // Outside the block nothing changed.
    EXPECT_EQ(board[8][5].tile.type.raw(), veltrana::TT_DOUBLE);
    EXPECT_EQ(Logged("Earthquake::updatePosition: WORKING_S4"), 1u);
}

TEST_F(EarthquakeTest, AClickWithNoStepSinceTheMouseArrivedStrikesTheClickedBlock) {
    Level(board_test::FullTable(), Repeat(kItems));
    weapons().activateWeapon(WTYPE(veltrana::EARTHQUAKE));
    weapons().updateMousePos(3, 3);
    Step();
    // The mouse moves on and clicks before the next step.
    weapons().updateMousePos(15, 8);
    // No step has run since the move, so the click itself has to bring the block up to date.
    // Otherwise it would strike around (3, 3).
    weapons().mouseClicked(true);
    ASSERT_TRUE(weapons().fired);
    // Stops the test here if the block is wrong, since front and back of an empty list are
    // undefined.
    ASSERT_EQ(quake().cells.size(), 9u);
    // The cells are listed from the top left corner to the bottom right one.
    EXPECT_EQ(quake().cells.front(), (boardPos{14, 7}));
    EXPECT_EQ(quake().cells.back(), (boardPos{16, 9}));
    // The first block's highlight has gone.
    EXPECT_FALSE(Highlighted(3, 3));
}

TEST_F(EarthquakeTest, AClickOnTheCornerFrameCellStrikesTheCornerTile) {
    Level(board_test::FullTable(), Repeat(kItems));
    weapons().activateWeapon(WTYPE(veltrana::EARTHQUAKE));
    Step();   // nothing is highlighted before the mouse has been over the board
    EXPECT_TRUE(quake().cells.empty());
    weapons().updateMousePos(0, 0);
    weapons().mouseClicked(true);
    ASSERT_TRUE(weapons().fired);
    // The block around (0, 0) spans columns and rows -1 to 1, and (1, 1) is its one cell with a
    // tile.
    EXPECT_EQ(quake().cells, (std::vector<boardPos>{{1, 1}}));
}

TEST_F(EarthquakeTest, ABlockWithoutTilesDoesNotFire) {
    std::vector<std::string> rows(10, std::string(20, '0'));
    rows[0] = "11000000000000000000";
    Level(rows, {"11"});
    weapons().activateWeapon(WTYPE(veltrana::EARTHQUAKE));
    weapons().updateMousePos(10, 6);
    weapons().mouseClicked(true);
    EXPECT_FALSE(weapons().fired);
    // The refused click leaves the earthquake aiming rather than ending it.
    EXPECT_EQ(quake().state.raw(), veltrana::EffectStateTag::HIGHLIGHT);
    EXPECT_TRUE(quake().cells.empty());
}

TEST_F(EarthquakeTest, MovingWithinTheTargetCellKeepsTheHighlight) {
    Level(board_test::FullTable(), Repeat(kItems));
    weapons().activateWeapon(WTYPE(veltrana::EARTHQUAKE));
    weapons().updateMousePos(5, 5);
    Step();
    // Red serves as a marker: highlighting the same block again would paint over it.
    board[5][5].tile.sprite->GetDrawSpec().color = PG50::TColor(1, 0, 0, 1);
    weapons().updateMousePos(5, 5);
    Step();
    EXPECT_EQ(board[5][5].tile.sprite->GetDrawSpec().color, PG50::TColor(1, 0, 0, 1));
}

TEST_F(EarthquakeTest, StrikingAnExtraItemCollectsTheOthers) {
    Level(board_test::FullTable(), Repeat(kItems));
    board[5][5].item.type = veltrana::IT_EXTRA;
    // This cell and the next lie outside the block of columns and rows 4 to 6, so they can change
    // only by being collected.
    board[12][2].item.type = veltrana::IT_EXTRA;
    board[3][9].item.type = veltrana::IT_EXTRA;
    Fire(WTYPE(veltrana::EARTHQUAKE), boardPos{5, 5});
    ASSERT_GT(RunToEnd(), 0);
    // The others are listed row by row, so (12, 2) comes before (3, 9) despite its higher column.
    // The struck cell is not listed, and (0, 0) marks an unused entry.
    EXPECT_EQ(weapons().extraItemPos[0], (boardPos{12, 2}));
    EXPECT_EQ(weapons().extraItemPos[1], (boardPos{3, 9}));
    EXPECT_EQ(weapons().extraItemPos[2], (boardPos{0, 0}));
    for (const boardPos p : {boardPos{5, 5}, boardPos{12, 2}, boardPos{3, 9}})
        EXPECT_NE(board[p.col][p.row].item.type.raw(), veltrana::IT_EXTRA);
}

TEST_F(EarthquakeTest, WithoutItemStylesTheOldItemsComeBack) {
    Level(board_test::FullTable(), Repeat(kItems));
    // Keeps the clock and the tile pictures but hands over no item styles, so no new items can be
    // made.
    weapons().setClock(clock, game->tileImageSet(), {});
    harness->ClearDebug();
    Fire(WTYPE(veltrana::EARTHQUAKE), boardPos{5, 5});
    EXPECT_EQ(Logged("!E! Earthquake::initAndStart: itemRefs or tileRef not loaded!"), 1u);
    ASSERT_GT(RunToEnd(), 0);
    // Row 5 crosses the block in columns 4 to 6, whose items 4, 1 and 2 must be there again.
    EXPECT_EQ(Items()[4], std::string(kItems));
    EXPECT_FLOAT_EQ(board[5][5].item.sprite->GetDrawSpec().alpha, 1.0f);
}

}  // namespace
}  // namespace powerup_test
