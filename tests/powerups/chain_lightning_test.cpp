// The chain lightning: its fifteen targets (or fewer on a small board), the new items and tile hits, the
// extra items it sweeps off, and the bolts drawn for each target.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "gfx/renderer.h"
#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::TChainLightning;
using veltrana::WTYPE;

constexpr const char* kItems = "12341234123412341234";

class ChainLightningTest : public PowerupTest {
protected:
    TChainLightning& chain() { return weapons().chainLightning; }

    // The targets chosen by a start, as a set of distinct cells.
    std::set<std::pair<int, int>> Targets() {
        std::set<std::pair<int, int>> cells;
        for (int i = 0; i < chain().targetCount; ++i) cells.insert({chain().targets[i].place.col, chain().targets[i].place.row});
        return cells;
    }
    // A start whose targets are the first fifteen cells of row 1, in order.
    void StartOnTheFirstFifteenOfRowOne() {
        weapons().activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
        chain().targetCount = 0;
        for (int col = 1; col <= 15; ++col) {
            veltrana::chainTarget& t = chain().targets[chain().targetCount++];
            t.place = boardPos{col, 1};
            t.pos = board[col][1].pos;
        }
    }
};

TEST_F(ChainLightningTest, FifteenDistinctTiledCells) {
    std::vector<std::string> rows = board_test::FullTable();
    rows[2] = "00000000001111111111";
    Level(rows, Repeat(kItems));
    for (int run = 0; run < 20; ++run) {
        weapons().activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
        ASSERT_TRUE(weapons().active);
        ASSERT_EQ(chain().targetCount, TChainLightning::kTargetCount);
        const auto cells = Targets();
        EXPECT_EQ(cells.size(), 15u);
        for (const auto& [col, row] : cells) {
            EXPECT_TRUE(col >= 1 && col <= 20 && row >= 1 && row <= 10);
            EXPECT_TRUE(veltrana::hasTileAt(col, row));
        }
        chain().reset();
        weapons().active = false;
    }
}

TEST_F(ChainLightningTest, ASmallBoardGivesTheCellsItHasAndTheRunEnds) {
    std::vector<std::string> rows(10, std::string(20, '0'));
    rows[3] = "00011111000000000000";   // five tiled cells
    Level(rows, {"", "", "", "...12312"});
    weapons().activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
    ASSERT_TRUE(weapons().active);
    EXPECT_EQ(chain().targetCount, 5);
    const auto cells = Targets();
    EXPECT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells.count({0, 0}), 0u);
    EXPECT_GT(RunToEnd(), 0);
    const std::string after = Items()[3];
    for (int i = 0; i < 5; ++i) EXPECT_NE(after[3 + i], std::string("12312")[i]);
}

TEST_F(ChainLightningTest, EveryTargetGetsAnotherItemAndItsTileOneHit) {
    std::vector<std::string> rows(10, std::string(20, '0'));
    rows[0] = "12345111111111111111";   // 20 cells, so all but 5 are struck
    Level(rows, {kItems});
    // Only the targets are struck: note every cell's item first.
    const std::vector<std::string> before = Items();
    weapons().activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
    ASSERT_EQ(chain().targetCount, 15);
    std::vector<int> tileBefore(21);
    for (int col = 1; col <= 20; ++col) tileBefore[col] = board[col][1].tile.type.raw();
    const auto cells = Targets();
    ASSERT_GT(RunToEnd(), 0);
    for (int col = 1; col <= 20; ++col) {
        SCOPED_TRACE(col);
        const veltrana::boardCell& cell = board[col][1];
        if (!cells.count({col, 1})) {
            EXPECT_EQ(Items()[0][col - 1], before[0][col - 1]);
            EXPECT_EQ(cell.tile.type.raw(), tileBefore[col]);
            continue;
        }
        EXPECT_NE(Items()[0][col - 1], before[0][col - 1]);
        EXPECT_EQ(cell.tile.type.raw(), tileBefore[col] == veltrana::TT_SIMPLE ? veltrana::TT_SIMPLE : tileBefore[col] - 1);
        // A closed lock only opens: its item stays held.
        const int flag = tileBefore[col] == veltrana::TT_LOCK_CLOSED ? veltrana::IF_LOCKED : veltrana::IF_IDLE;
        EXPECT_EQ(cell.item.flag.raw(), flag);
        // The tile was worn down by the play window, so its sound and the level's count follow; a simple one
        // needs no hit and the play window is not asked.
        const size_t asked = std::count(services.hits.begin(), services.hits.end(), boardPos{col, 1});
        EXPECT_EQ(asked, tileBefore[col] == veltrana::TT_SIMPLE ? 0u : 1u);
        EXPECT_FLOAT_EQ(cell.item.sprite->GetDrawSpec().alpha, 1.0f);
    }
    EXPECT_EQ(Logged("Weapon::Update: CHAINLIGHTNING stopped, active=F, done=T"), 1u);
}

TEST_F(ChainLightningTest, StrikingExtraItemsCollectsTheOthers) {
    std::vector<std::string> rows(10, std::string(20, '0'));
    rows[0] = "11111111111111100000";   // exactly fifteen cells: every one is struck
    rows[5] = "00000000001100000000";
    Level(rows, {"123412341234123", "", "", "", "", "..........12"});
    board[4][1].item.type = veltrana::IT_EXTRA;
    board[11][6].item.type = veltrana::IT_EXTRA;
    // Fifteen of the seventeen cells are chosen at random; the test keeps to the run that hits the first row.
    StartOnTheFirstFifteenOfRowOne();
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(weapons().extraItemPos[0], (boardPos{11, 6}));
    EXPECT_EQ(weapons().extraItemPos[1], (boardPos{0, 0}));
    EXPECT_NE(board[4][1].item.type.raw(), veltrana::IT_EXTRA);
    EXPECT_NE(board[11][6].item.type.raw(), veltrana::IT_EXTRA);
}

// A target whose tile is no playfield tile any more, or an open lock whose item is not held, is logged; the
// first takes no hit, the second takes its hit all the same.
TEST_F(ChainLightningTest, AStruckTileOfTheWrongKindIsLogged) {
    std::vector<std::string> rows(10, std::string(20, '0'));
    rows[0] = "11411111111111111111";
    Level(rows, {kItems});
    StartOnTheFirstFifteenOfRowOne();
    board[2][1].tile.type = veltrana::TT_BORDER;
    board[3][1].item.flag = veltrana::IF_IDLE;
    harness->ClearDebug();
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(Logged("!E! ChainLightning::updatePosition: wrong tile type! 6"), 1u);
    EXPECT_EQ(board[2][1].tile.type.get(), veltrana::TT_BORDER);
    EXPECT_EQ(Logged(PG50::str::getFormatted("!E! ChainLightning::updatePosition: (re-generate tile) Wrong item flag: %d",
                                             static_cast<int>(veltrana::IF_IDLE))
                         .std_str()),
              1u);
    EXPECT_EQ(board[3][1].tile.type.get(), veltrana::TT_TRIPLE);
    EXPECT_EQ(Errors().size(), 2u) << Errors().front();
}

// A drawn picture point: the quad's corners are the picture's top left, top right, bottom right and bottom left.
PG50::TVec2 OnQuad(const PG50::TQuad& quad, PG50::TVec2 fromCentre) {
    const PG50::TVec2 across = quad.corners[1] - quad.corners[0], down = quad.corners[3] - quad.corners[0];
    return quad.corners[0] + across * ((fromCentre.x + 48) / 96) + down * ((fromCentre.y + 50) / 100);
}

// Every bolt runs from the storm cloud in the middle of the screen down to its own cell, on the top rows and
// at the edges too, so each can be followed to where it strikes.
TEST_F(ChainLightningTest, EachBoltRunsFromTheCloudToItsOwnCell) {
    Level(board_test::FullTable(), Repeat(kItems));
    weapons().activateWeapon(WTYPE(veltrana::CHAINLIGHTNING));
    const boardPos cells[] = {{20, 1}, {1, 1}, {8, 6}, {19, 10}, {12, 2}};
    chain().targetCount = static_cast<int>(std::size(cells));
    for (size_t i = 0; i < std::size(cells); ++i)
        chain().targets[i] = veltrana::chainTarget{cells[i], board[cells[i].col][cells[i].row].pos};
    for (int i = 0; i < 2600 / 16; ++i) Step();
    chain().particle->SetVisible(false);   // the cloud's own little bolts would be counted too
    ASSERT_EQ(chain().state.raw(), veltrana::EffectStateTag::WORKING_S2);
    for (int frame = 0; frame < 3; ++frame) {
        harness->Backend().ClearRecords();
        chain().flicker.brightness = 1.0f;
        PG50::TRenderer::Begin2d();
        chain().Draw();
        PG50::TRenderer::End2d();
        std::vector<PG50::THeadlessBackend::DrawRecord> bolts;
        for (const auto& d : harness->Backend().GetDraws())
            if (d.source.find("w3_lightning0") != std::string::npos) bolts.push_back(d);
        ASSERT_EQ(bolts.size(), std::size(cells));
        for (size_t i = 0; i < bolts.size(); ++i) {
            SCOPED_TRACE(testing::Message() << cells[i].col << "," << cells[i].row);
            const PG50::TVec2 cell = board[cells[i].col][cells[i].row].pos;
            EXPECT_LT((OnQuad(bolts[i].quad, veltrana::kBoltCellEnd) - cell).Length(), 1.0f);
            EXPECT_LT((OnQuad(bolts[i].quad, veltrana::kBoltCloudEnd) - TChainLightning::kCloudPosition).Length(), 1.0f);
            EXPECT_FLOAT_EQ(bolts[i].color.a, 1.0f);
        }
    }
}

}  // namespace
}  // namespace powerup_test
