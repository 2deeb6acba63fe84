// The board rules on the table alone, without a play window: the run scan around a cell, the hits a tile
// still needs and a tile hit.
#include <gtest/gtest.h>

#include "board/board_rules.h"
#include "board_fixture.h"

using namespace veltrana;
using board_test::BoardTest;

namespace {

TEST(BoardRules, EachTileTypeNeedsOneHitPerStepDownToSimple) {
    struct {
        int type;
        int hits;
    } cases[] = {{TT_NONE, 0},        {TT_SIMPLE, 0},      {TT_DOUBLE, 1}, {TT_TRIPLE, 2},
                 {TT_LOCK_OPENED, 3}, {TT_LOCK_CLOSED, 4}, {TT_BORDER, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(tileHitsNeeded(c.type), c.hits) << "tile type " << c.type;
        EXPECT_EQ(tileNeedsHits(c.type), c.hits > 0) << "tile type " << c.type;
    }
}

TEST(BoardRules, RunsStartAtThreeItems) {
    EXPECT_FALSE(isRunLength(2));
    EXPECT_TRUE(isRunLength(3));
    EXPECT_TRUE(isRunLength(7));
}

TEST_F(BoardTest, TheHitsLeftAreThoseOfThePlayfieldTilesOnly) {
    auto table = board_test::FullTable('0');
    table[0] = "12345000000000000000";   // 0 + 1 + 2 + 3 + 4
    table[9] = "00000000000000000055";   // 4 + 4
    ASSERT_TRUE(LoadLevel(table));
    EXPECT_EQ(tileHitsLeft(), 18) << "the border pieces around the tiles need no hits";
    EXPECT_EQ(game->levelRun().remainingTiles, 18) << "the level counts the same hits when it loads";
}

TEST_F(BoardTest, TheRunScanCountsTheNeighboursThatContinueAnItemsLine) {
    ASSERT_TRUE(LoadLevel(board_test::FullTable()));
    SetItems({"1112................", "1...................", "1...................", "2..................."});
    runReach reach = scanRunAround(1, 1, IT_FOOD);
    EXPECT_EQ(reach.left, 0) << "the frame stops the run";
    EXPECT_EQ(reach.right, 2);
    EXPECT_EQ(reach.up, 0);
    EXPECT_EQ(reach.down, 2);
    EXPECT_TRUE(reach.horizontalRun());
    EXPECT_TRUE(reach.verticalRun());

    // A falling or fading item is no part of a line; a queued or locked one is.
    board[3][1].item.flag = IF_FALLING;
    board[1][3].item.flag = IF_FALL_INIT;
    reach = scanRunAround(1, 1, IT_FOOD);
    EXPECT_EQ(reach.horizontalLength(), 2);
    EXPECT_FALSE(reach.horizontalRun());
    EXPECT_EQ(reach.verticalLength(), 3);

    // The caller's own test, here one that every cell passes: only the edge of the table stops the scan.
    reach = scanRunAround(2, 1, [](int, int) { return true; });
    EXPECT_EQ(reach.left, 2) << "columns 1 and 0";
    EXPECT_EQ(reach.right, 19) << "columns 3 to 21";
    EXPECT_EQ(reach.up, 1) << "row 0";
    EXPECT_EQ(reach.down, 10) << "rows 2 to 11";
}

TEST_F(BoardTest, ATileHitWearsTheTileDownAndReportsWhatTheLockDid) {
    auto table = board_test::FullTable('0');
    table[0] = "51200000000000000000";
    ASSERT_TRUE(LoadLevel(table));
    SetItems({"111................."});
    struct {
        tileHitResult result;
        int tileAfter;
        int flagAfter;
    } hits[] = {
        {{true, true, false, true}, TT_LOCK_OPENED, IF_LOCKED},
        {{true, false, true, false}, TT_TRIPLE, IF_IDLE},
        {{true, false, false, false}, TT_DOUBLE, IF_IDLE},
        {{true, false, false, false}, TT_SIMPLE, IF_IDLE},
        {{false, false, false, false}, TT_SIMPLE, IF_IDLE},
    };
    for (const auto& hit : hits) {
        const tileHitResult result = hitTileAt(1, 1, game->tileImageSet());
        EXPECT_EQ(result.wornDown, hit.result.wornDown) << "to " << hit.tileAfter;
        EXPECT_EQ(result.unlocked, hit.result.unlocked) << "to " << hit.tileAfter;
        EXPECT_EQ(result.lockRemoved, hit.result.lockRemoved) << "to " << hit.tileAfter;
        EXPECT_EQ(result.keepsItem, hit.result.keepsItem) << "to " << hit.tileAfter;
        EXPECT_EQ(board[1][1].tile.type.raw(), hit.tileAfter);
        EXPECT_EQ(board[1][1].item.flag.raw(), hit.flagAfter);
    }
    EXPECT_EQ(board[1][1].tile.sprite->GetTexture()->GetName(), PG50::str("pics/KEK_CSEMPE.jpg"));
    EXPECT_FLOAT_EQ(board[1][1].tile.sprite->GetDrawSpec().alpha, 0.65f);
    // The rule leaves the sounds and the level's count to the play window.
    EXPECT_EQ(game->levelRun().remainingTiles, 5);
    EXPECT_EQ(Played("lock_click.ogg"), 0u);

    EXPECT_FALSE(hitTileAt(0, 1, game->tileImageSet()).wornDown) << "a border piece";
    EXPECT_EQ(board[0][1].tile.type.raw(), TT_BORDER);
    EXPECT_FALSE(hitTileAt(-1, 40, game->tileImageSet()).wornDown) << "outside the table";
    // Without pictures the tile still wears down.
    EXPECT_TRUE(hitTileAt(3, 1, {}).wornDown);
    EXPECT_EQ(board[3][1].tile.type.raw(), TT_SIMPLE);
}

}  // namespace
