// The lightning: where the cloud and the bolt go, the struck cell's new item and tile, and aiming.
#include <gtest/gtest.h>

#include <cmath>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::TLightning;
using veltrana::WTYPE;

// One character per column, starting at column 1, so the types repeat every four columns: column 6
// holds type 2. Neighbours in a row therefore differ.
constexpr const char* kItems = "12341234123412341234";

class LightningTest : public PowerupTest {
protected:
    TLightning& lightning() { return weapons().lightning; }
};

// The bolt pictures fall from their upper right end, under the cloud, to their lower left end at (8, 93) of
// the 96 x 100 picture: drawn with the bolt's spec, that end lies on the struck cell.
PG50::TVec2 BoltEnd(const PG50::TDrawSpec& bolt) { return bolt.matrix.Transform(PG50::TVec2(8 - 48, 93 - 50)); }
// The matrix works on coordinates measured from the picture's centre, hence the subtraction of
// half of 96 x 100. The upper end (66, 3) becomes (18, -47) and the lower end (8, 93) becomes
// (-40, 43).
PG50::TVec2 BoltTop(const PG50::TDrawSpec& bolt) { return bolt.matrix.Transform(PG50::TVec2(66 - 48, 3 - 50)); }

// On every row the cloud stands 100 px above the cell, 60 px to its right (to its left from column 18 on, so
// it stays on the screen), and the bolt runs from under the cloud down onto the cell.
TEST_F(LightningTest, TheCloudStandsAboveTheCellAndTheBoltEndsOnItOnEveryRow) {
    for (int row = 1; row <= 10; ++row) {
        // The columns cover both edges, the middle and the two neighbours of the switch: 17 still
        // has its cloud on the right, 18 has it on the left.
        for (const int col : {1, 10, 17, 18, 20}) {
            SCOPED_TRACE(testing::Message() << col << "," << row);
            const PG50::TVec2 cell = veltrana::cellCentre(col, row);
            PG50::TVec2 cloud;
            PG50::TDrawSpec bolt;
            // placeCloud gets just the cell's centre, so it must work out the side from that
            // position. It needs no loaded level and returns its results through the last two
            // arguments.
            TLightning::placeCloud(cell, cloud, bolt);
            EXPECT_FLOAT_EQ(cloud.x - cell.x, col >= 18 ? -60 : 60);
            EXPECT_FLOAT_EQ(cloud.y - cell.y, -100);
            EXPECT_NEAR(BoltEnd(bolt).x, cell.x, 1.0f);
            EXPECT_NEAR(BoltEnd(bolt).y, cell.y, 1.0f);
            // Its other end is near the cloud, on the cloud's side.
            EXPECT_LT(std::abs(BoltTop(bolt).x - cloud.x), 20.0f);
            EXPECT_LT(std::abs(BoltTop(bolt).y - cloud.y), 20.0f);
        }
    }
}

TEST_F(LightningTest, TheClickPlacesCloudAndBoltsWhereTheyAreDrawn) {
    Level(board_test::FullTable(), Repeat(kItems));
    // Column 19 takes the branch with the cloud on the left of the cell.
    Fire(WTYPE(veltrana::LIGHTNING), boardPos{19, 2});
    ASSERT_TRUE(weapons().fired);
    PG50::TVec2 cloud;
    PG50::TDrawSpec bolt;
    TLightning::placeCloud(board[19][2].pos, cloud, bolt);
    EXPECT_EQ(lightning().drawPosition, cloud);
    // The bolt pictures share one matrix, so whichever is shown ends on the same cell.
    for (const PG50::TSpriteRef& b : lightning().bolts) EXPECT_EQ(b->GetDrawSpec().matrix, bolt.matrix);
    // The cloud is drawn there once it has gathered.
    for (int i = 0; i < 100; ++i) Step();
    // The hundred steps are 1.6 s of clock time. The particle count is checked as well, because a
    // sprite in the right place could still have emitted nothing.
    EXPECT_EQ(lightning().particle->getLocus().value, cloud);
    EXPECT_GT(lightning().particle->GetParticleSystem().GetParticleCount(), 0u);
}

// `sameTileSprite` tells whether the tile keeps its sprite object: a simple tile does, while the
// other kinds get a new one along with the simple type.
struct strikeCase {
    char tile;
    int tileAfter;
    bool sameTileSprite;
};

TEST_F(LightningTest, TheStruckCellGetsAnotherItemOnAClearedTile) {
    const strikeCase cases[] = {{'1', veltrana::TT_SIMPLE, true},
                                {'2', veltrana::TT_SIMPLE, false},
                                {'3', veltrana::TT_SIMPLE, false},
                                {'4', veltrana::TT_SIMPLE, false},
                                {'5', veltrana::TT_SIMPLE, false}};
    for (const strikeCase& c : cases) {
        SCOPED_TRACE(c.tile);
        std::vector<std::string> rows = board_test::FullTable();
        rows[4][5] = c.tile;   // cell (6, 5)
        Level(rows, Repeat(kItems));
        // The type, sprite and alpha are taken before firing, because the run overwrites the
        // cell's records in the board table.
        const int oldType = board[6][5].item.type.raw();
        const PG50::TSpriteRef oldTile = board[6][5].tile.sprite;
        const float oldAlpha = oldTile->GetDrawSpec().alpha;
        Fire(WTYPE(veltrana::LIGHTNING), boardPos{6, 5});
        ASSERT_TRUE(weapons().fired);
        ASSERT_GT(RunToEnd(), 0);
        const veltrana::boardCell& cell = board[6][5];
        EXPECT_NE(cell.item.type.raw(), oldType);
        EXPECT_EQ(cell.item.flag.raw(), veltrana::IF_IDLE);
        EXPECT_EQ(cell.tile.type.raw(), c.tileAfter);
        EXPECT_EQ(cell.tile.sprite == oldTile, c.sameTileSprite);
        if (c.sameTileSprite) {
            EXPECT_FLOAT_EQ(cell.tile.sprite->GetDrawSpec().alpha, oldAlpha);
        }
        // The new item must end fully opaque and untinted; a run that stopped midway through its
        // fade would leave it partly transparent.
        EXPECT_FLOAT_EQ(cell.item.sprite->GetDrawSpec().alpha, 1.0f);
        EXPECT_EQ(cell.item.sprite->GetDrawSpec().color, PG50::TColor(1, 1, 1, 1));
        // The manager is shared by the cases, so its end flag is cleared before the next run.
        weapons().done = false;
    }
}

TEST_F(LightningTest, ALevelOfOneItemTypeKeepsTheStruckItem) {
    harness->WriteDataFile("levels/items_food", "itemType=\"FOOD\"\nitemImageNormal=\"pics/i/food0\"\n"
                                                "itemImageHigh=\"pics/i/food0h\"\n$\n#\n");
    board_test::levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/items_food\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(board_test::FullTable(), parts));
    ASSERT_EQ(game->itemStyleList().size(), 1u);
    SetItems(Repeat(std::string(20, '1')));
    // This test loads its level without the Level helper, so it must hand over the clock and lists
    // itself, after LoadLevel has filled them.
    weapons().setClock(clock, game->tileImageSet(), game->itemStyleList());
    Fire(WTYPE(veltrana::LIGHTNING), boardPos{6, 5});
    ASSERT_GT(RunToEnd(), 0);
    // With one style in the list there is no other type to change to, so the strike must still
    // finish and leave the food item visible.
    EXPECT_EQ(board[6][5].item.type.raw(), veltrana::IT_FOOD);
    EXPECT_FLOAT_EQ(board[6][5].item.sprite->GetDrawSpec().alpha, 1.0f);
}

TEST_F(LightningTest, ACellWithoutTileDoesNotFire) {
    std::vector<std::string> rows = board_test::FullTable();
    rows[4][5] = '0';
    Level(rows, Repeat(kItems));
    // The targets are a hole in the playfield, a corner of the frame and a cell in its right-hand
    // column.
    for (const boardPos target : {boardPos{6, 5}, boardPos{0, 0}, boardPos{21, 3}}) {
        weapons().activateWeapon(WTYPE(veltrana::LIGHTNING));
        weapons().updateMousePos(target.col, target.row);
        weapons().mouseClicked(true);
        EXPECT_FALSE(weapons().fired);
        // A refused click leaves the power-up aiming, so the player can choose another cell. The
        // cancel that follows resets it for the next target.
        EXPECT_EQ(lightning().state.raw(), veltrana::EffectStateTag::HIGHLIGHT);
        weapons().cancelActiveWeapon();
    }
}

TEST_F(LightningTest, CancellingLeavesNoTintedTile) {
    Level(board_test::FullTable(), Repeat(kItems));
    weapons().activateWeapon(WTYPE(veltrana::LIGHTNING));
    // Two neighbouring cells and a distant one: each move has to restore the tile tinted before
    // it. The loop checks just the current target, and the sweep over the 20 x 10 playfield after
    // the cancel finds any tint left behind.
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
