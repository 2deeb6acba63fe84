// The lightning: where the cloud and the bolt go, the struck cell's new item and tile, and aiming.
#include <gtest/gtest.h>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::TLightning;
using veltrana::WTYPE;

// One digit for each of the twenty columns; Repeat() stacks it into ten equal rows. Column 6 holds
// '2', the item that the strike test below starts from.
constexpr const char* kItems = "12341234123412341234";

class LightningTest : public PowerupTest {
protected:
    TLightning& lightning() { return weapons().lightning; }
};

// Offsets are taken from the cell's centre, so a row of the table reads the same for whichever
// cell it names.
struct cloudCase {
    int col, row;
    float cloudX, cloudY;   // from the cell's centre
    float boltX, boltY;
};

// The cloud stands 60 px right of the cell and 100 px above it; from column 18 on (x >= 800) it moves to the
// left, in rows 1..4 (y <= 300) below, and the bolt follows it.
TEST_F(LightningTest, TheCloudStaysOnTheScreenNearTheRightAndTopEdges) {
    // Columns 17 and 18 sit on either side of the switch to the left, rows 5 and 4 on either side
    // of the switch to below, and (20, 1) makes both at once. The bolt's two heights are not
    // mirror images: 42.5 px above the cell, but 36.25 px below it.
    const cloudCase cases[] = {
        {10, 5, 60, -100, 40, -42.5f},
        {17, 5, 60, -100, 40, -42.5f},
        {18, 5, -60, -100, -40, -42.5f},
        {10, 4, 60, 100, 40, 36.25f},
        {20, 1, -60, 100, -40, 36.25f},
    };
    for (const cloudCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        const PG50::TVec2 cell = veltrana::cellCentre(c.col, c.row);
        PG50::TVec2 cloud, bolt;
        TLightning::placeCloud(cell, cloud, bolt);
        EXPECT_FLOAT_EQ(cloud.x - cell.x, c.cloudX);
        EXPECT_FLOAT_EQ(cloud.y - cell.y, c.cloudY);
        EXPECT_FLOAT_EQ(bolt.x - cell.x, c.boltX);
        EXPECT_FLOAT_EQ(bolt.y - cell.y, c.boltY);
    }
}

TEST_F(LightningTest, TheClickPlacesCloudAndBoltsWhereTheyAreDrawn) {
    Level(board_test::FullTable(), Repeat(kItems));
    // Column 19 and row 2 are past both switches, so the cloud belongs at the left and below: -60,
    // +100 from the cell.
    Fire(WTYPE(veltrana::LIGHTNING), boardPos{19, 2});
    ASSERT_TRUE(weapons().fired);
    PG50::TVec2 cloud, bolt;
    // The expected place comes from placeCloud() itself. This test therefore proves only that a
    // click uses its result; the numbers are checked in the test above.
    TLightning::placeCloud(board[19][2].pos, cloud, bolt);
    EXPECT_EQ(lightning().drawPosition, cloud);
    for (const PG50::TSpriteRef& b : lightning().bolts) EXPECT_EQ(b->GetDrawSpec().GetPosition(), bolt);
    // The cloud is drawn there once it has gathered.
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_EQ(lightning().particle->getLocus().value, cloud);
    EXPECT_GT(lightning().particle->GetParticleSystem().GetParticleCount(), 0u);
}

struct strikeCase {
    char tile;
    int tileAfter;
    bool sameTileSprite;
};

TEST_F(LightningTest, TheStruckCellGetsAnotherItemOnAClearedTile) {
    // One strike takes a double, a triple or either lock straight to a simple tile, where a sweep
    // takes off a single stage. Only '1' is simple already, so only there does the tile keep its
    // sprite.
    const strikeCase cases[] = {{'1', veltrana::TT_SIMPLE, true},
                                {'2', veltrana::TT_SIMPLE, false},
                                {'3', veltrana::TT_SIMPLE, false},
                                {'4', veltrana::TT_SIMPLE, false},
                                {'5', veltrana::TT_SIMPLE, false}};
    for (const strikeCase& c : cases) {
        SCOPED_TRACE(c.tile);
        std::vector<std::string> rows = board_test::FullTable();
        // The strings count from 0 and the board from 1, with the row first here and the column
        // first there.
        rows[4][5] = c.tile;   // cell (6, 5)
        Level(rows, Repeat(kItems));
        const int oldType = board[6][5].item.type.raw();
        // Kept for the identity check after the run, which tells an untouched tile sprite from a
        // replaced one.
        const PG50::TSpriteRef oldTile = board[6][5].tile.sprite;
        const float oldAlpha = oldTile->GetDrawSpec().alpha;
        Fire(WTYPE(veltrana::LIGHTNING), boardPos{6, 5});
        ASSERT_TRUE(weapons().fired);
        // RunToEnd() gives -1 when the run is still active after its step limit, so a positive
        // count means that it ended.
        ASSERT_GT(RunToEnd(), 0);
        const veltrana::boardCell& cell = board[6][5];
        EXPECT_NE(cell.item.type.raw(), oldType);
        EXPECT_EQ(cell.item.flag.raw(), veltrana::IF_IDLE);
        EXPECT_EQ(cell.tile.type.raw(), c.tileAfter);
        EXPECT_EQ(cell.tile.sprite == oldTile, c.sameTileSprite);
        // A replaced sprite belongs to another tile type, so the old alpha says nothing about it.
        if (c.sameTileSprite) {
            EXPECT_FLOAT_EQ(cell.tile.sprite->GetDrawSpec().alpha, oldAlpha);
        }
        EXPECT_FLOAT_EQ(cell.item.sprite->GetDrawSpec().alpha, 1.0f);
        EXPECT_EQ(cell.item.sprite->GetDrawSpec().color, PG50::TColor(1, 1, 1, 1));
        // A finished run leaves done set, and all five cases share one manager.
        weapons().done = false;
    }
}

// With a single type to choose from, the strike cannot give a different item. The run must still
// end and leave a fully shown one.
TEST_F(LightningTest, ALevelOfOneItemTypeKeepsTheStruckItem) {
    harness->WriteDataFile("levels/items_food", "itemType=\"FOOD\"\nitemImageNormal=\"pics/i/food0\"\n"
                                                "itemImageHigh=\"pics/i/food0h\"\n$\n#\n");
    board_test::levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/items_food\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(board_test::FullTable(), parts));
    ASSERT_EQ(game->itemStyles.size(), 1u);
    // Level() takes no level parts, so its steps are repeated by hand: load, place the items, then
    // hand the manager the styles of the level just loaded.
    SetItems(Repeat(std::string(20, '1')));
    weapons().setClock(clock, game->tileImages, game->itemStyles);
    Fire(WTYPE(veltrana::LIGHTNING), boardPos{6, 5});
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(board[6][5].item.type.raw(), veltrana::IT_FOOD);
    EXPECT_FLOAT_EQ(board[6][5].item.sprite->GetDrawSpec().alpha, 1.0f);
}

TEST_F(LightningTest, ACellWithoutTileDoesNotFire) {
    std::vector<std::string> rows = board_test::FullTable();
    rows[4][5] = '0';
    Level(rows, Repeat(kItems));
    // A cell whose tile was left out, the corner before the first cell, and column 21, one past
    // the last.
    for (const boardPos target : {boardPos{6, 5}, boardPos{0, 0}, boardPos{21, 3}}) {
        weapons().activateWeapon(WTYPE(veltrana::LIGHTNING));
        weapons().updateMousePos(target.col, target.row);
        weapons().mouseClicked(true);
        EXPECT_FALSE(weapons().fired);
        // The refused click leaves the power-up aiming, so the loop has to cancel it before the
        // next target.
        EXPECT_EQ(lightning().state.raw(), veltrana::EffectStateTag::HIGHLIGHT);
        weapons().cancelActiveWeapon();
    }
}

TEST_F(LightningTest, CancellingLeavesNoTintedTile) {
    Level(board_test::FullTable(), Repeat(kItems));
    weapons().activateWeapon(WTYPE(veltrana::LIGHTNING));
    // Only the current target's tint is checked here. The full scan after the cancel also catches
    // a tint left on a tile that the aim has moved away from.
    for (const boardPos target : {boardPos{3, 3}, boardPos{4, 3}, boardPos{9, 9}}) {
        weapons().updateMousePos(target.col, target.row);
        Step();
        EXPECT_EQ(board[target.col][target.row].tile.sprite->GetDrawSpec().color, veltrana::kHighlightTileColour);
    }
    weapons().cancelActiveWeapon();
    for (int col = 1; col <= 20; ++col)
        for (int row = 1; row <= 10; ++row)
            EXPECT_EQ(board[col][row].tile.sprite->GetDrawSpec().color, veltrana::kNormalTileColour);
    EXPECT_EQ(lightning().state.raw(), veltrana::EffectStateTag::NONE);
}

}  // namespace
}  // namespace powerup_test
