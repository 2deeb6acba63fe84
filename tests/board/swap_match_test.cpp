// Swaps and runs: a swap that makes runs, one that travels back, locked items in runs, L shapes, the sweep
// after a power-up, and filling a new board without runs.
#include <gtest/gtest.h>

#include "board_fixture.h"

using namespace veltrana;
using board_test::BoardTest;
using board_test::FullTable;
using board_test::levelParts;

namespace {

// A table whose tiles are the given block at the top left: `rows` rows of `cols` simple tiles.
std::vector<std::string> BlockTable(int cols, int rows, char tile = '1') {
    // Text rows and characters count from 0 and board cells from 1, so table[r][c] describes
    // board[c + 1][r + 1]. Keep cols within the length of a row: replace would lengthen the row
    // instead of failing.
    std::vector<std::string> table = FullTable('0');
    for (int r = 0; r < rows; ++r) table[r].replace(0, cols, std::string(cols, tile));
    return table;
}

// Item rows for SetItems: the given rows at the top left, nothing elsewhere.
std::vector<std::string> BlockItems(const std::vector<std::string>& rows) {
    // A dot stands for a cell without an item. Each given row overwrites only as many characters
    // as it has, so rows may be shorter than the board and of different lengths.
    std::vector<std::string> items(10, std::string(20, '.'));
    for (size_t r = 0; r < rows.size(); ++r) items[r].replace(0, rows[r].size(), rows[r]);
    return items;
}

// Starts each test on a 6 x 3 block that has no run yet. The tests start a swap, move it on with
// Steps and look at the cells between steps, so the number of steps is part of what they check.
class SwapTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(LoadLevel(BlockTable(6, 3)));
        // Swapping (3, 2) with (4, 2) makes a run of 2s in column 3 and a run of 1s in column 4.
        SetItems(BlockItems({"342134", "431243", "342134"}));
        harness->ClearDebug();
    }
    // Nine steps take a swap across one cell: at 4.8 pixels a step, eight make 38.4 pixels and
    // nine make 43.2. Changing the swap speed or the cell size means changing the step counts in
    // these tests.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
};

// Before the swap column 3 reads 2 1 2 and column 4 reads 1 2 1. Exchanging the middle items gives
// 2 2 2 and 1 1 1, so both ends of the swap finish a run at once.
TEST_F(SwapTest, ASwapWithRunsAtBothCellsRemovesBothAndDoesNotFail) {
    ASSERT_TRUE(game->startSwap(boardPos{3, 2}, boardPos{4, 2}));
    EXPECT_EQ(Played("swap.ogg"), 1u);
    EXPECT_EQ(board[3][2].item.flag.get(), IF_SWAPPING);
    EXPECT_EQ(board[4][2].item.flag.get(), IF_SWAPPING);
    Steps(8);
    EXPECT_TRUE(game->animations().swapData.active) << "eight steps of 4.8 pixels are not yet a cell";
    Steps(1);
    EXPECT_FALSE(game->animations().swapData.active);
    // The ninth step ends the swap and already marks both runs, so the six items must be fading
    // here without a further step.
    for (int col : {3, 4})
        for (int row = 1; row <= 3; ++row) EXPECT_TRUE(isFadingOutFlag(board[col][row].item.flag.raw())) << col << "," << row;
    EXPECT_EQ(game->levelRun().stats.itemsMatch3, 2);
    EXPECT_EQ(Played("bad_match_01.ogg"), 0u);
    EXPECT_EQ(Played("match3.ogg"), 1u) << "two runs in one step, one sound";
    ASSERT_GE(RunUntilIdle(), 0);
    const std::vector<std::string> items = Items();
    // Once the board rests, the six removed items must have been replaced: a dot in the first six
    // characters of a row would be a hole.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(items[row].substr(0, 6).find('.'), std::string::npos) << items[row];
    // The streamed ErrorLines()[0] is evaluated only when the expectation fails, and then there is
    // at least one line, so the index is valid.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
}

// After the exchange column 1 reads 4 4 3 and column 2 reads 3 3 4: two alike at most, so no run.
// The first nine steps bring the items across and the next nine bring them back.
TEST_F(SwapTest, ASwapWithoutARunTravelsBack) {
    // The sprites are kept because items change cells during the swap. Comparing sprites shows
    // which item a cell holds, even while both have the same flag.
    const PG50::TSpriteRef left = board[1][1].item.sprite, right = board[2][1].item.sprite;
    ASSERT_TRUE(game->startSwap(boardPos{2, 1}, boardPos{1, 1}));
    EXPECT_EQ(game->animations().swapData.item1, (boardPos{2, 1})) << "the right-hand cell";
    Steps(4);
    EXPECT_LT(right->GetDrawSpec().GetPosition().x, board[2][1].pos.x) << "the right item moves left";
    EXPECT_GT(left->GetDrawSpec().GetPosition().x, board[1][1].pos.x);
    Steps(5);
    EXPECT_TRUE(game->animations().swapData.swapBackHappens);
    // The items really are exchanged in the board while they travel back, so board[1][1] holds the
    // right item for now. Code that reads the board in this phase sees the exchanged state.
    EXPECT_EQ(board[1][1].item.sprite, right) << "exchanged for the way back";
    EXPECT_EQ(board[1][1].item.flag.get(), IF_SWAPPING);
    EXPECT_EQ(Played("bad_match_01.ogg"), 1u);
    Steps(9);
    EXPECT_FALSE(game->animations().swapData.active);
    EXPECT_EQ(board[1][1].item.sprite, left);
    EXPECT_EQ(board[2][1].item.sprite, right);
    EXPECT_EQ(board[1][1].item.type.raw(), 3);
    EXPECT_EQ(board[2][1].item.type.raw(), 4);
    // Type, flag, sprite and exact position must all be back at their start. An item left a
    // fraction of a step away from its cell would fail the position checks.
    EXPECT_EQ(board[1][1].item.flag.get(), IF_IDLE);
    EXPECT_EQ(board[2][1].item.flag.get(), IF_IDLE);
    EXPECT_EQ(left->GetDrawSpec().GetPosition(), board[1][1].pos);
    EXPECT_EQ(right->GetDrawSpec().GetPosition(), board[2][1].pos);
    EXPECT_EQ(Played("bad_match_01.ogg"), 1u) << "the way back does not fail again";
    EXPECT_FALSE(game->boardAnimsActive());
}

// The upper cell is passed first, yet item1 is the lower one: the swap orders its two cells itself
// and does not depend on the order of the arguments. Screen y grows downwards, so moving up means
// a smaller y.
TEST_F(SwapTest, AVerticalSwapMovesTheLowerItemUp) {
    const PG50::TSpriteRef lower = board[1][2].item.sprite;
    ASSERT_TRUE(game->startSwap(boardPos{1, 1}, boardPos{1, 2}));
    EXPECT_TRUE(game->animations().swapData.upDownSwap);
    EXPECT_EQ(game->animations().swapData.item1, (boardPos{1, 2}));
    Steps(3);
    EXPECT_LT(lower->GetDrawSpec().GetPosition().y, board[1][2].pos.y);
    EXPECT_EQ(lower->GetDrawSpec().GetPosition().x, board[1][2].pos.x);
}

// The swap of a cell with itself is refused before anything starts. The third call names two cells
// that the running swap does not use, which shows that only one swap runs at a time. A refused
// call plays no sound and leaves the flags alone.
TEST_F(SwapTest, ASecondSwapOrASwapWithItselfIsRefused) {
    EXPECT_FALSE(game->startSwap(boardPos{1, 1}, boardPos{1, 1}));
    ASSERT_TRUE(game->startSwap(boardPos{1, 1}, boardPos{2, 1}));
    EXPECT_FALSE(game->startSwap(boardPos{3, 3}, boardPos{4, 3}));
    EXPECT_EQ(Played("swap.ogg"), 1u);
    EXPECT_EQ(board[3][3].item.flag.get(), IF_IDLE);
}

// The '5' in the first table row puts a lock on (2, 1). Swapping (3, 1) with (3, 2) turns row 1
// from 1 1 2 into 1 1 1, with the locked item in the middle.
TEST_F(BoardTest, ALockedItemTakesPartInARunAndStaysWhileItsLockHolds) {
    std::vector<std::string> table = BlockTable(3, 2);
    table[0] = std::string("151") + std::string(17, '0');
    ASSERT_TRUE(LoadLevel(table));
    SetItems(BlockItems({"112", "341"}));
    ASSERT_EQ(board[2][1].item.flag.get(), IF_LOCKED);
    const int tiles = game->levelRun().remainingTiles;
    ASSERT_TRUE(game->startSwap(boardPos{3, 1}, boardPos{3, 2}));
    for (int i = 0; i < 9; ++i) Step();
    // The run opens the lock but does not free the item: its neighbours fade while it keeps
    // IF_LOCKED, also after the board has come to rest.
    EXPECT_EQ(board[2][1].tile.type.get(), TT_LOCK_OPENED);
    EXPECT_EQ(board[2][1].item.flag.get(), IF_LOCKED);
    EXPECT_EQ(game->levelRun().remainingTiles, tiles - 1);
    EXPECT_TRUE(isFadingOutFlag(board[1][1].item.flag.raw()));
    EXPECT_TRUE(isFadingOutFlag(board[3][1].item.flag.raw()));
    EXPECT_EQ(game->levelRun().stats.itemsMatch3, 1);
    EXPECT_EQ(Played("lock_click.ogg"), 1u);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(board[2][1].item.type.raw(), 1) << "the locked item is still there";
    EXPECT_EQ(board[2][1].item.flag.get(), IF_LOCKED);
}

TEST_F(BoardTest, AnLShapeIsTwoRunsOfThreeAndFiveItems) {
    ASSERT_TRUE(LoadLevel(BlockTable(5, 4)));
    // Swapping (1, 3) with (2, 3) puts a 1 at the corner of a row and a column of 1s.
    SetItems(BlockItems({"31434", "41343", "12114", "34232"}));
    ASSERT_TRUE(game->startSwap(boardPos{1, 3}, boardPos{2, 3}));
    for (int i = 0; i < 9; ++i) Step();
    int fading = 0;
    for (int col = 1; col <= 5; ++col)
        for (int row = 1; row <= 4; ++row) fading += isFadingOutFlag(board[col][row].item.flag.raw());
    // The swap turns row 3 into 2 1 1 1 4 and column 2 into 1 1 1 over rows 1 to 3. They share (2,
    // 3), so 3 + 3 - 1 = 5 items fade.
    EXPECT_EQ(fading, 5);
    EXPECT_EQ(game->animations().fadeOutData.size(), 5u) << "the corner is queued once";
    EXPECT_EQ(game->levelRun().stats.itemsMatch3, 2);
    // The statistics and earnings count per run, not per item: the corner counts in both, which
    // gives 6 items and 9 food for each run.
    EXPECT_EQ(game->levelRun().stats.allItems, 6);
    EXPECT_EQ(game->levelRun().earnings.food, 9 + 9);
    EXPECT_EQ(game->matchGraphics().getPieces().size(), 2u * 4u) << "two graphics of label, plus, digit and glow";
    // The column's items above the row were set falling by the row's run, then taken by the column's run;
    // the board still comes to rest.
    ASSERT_GE(RunUntilIdle(), 0);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(Items()[row - 1].substr(0, 5).find('.'), std::string::npos);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
}

// No swap is started here; sweepBoard alone must find the runs. The two runs in row 2 touch, so
// the search has to go on right after the first one ends.
TEST_F(BoardTest, TheSweepRemovesEveryRunAPowerUpLeftBehind) {
    ASSERT_TRUE(LoadLevel(BlockTable(7, 4)));
    // Row 2 reads A A A B B B; column 7 holds a run of three 4s.
    SetItems(BlockItems({"3434134", "1112224", "3434314", "4343432"}));
    game->sweepBoard();
    for (int col = 1; col <= 6; ++col) EXPECT_TRUE(isFadingOutFlag(board[col][2].item.flag.raw())) << col;
    for (int row = 1; row <= 3; ++row) EXPECT_TRUE(isFadingOutFlag(board[7][row].item.flag.raw())) << row;
    // The item below the column's run is a 2 and has nothing removed beneath it, so it neither
    // fades nor falls.
    EXPECT_EQ(board[7][4].item.flag.get(), IF_IDLE);
    EXPECT_EQ(game->levelRun().stats.itemsMatch3, 3);
    EXPECT_EQ(game->levelRun().earnings.food, 9);
    EXPECT_EQ(game->levelRun().earnings.money, 3 * 2 * 3);
    EXPECT_EQ(game->levelRun().earnings.wood, 9);
    ASSERT_GE(RunUntilIdle(), 0);
}

TEST_F(BoardTest, AFilledBoardHasNoRunAndAnItemOnEveryTile) {
    // The table is full except for gaps in two rows, and it holds a lock in row 4, so the fill
    // meets board edges, holes and a locked cell.
    std::vector<std::string> table = FullTable('2');
    table[3] = "22225222220002224222";
    table[7] = "00022222222222222200";
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) {
        // Each seed needs a cleared board and a new game, otherwise items of the previous seed
        // would still be there.
        resetBoard();
        game = std::make_unique<TGame>();
        ASSERT_TRUE(LoadLevel(table));
        // Seeding comes after loading, so the fill starts at the first draw of the seed whatever
        // loading may have drawn.
        harness->Platform().GetRandom().Seed(seed);
        game->fillBoard();
        for (int col = 0; col < kBoardCols; ++col) {
            for (int row = 0; row < kBoardRows; ++row) {
                const boardCell& cell = board[col][row];
                if (!hasTileAt(col, row)) {
                    EXPECT_EQ(cell.item.type.get(), IT_NONE) << col << "," << row;
                    continue;
                }
                ASSERT_NE(cell.item.type.get(), IT_NONE) << col << "," << row;
                EXPECT_FALSE(game->checkMatchesAt(col, row, false)) << "seed " << seed << " at " << col << "," << row;
                EXPECT_EQ(cell.item.flag.get(), isLockTile(cell.tile.type.raw()) ? IF_LOCKED : IF_IDLE);
                // Filled items start fully transparent but already at the place of their cell.
                EXPECT_FLOAT_EQ(cell.item.sprite->GetDrawSpec().alpha, 0.0f);
                EXPECT_EQ(cell.item.sprite->GetDrawSpec().GetPosition(), cell.pos);
                // Types count from 1 and the style list from 0, hence the - 1.
                EXPECT_EQ(cell.item.sprite->GetTexture(), game->itemStyleList()[cell.item.type.raw() - 1].itemImageNormal);
            }
        }
    }
}

TEST_F(BoardTest, FillingDrawsTheStyleFromTheLowByteOfTheGeneratorAsASignedNumber) {
    // The shared fixture is cut at its last '#', the end mark, so that a fifth style can be added
    // before a new end mark.
    harness->WriteDataFile("levels/items_five",
                           board_test::FixtureFile("items_basic").substr(0, board_test::FixtureFile("items_basic").rfind('#')) +
                               "itemType=\"OTHER\"\r\nitemImageNormal=\"pics/i/drop\"\r\n$\r\n#\r\n");
    levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/items_five\"\r\n#\r\n";
    std::vector<std::string> table = FullTable('0');
    table[0][0] = '1';   // one tile: nothing next to it can make a run
    // The first draw of each seed (xoshiro128** through splitmix64) and the style it picks: its low byte as a
    // signed number, taken as unsigned 32 bits, modulo the five styles; the type is the style's number + 1.
    struct {
        uint64_t seed;
        uint32_t lowByte;
        int type;
    } cases[] = {
        {4, 0xb4, 1},   // -76 -> 4294967220 % 5 = 0
        {1, 0xba, 2},   // -70 -> 4294967226 % 5 = 1
        {5, 0x2f, 3},   // 47 % 5 = 2
        {15, 0x62, 4},  // 98 % 5 = 3
        {2, 0x4a, 5},   // 74 % 5 = 4
        {10, 0xbd, 5},  // -67 -> 4294967229 % 5 = 4
    };
    // The conversion to unsigned comes before the modulo: -76 % 5 is -1 in C++, which is no index,
    // while 4294967220 % 5 is 0 and picks type 1.
    for (const auto& c : cases) {
        // Checking the generator first keeps a change in its sequence from looking like a fault in
        // the choice of style.
        ASSERT_EQ(PG50::TRandom(c.seed).Next() & 0xFF, c.lowByte) << "the generator of seed " << c.seed;
        resetBoard();
        game = std::make_unique<TGame>();
        ASSERT_TRUE(LoadLevel(table, parts));
        ASSERT_EQ(game->itemStyleList().size(), 5u);
        harness->Platform().GetRandom().Seed(c.seed);
        game->fillBoard();
        EXPECT_EQ(board[1][1].item.type.raw(), c.type) << "seed " << c.seed;
    }
}

// Four tiles in a row and a single style make a run unavoidable. The fill must give up looking for
// another style, place the item anyway and log the shortage once for the whole board, not once per
// cell.
TEST_F(BoardTest, OneItemTypeCannotAvoidRunsAndTheFillStillEnds) {
    harness->WriteDataFile("levels/items_one", "itemType=\"FOOD\"\r\n[Level1]\r\nitemImageNormal=\"pics/i/food1\"\r\n$\r\n#\r\n");
    levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/items_one\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(BlockTable(4, 1), parts));
    game->fillBoard();
    EXPECT_EQ(Items()[0].substr(0, 5), "1111.");
    EXPECT_EQ(LoggedLines("!E! Game::fillBoard: 1 item styles are too few to fill the board without runs"), 1u);
}

// The item style section names no item file, so the style list stays empty. Loading still
// succeeds; the fill logs one error and places nothing.
TEST_F(BoardTest, FillingWithoutItemStylesLeavesTheBoardEmpty) {
    levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(BlockTable(4, 1), parts));
    game->fillBoard();
    EXPECT_EQ(Items()[0].substr(0, 4), "....");
    EXPECT_EQ(LoggedLines("!E! Game::fillBoard: the level has no item styles"), 1u);
}

}  // namespace
