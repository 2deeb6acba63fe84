// Fall, fade-out and fade-in: refilling after a run, items carried past a lock and past a hole, landing
// sounds, runs formed on landing, fade-ins that wait, and the lists' answers to inconsistent cells.
#include <gtest/gtest.h>

#include "board_fixture.h"

using namespace veltrana;
using board_test::BoardTest;
using board_test::FullTable;

namespace {

// A checkerboard-like fill without runs: neighbours in a row differ, a column alternates two types.
char Pattern(int col, int row) { return static_cast<char>('1' + (col + 2 * row) % 4); }

// Rows and columns count from 1, the strings from 0. Row 1 starts 4123 and row 2 starts 2341, so
// no three equal items meet, and a run that a test plants is the sole one on the board.
std::vector<std::string> PatternItems() {
    std::vector<std::string> rows(10, std::string(20, '.'));
    for (int row = 1; row <= 10; ++row)
        for (int col = 1; col <= 20; ++col) rows[row - 1][col - 1] = Pattern(col, row);
    return rows;
}

// A single column 3 of tiles, top to bottom, and its items; nothing elsewhere.
void ColumnTable(std::vector<std::string>& table, const std::string& tiles) {
    table = FullTable('0');
    // Index 2 is column 3. With "11511" the closed lock lands at (3, 3), and loading turns the
    // empty cells beside the tiles into border pieces.
    for (size_t r = 0; r < tiles.size(); ++r) table[r][2] = tiles[r];
}
std::vector<std::string> ColumnItems(const std::string& items) {
    std::vector<std::string> rows(10, std::string(20, '.'));
    for (size_t r = 0; r < items.size(); ++r) rows[r][2] = items[r];
    return rows;
}

// Takes the item at (col, row) away as a run would, and sets the items above it falling.
void RemoveLikeARun(TGame& game, int col, int row) {
    // Nothing moves here: the calls queue the work and set the flags, which a test can read before
    // the first step plays the animation.
    game.addToFadeOutVector(col, row, false, TC_MATCH);
    game.queueFallAbove(col, row, col, row);
}

TEST_F(BoardTest, ARunInTheMiddleLetsTheItemsAboveFallOneCellAndNewOnesFadeInAtTheTop) {
    ASSERT_TRUE(LoadLevel(FullTable('1')));
    std::vector<std::string> items = PatternItems();
    // The pattern has a 3 in columns 4 and 8 of this row, so the planted run is exactly three
    // long.
    for (int col = 5; col <= 7; ++col) items[4][col - 1] = '1';   // a run of three 1s in row 5
    SetItems(items);
    // The sprites identify the items: equal sprites after the fall prove that the same items moved
    // down, not that new ones of the same type were put there.
    std::vector<PG50::TSpriteRef> above[3];
    for (int c = 0; c < 3; ++c)
        for (int row = 1; row <= 4; ++row) above[c].push_back(board[5 + c][row].item.sprite);

    ASSERT_TRUE(game->checkMatchesAt(6, 5, true));
    ASSERT_GE(RunUntilIdle(), 0);
    // The types that come in at the top depend on the fixture's fixed seed. A second run would
    // raise this count above 3 and move more cells than the checks below expect.
    ASSERT_EQ(game->levelRun().stats.allItems, 3) << "this seed must not cascade";
    for (int c = 0; c < 3; ++c) {
        for (int row = 2; row <= 5; ++row) {
            EXPECT_EQ(board[5 + c][row].item.sprite, above[c][row - 2]) << 5 + c << "," << row;
            EXPECT_EQ(board[5 + c][row].item.type.raw(), Pattern(5 + c, row - 1) - '0');
            EXPECT_EQ(board[5 + c][row].item.sprite->GetDrawSpec().GetPosition(), board[5 + c][row].pos);
        }
        const boardCell& top = board[5 + c][1];
        EXPECT_NE(top.item.type.get(), IT_NONE);
        EXPECT_EQ(top.item.flag.get(), IF_IDLE);
        EXPECT_FLOAT_EQ(top.item.sprite->GetDrawSpec().alpha, 1.0f);
    }
    EXPECT_EQ(Items()[5], PatternItems()[5]) << "nothing below the run moved";
    // The message is built only when the check fails, so ErrorLines()[0] is not read from an empty
    // list.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
}

TEST_F(BoardTest, AnItemIsCarriedPastALock) {
    std::vector<std::string> table;
    ColumnTable(table, "11511");
    ASSERT_TRUE(LoadLevel(table));
    // The item of type 2 rests on the lock in row 3, and row 4 is about to be emptied. It cannot
    // fall through the lock, so it fades out in row 2 and comes back in row 4 as the same sprite;
    // the item of type 1 then follows to row 2.
    SetItems(ColumnItems("12341"));
    const PG50::TSpriteRef carried = board[3][2].item.sprite;
    RemoveLikeARun(*game, 3, 4);
    EXPECT_EQ(board[3][2].item.flag.get(), IF_FALLING) << "nothing to wait for above a lock";
    EXPECT_EQ(board[3][1].item.flag.get(), IF_FALL_INIT);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(board[3][4].item.sprite, carried) << "the same item, below the lock";
    EXPECT_EQ(board[3][4].item.type.raw(), 2);
    EXPECT_EQ(board[3][3].item.type.raw(), 3);
    EXPECT_EQ(board[3][3].item.flag.get(), IF_LOCKED);
    EXPECT_EQ(board[3][2].item.type.raw(), 1) << "the top item has landed on the lock";
    EXPECT_NE(board[3][1].item.type.get(), IT_NONE) << "and a new one came in at the top";
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(board[3][row].item.flag.get(), row == 3 ? IF_LOCKED : IF_IDLE) << row;
        EXPECT_FLOAT_EQ(board[3][row].item.sprite->GetDrawSpec().alpha, 1.0f) << row;
    }
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
}

TEST_F(BoardTest, AnItemIsCarriedPastAHoleAndTheNextOneRestsOnTheHolesBorder) {
    std::vector<std::string> table;
    ColumnTable(table, "11011");
    ASSERT_TRUE(LoadLevel(table));
    ASSERT_EQ(board[3][3].tile.type.get(), TT_BORDER);
    SetItems(ColumnItems("12.34"));
    const PG50::TSpriteRef carried = board[3][2].item.sprite;
    // Emptying row 5 frees one place below the hole: the 3 drops into row 5 and the 2 crosses into
    // row 4. That fills the lower part, so the 1 stops in row 2.
    RemoveLikeARun(*game, 3, 5);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(board[3][5].item.type.raw(), 3);
    EXPECT_EQ(board[3][4].item.sprite, carried);
    EXPECT_EQ(board[3][3].item.type.get(), IT_NONE) << "a hole never holds an item";
    EXPECT_EQ(board[3][2].item.type.raw(), 1) << "the column below is full: it stays above the hole";
    EXPECT_NE(board[3][1].item.type.get(), IT_NONE);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
}

TEST_F(BoardTest, AnItemThatFindsNoRoomBelowAHoleStaysWhereItIs) {
    std::vector<std::string> table;
    ColumnTable(table, "1101");
    ASSERT_TRUE(LoadLevel(table));
    SetItems(ColumnItems("12.3"));
    game->addToFadeOutVector(3, 2, true, TC_FALL);
    // Queuing already picks the target, row 4 below the hole. The step then finds the resting item
    // of type 3 there, so the entry leaves the list and the item keeps its cell and goes back to
    // rest.
    EXPECT_EQ(game->animations().fadeOutData.at(0).futureYPos, 4);
    game->stepFadeOutAnim(TGame::kStepMs);
    EXPECT_EQ(LoggedLines("Game::stepFadeOutAnim: Item will be removed. Place: 3,2"), 1u);
    EXPECT_EQ(board[3][2].item.flag.get(), IF_IDLE);
    EXPECT_EQ(board[3][2].item.type.raw(), 2);
    EXPECT_FALSE(game->animations().fadeOutActive);
}

TEST_F(BoardTest, SeveralItemsLandingInOneStepGiveOneSound) {
    ASSERT_TRUE(LoadLevel(FullTable('1')));
    std::vector<std::string> items = PatternItems();
    for (int col = 5; col <= 7; ++col) items[4][col - 1] = '1';
    SetItems(items);
    ASSERT_TRUE(game->checkMatchesAt(6, 5, true));
    size_t sounds = 0;
    int stepsWithManyLandings = 0;
    for (int step = 0; step < 400 && game->boardAnimsActive(); ++step) {
        int falling = 0;
        for (int col = 1; col <= 20; ++col)
            for (int row = 1; row <= 10; ++row) falling += board[col][row].item.flag.get() == IF_FALLING;
        Step();
        int stillFalling = 0;
        for (int col = 1; col <= 20; ++col)
            for (int row = 1; row <= 10; ++row) stillFalling += board[col][row].item.flag.get() == IF_FALLING;
        const size_t now = Played("item_fall_03.ogg");
        EXPECT_LE(now - sounds, 1u) << "step " << step;
        // The difference is net: an item that starts to fall in the same step hides a landing, so
        // a difference of two means that at least two landed.
        if (falling - stillFalling >= 2) {
            ++stepsWithManyLandings;
            EXPECT_EQ(now - sounds, 1u) << "step " << step;
        }
        sounds = now;
    }
    // Without this the test could pass without having met two landings in one step.
    EXPECT_GE(stepsWithManyLandings, 1);
}

TEST_F(BoardTest, ARunFormedByALandingItemIsRemovedAtOnce) {
    std::vector<std::string> table(10, std::string(20, '0'));
    for (int row = 0; row < 6; ++row) table[row].replace(0, 3, "111");
    ASSERT_TRUE(LoadLevel(table));
    std::vector<std::string> items(10, std::string(20, '.'));
    // Row 5 holds 1 1 and a gap, and the 1 at the end of row 4 is the item that will drop into it.
    const char* rows[] = {"234", "342", "234", "421", "11.", "342"};
    for (int row = 0; row < 6; ++row) items[row].replace(0, 3, rows[row]);
    SetItems(items);
    game->queueFallAbove(3, 5, 3, 5);   // the cell (3, 5) was emptied
    EXPECT_EQ(board[3][4].item.flag.get(), IF_FALLING);
    int steps = 0;
    // The counter counts runs, not items, so one run of three makes it 1. The loop stops right
    // after that step, before the fade-out ends, so the flags below can still be read.
    while (game->levelRun().stats.itemsMatch3 == 0 && steps < 100) {
        Step();
        ++steps;
    }
    ASSERT_EQ(game->levelRun().stats.itemsMatch3, 1) << "the landing item completes 1 1 1 in row 5";
    for (int col = 1; col <= 3; ++col) EXPECT_TRUE(isFadingOutFlag(board[col][5].item.flag.raw())) << col;
    EXPECT_TRUE(isFallingFlag(board[1][4].item.flag.raw())) << "the items above the run start to fall";
    EXPECT_TRUE(isFallingFlag(board[2][4].item.flag.raw()));
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
}

TEST_F(BoardTest, AFadeInWaitsWhileItsCellIsTaken) {
    ASSERT_TRUE(LoadLevel(FullTable('1')));
    SetItems(PatternItems());
    board[3][1].item.flag = IF_FALLING;   // still on its way out of the top cell
    fadeData element;
    element.place = boardPos{3, 1};
    element.caller = TC_MATCH;   // a new item for the column's top cell
    game->addToFadeInList(element);
    ASSERT_EQ(game->animations().fadeInData.size(), 1u);
    ASSERT_EQ(game->animations().fadeInData[0].place, (boardPos{3, 1}));
    const PG50::TSpriteRef occupant = board[3][1].item.sprite;
    game->stepFadeInAnim(TGame::kStepMs);
    EXPECT_FALSE(game->animations().fadeInData.at(0).fadeStarted);
    EXPECT_EQ(board[3][1].item.sprite, occupant);
    board[3][1].item = itemData();
    game->stepFadeInAnim(TGame::kStepMs);
    ASSERT_EQ(game->animations().fadeInData.size(), 1u);
    EXPECT_TRUE(game->animations().fadeInData[0].fadeStarted);
    EXPECT_EQ(board[3][1].item.flag.get(), IF_FADING_IN);
    // The step that starts the fade puts the new item in place at alpha 0, so it does not brighten
    // yet.
    EXPECT_FLOAT_EQ(board[3][1].item.sprite->GetDrawSpec().alpha, 0.0f);
    EXPECT_NE(board[3][1].item.type.get(), IT_NONE);
}

TEST_F(BoardTest, ItemsFadeAtTheirSpeedAndFallWithAcceleration) {
    std::vector<std::string> table;
    ColumnTable(table, "111");
    ASSERT_TRUE(LoadLevel(table));
    SetItems(ColumnItems("1.2"));
    game->addToFadeOutVector(3, 3, false, TC_FADEIN);   // no target row: refused when stepped
    game->stepFadeOutAnim(TGame::kStepMs);
    EXPECT_EQ(LoggedLines("!E! Game::stepFadeOutAnim: One of the callers were not set properly!"), 1u);
    board[3][3].item.flag = IF_IDLE;

    game->addToFallList(3, 1);
    ASSERT_EQ(board[3][1].item.flag.get(), IF_FALLING);
    const PG50::TSpriteRef sprite = board[3][1].item.sprite;
    game->stepFallAnim(TGame::kStepMs);
    EXPECT_FLOAT_EQ(game->animations().falldata.at(0).speed, 16 * 0.06f);
    EXPECT_FLOAT_EQ(sprite->GetDrawSpec().GetPosition().y, board[3][1].pos.y + 16 * 0.06f);
    game->stepFallAnim(TGame::kStepMs);
    // The speed grows by 0.06 per millisecond and the item moves by the new speed: 0.96 in the
    // first step of 16, then 1.92 more, which is 2.88 in total or three times the first move.
    EXPECT_FLOAT_EQ(sprite->GetDrawSpec().GetPosition().y, board[3][1].pos.y + 3 * 16 * 0.06f);

    game->addToFadeOutVector(3, 3, false, TC_MATCH);
    game->stepFadeOutAnim(TGame::kStepMs);
    EXPECT_EQ(board[3][3].item.flag.get(), IF_FADING_OUT);
    // Alpha drops by 0.009 per millisecond, so one step takes 0.144 and leaves 0.856.
    EXPECT_NEAR(board[3][3].item.sprite->GetDrawSpec().alpha, 1.0f - 16 * 0.009f, 1e-5);
}

TEST_F(BoardTest, AnItemWithAWrongFlagIsDroppedFromTheFadeOutList) {
    ASSERT_TRUE(LoadLevel(FullTable('1')));
    SetItems(PatternItems());
    game->addToFadeOutVector(4, 4, false, TC_MATCH);
    ASSERT_EQ(game->animations().fadeOutData.size(), 1u);
    board[4][4].item.flag = IF_IDLE;   // no longer the queued flag its entry expects
    game->stepFadeOutAnim(TGame::kStepMs);
    EXPECT_EQ(LoggedLines("!E! Game::stepFadeOutAnim: stepFadeOut received an item what has wrong flag! flag: 0"), 1u);
    // The entry is dropped while the item stays in its cell with its type, so a mismatch costs an
    // animation and not an item.
    EXPECT_TRUE(game->animations().fadeOutData.empty());
    EXPECT_FALSE(game->animations().fadeOutActive);
    EXPECT_EQ(board[4][4].item.type.raw(), Pattern(4, 4) - '0');
}

TEST_F(BoardTest, FindingWhereACarriedItemCanComeBackIn) {
    std::vector<std::string> table;
    ColumnTable(table, "1151111");
    ASSERT_TRUE(LoadLevel(table));
    SetItems(ColumnItems("123.421"));
    // The search starts in the given row itself and goes down. Rows 1 to 7 hold 1, 2, the locked
    // 3, nothing, 4, 2 and 1, so from row 3 it passes the lock and ends at row 4, while from row 5
    // it stops at the resting 4.
    struct {
        int row;
        TCALLER::Value caller;
        int flagAt6;
        int expected;
    } cases[] = {
        {5, TC_FADEIN, IF_IDLE, kNoCell},        // an item at rest is in the way
        {4, TC_FADEIN, IF_IDLE, 4},              // an empty cell
        {3, TC_FADEIN, IF_IDLE, 4},              // the lock is passed over
        {6, TC_FADEIN, IF_FALLING, 6},           // a falling item makes room
        {6, TC_FALL, IF_FALLING, kNoCell},       // ... but not for an item that is itself falling
        {6, TC_FALL, IF_FADING_OUT, 6},
        {6, TC_FADEIN, IF_FADING_IN, kNoCell},   // passed over, and the item below it rests
    };
    for (const auto& c : cases) {
        board[3][6].item.flag.set(c.flagAt6);
        EXPECT_EQ(game->findProperItemUnder(3, c.row, c.caller), c.expected) << c.row << " " << c.flagAt6;
    }
    // A swapping item is answered with no cell and an error line; the count of 1 also shows that
    // no case above logged it.
    board[3][6].item.flag = IF_SWAPPING;
    EXPECT_EQ(game->findProperItemUnder(3, 6, TC_FADEIN), kNoCell);
    EXPECT_EQ(LoggedLines("!E! Game::findProperItemUnder..: We shouldn't find a swapping item by now!"), 1u);
}

}  // namespace
