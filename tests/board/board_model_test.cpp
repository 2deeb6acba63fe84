// The board table: enums and their range messages, cell tests, the cell/screen mapping, tile alpha, tile
// hits with their lock sounds, and the table dump.
#include <gtest/gtest.h>

#include "board_fixture.h"

using namespace veltrana;
using board_test::BoardTest;

namespace {

// One row per board enum. The function pointer hides the enum's type, so a single test body serves
// them, and name is both the prefix expected in the log message and the name of the test case.
struct rangeCase {
    const char* name;
    int max;
    bool (*set)(int value, int& after);   // sets a value on an enum holding 1; after = what it holds then
};

// Gives each enum type a plain function that fits rangeCase::set. The enum starts at 1, so a
// refused value shows up as after == 1: setOn<IFLAG>(8, after) returns false and leaves after at
// 1.
template <typename E>
bool setOn(int value, int& after) {
    E e(1);
    const bool ok = e.set(value);
    after = e.raw();
    return ok;
}

class EnumRangeTest : public BoardTest, public ::testing::WithParamInterface<rangeCase> {};

TEST_P(EnumRangeTest, RefusesValuesOutsideItsRangeAndSaysSo) {
    const rangeCase& c = GetParam();
    int after = -1;
    EXPECT_TRUE(c.set(c.max, after));
    EXPECT_EQ(after, c.max);
    for (int bad : {c.max + 1, -1}) {
        // Drops the lines of the previous value, so the count of 1 below belongs to this one.
        harness->ClearDebug();
        EXPECT_FALSE(c.set(bad, after));
        EXPECT_EQ(after, 1) << "the old value stays";
        EXPECT_EQ(LoggedLines(PG50::str::getFormatted("!E! %s: Value out of Bounds: %d", c.name, bad).std_str()), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(BoardEnums, EnumRangeTest,
                         ::testing::Values(rangeCase{"ITYPE", 8, setOn<ITYPE>}, rangeCase{"IFLAG", 7, setOn<IFLAG>},
                                           rangeCase{"TTYPE", 6, setOn<TTYPE>}, rangeCase{"TCALLER", 3, setOn<TCALLER>},
                                           rangeCase{"MATCH_TYPE", 3, setOn<MATCH_TYPE>}, rangeCase{"ID", 5, setOn<ID>}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardCells, InsideBoardCountsTheRightAndBottomFrame) {
    // The accepted range is columns 1 to 21 and rows 1 to 11: the frame on the right and below
    // counts, column 0 and row 0 do not. The playfield itself ends at column 20 and row 10.
    struct {
        int col, row;
        bool inside;
    } cases[] = {{21, 11, true}, {0, 5, false}, {5, 0, false}, {1, 1, true}, {20, 10, true}, {22, 5, false}, {5, 12, false}};
    for (const auto& c : cases) EXPECT_EQ(isInsideBoard(c.col, c.row), c.inside) << c.col << "," << c.row;
}

TEST(BoardCells, ScreenPointsMapToCellsByIntegerDivision) {
    // Squares are 40 pixels wide and the first starts at (72, 110), so x = 500 gives (500 - 72) /
    // 40 = 10 and y = 300 gives (300 - 110) / 40 = 4. The division truncates toward zero, which is
    // why x = 71, one pixel left of the table, still gives column 0.
    struct {
        float x, y;
        int col, row;
    } cases[] = {{71, 110, 0, 0}, {72, 110, 0, 0}, {111, 149, 0, 0}, {112, 150, 1, 1}, {500, 300, 10, 4}, {931, 569, 21, 11}};
    for (const auto& c : cases) {
        const boardPos cell = cellAtPoint(c.x, c.y);
        EXPECT_EQ(cell.col, c.col) << c.x;
        EXPECT_EQ(cell.row, c.row) << c.y;
    }
}

TEST(BoardCells, MatchTypesTakeTheirLengths) {
    EXPECT_TRUE(runFitsMatchType(MT_MATCH3, 3));
    EXPECT_FALSE(runFitsMatchType(MT_MATCH3, 4));
    EXPECT_TRUE(runFitsMatchType(MT_MATCH4, 4));
    EXPECT_FALSE(runFitsMatchType(MT_MATCH4, 5));
    for (int n : {5, 6, 9}) EXPECT_TRUE(runFitsMatchType(MT_MATCH5P, n));
    EXPECT_FALSE(runFitsMatchType(MT_MATCH5P, 4));
    EXPECT_FALSE(runFitsMatchType(MT_NONE, 3));
}

TEST_F(BoardTest, EveryCellGetsTheCentreOfItsSquare) {
    resetBoard();
    // A centre is the corner of the square plus half of 40, so (0, 0) has (72 + 20, 110 + 20), and
    // (3, 7) has 3 * 40 + 92 = 212 and 7 * 40 + 130 = 410.
    EXPECT_EQ(board[0][0].pos, PG50::TVec2(92, 130));
    EXPECT_EQ(board[21][11].pos, PG50::TVec2(21 * 40 + 92, 11 * 40 + 130));
    EXPECT_EQ(board[3][7].pos, PG50::TVec2(212, 410));
    // The mapping and the centres agree: a cell's centre lies in that cell.
    const boardPos back = cellAtPoint(board[3][7].pos.x, board[3][7].pos.y);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(back, (boardPos{3, 7}));
}

TEST_F(BoardTest, ClearedTilesAreSeeThroughAndOthersOpaque) {
    auto table = board_test::FullTable('0');
    // table[0] is row 1 and its first character is column 1. The digits are the tile types from
    // simple (1) through double, triple and opened lock to closed lock (5); simple is the cleared
    // state that is drawn at 0.65.
    table[0] = "12345000000000000000";
    ASSERT_TRUE(LoadLevel(table));
    EXPECT_FLOAT_EQ(board[1][1].tile.sprite->GetDrawSpec().alpha, 0.65f);
    for (int col = 2; col <= 5; ++col) EXPECT_FLOAT_EQ(board[col][1].tile.sprite->GetDrawSpec().alpha, 1.0f) << col;
    EXPECT_FLOAT_EQ(board[0][1].tile.sprite->GetDrawSpec().alpha, 1.0f) << "border pieces";
}

TEST_F(BoardTest, CellTestsFollowTilesItemsAndLocks) {
    auto table = board_test::FullTable('0');
    table[0] = "12500000000000000000";
    ASSERT_TRUE(LoadLevel(table));
    auto items = std::vector<std::string>(10, std::string(20, '.'));
    items[0] = "12..................";
    items[0][2] = '3';
    SetItems(items);
    EXPECT_TRUE(tileHoldsItems(1, 1));
    EXPECT_FALSE(tileHoldsItems(3, 1)) << "lock";
    EXPECT_FALSE(tileHoldsItems(4, 1)) << "border piece";
    EXPECT_TRUE(canMoveItem(1, 1));
    EXPECT_FALSE(canMoveItem(3, 1)) << "a locked item";
    EXPECT_FALSE(canMoveItem(1, 2)) << "no item";
    EXPECT_FALSE(canMoveItem(0, 1)) << "left frame";
}

TEST_F(BoardTest, ALockTakesFourHitsAndFreesItsItemOnTheSecond) {
    auto table = board_test::FullTable('0');
    table[0] = "51000000000000000000";
    ASSERT_TRUE(LoadLevel(table));
    EXPECT_EQ(game->levelRun().remainingTiles, 4);
    SetItems({"11..................", "....................", "....................", "....................",
              "....................", "....................", "....................", "....................",
              "....................", "...................."});
    ASSERT_EQ(board[1][1].item.flag.get(), IF_LOCKED);
    // One row per hit, in order. The first hit opens the lock but keeps the item, so hitTile
    // returns false; the second removes the lock and the item goes to rest. The fifth falls on a
    // tile that is already simple: nothing changes and the hit still returns true.
    struct {
        bool removable;
        int tileAfter;
        int flagAfter;
        const char* picture;
    } hits[] = {{false, TT_LOCK_OPENED, IF_LOCKED, "pics/CSEMPE3_PIROS_LAKAT_OPEN.png"},
                {true, TT_TRIPLE, IF_IDLE, "pics/CSEMPE3_PIROS.png"},
                {true, TT_DOUBLE, IF_IDLE, "pics/Sarga_Csempe.jpg"},
                {true, TT_SIMPLE, IF_IDLE, "pics/KEK_CSEMPE.jpg"},
                {true, TT_SIMPLE, IF_IDLE, "pics/KEK_CSEMPE.jpg"}};
    int remaining = 4;
    for (const auto& hit : hits) {
        EXPECT_EQ(game->hitTile(1, 1), hit.removable);
        if (remaining > 0) --remaining;
        EXPECT_EQ(game->levelRun().remainingTiles, remaining);
        EXPECT_EQ(board[1][1].tile.type.raw(), hit.tileAfter);
        EXPECT_EQ(board[1][1].item.flag.raw(), hit.flagAfter);
        EXPECT_EQ(board[1][1].tile.sprite->GetTexture()->GetName(), PG50::str(hit.picture));
    }
    EXPECT_FLOAT_EQ(board[1][1].tile.sprite->GetDrawSpec().alpha, 0.65f);
    EXPECT_TRUE(game->hitTile(2, 1)) << "a cleared tile is not worn further";
    EXPECT_EQ(game->levelRun().remainingTiles, 0);
}

TEST_F(BoardTest, LocksOpenedAtOneClockValueClickOnce) {
    // Columns 1 and 2 are closed locks, columns 3 and 4 opened ones. A hit on a closed lock
    // clicks, a hit on an opened one plays the disappearing sound, and both tiles of a pair are
    // struck at the same clock value.
    auto table = board_test::FullTable('0');
    table[0] = "55440000000000000000";
    ASSERT_TRUE(LoadLevel(table));
    game->hitTile(1, 1);
    game->hitTile(2, 1);
    EXPECT_EQ(Played("lock_click.ogg"), 1u);
    game->hitTile(3, 1);
    game->hitTile(4, 1);
    EXPECT_EQ(Played("lock_disappear.ogg"), 1u);
    // The next value of the clock may click again; the same value stays quiet.
    game->setRemainingForTest(89984);
    // These two were opened by the first hits, so now they disappear: that sound goes from one to
    // two, not to three, and the click count stays.
    game->hitTile(1, 1);
    game->hitTile(2, 1);
    EXPECT_EQ(Played("lock_disappear.ogg"), 2u);
    EXPECT_EQ(Played("lock_click.ogg"), 1u);
}

TEST_F(BoardTest, ConsistentTablesAreDumpedWithoutAnError) {
    auto table = board_test::FullTable('0');
    table[0] = "15000000000000000000";
    ASSERT_TRUE(LoadLevel(table));
    auto items = std::vector<std::string>(10, std::string(20, '.'));
    items[0] = "34..................";
    SetItems(items);
    harness->ClearDebug();
    dumpTables();
    const auto& lines = harness->DebugLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("[TILE TYPES]\n", 0), 0u);
    EXPECT_EQ(lines[1].rfind("[ITEM TYPES]\n", 0), 0u);
    EXPECT_EQ(lines[2].rfind("[ITEM FLAGS]\n", 0), 0u);
    // Row 0 is the border above, row 1 the two tiles between two border pieces.
    EXPECT_NE(lines[0].find("\n6156000000000000000000\n"), std::string::npos) << lines[0];
    // The line breaks at both ends pin a whole row. Item 3 is in column 1 and item 4 on the lock
    // in column 2, whose flag 7 in the next table is IF_LOCKED.
    EXPECT_NE(lines[1].find("\n0340000000000000000000\n"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\n0070000000000000000000\n"), std::string::npos) << lines[2];
    // 12 rows of 22 values each, a line break after every row.
    EXPECT_EQ(lines[1].size(), std::string("[ITEM TYPES]\n").size() + 12 * 23);
}

TEST_F(BoardTest, DumpMarksAMissingLockAndAWrongPicture) {
    auto table = board_test::FullTable('0');
    table[0] = "15200000000000000000";
    board_test::levelParts parts;
    // Double tiles get the picture that the default sections give to triple ones, so column 3
    // holds a type 2 tile with the wrong picture for the dump to find.
    parts.tileImages = "[TileImages]\r\nsimple=\"pics/KEK_CSEMPE.jpg\"\r\ndouble=\"pics/CSEMPE3_PIROS.png\"\r\n"
                       "lock_closed=\"pics/CSEMPE3_PIROS_LAKAT_CLOSE.png\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(table, parts));
    auto items = std::vector<std::string>(10, std::string(20, '.'));
    items[0] = "343.................";
    SetItems(items);
    board[2][1].item.flag = IF_IDLE;   // the lock lost its hold on the item
    harness->ClearDebug();
    dumpTables();
    const std::string error = "!E! Inconsistency in the table: ! means an item lock is missing, * means tile type problem.";
    EXPECT_EQ(LoggedLines(error), 2u) << "logged and traced";
    const auto& lines = harness->DebugLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], error);
    // A mark follows the digit of its cell: 5! is the lock in column 2 whose item is not locked,
    // 2* the double tile in column 3. After the border piece in column 4, 17 empty cells fill the
    // row of 22.
    EXPECT_NE(lines[2].find("\n615!2*6" + std::string(17, '0') + "\n"), std::string::npos) << lines[2];
    EXPECT_NE(lines[4].find("\n000!0*" + std::string(18, '0') + "\n"), std::string::npos) << lines[4];
}

}  // namespace
