// The tsunami and the landslide: the stretch through the target, one hit on every swept tile, the items
// washed past the end and the new ones fading in, on tiny boards. Every case runs for both twins: the
// landslide's board is the tsunami's turned a quarter (rows become columns).
#include <gtest/gtest.h>

#include "powerup_fixture.h"

namespace powerup_test {
namespace {

using veltrana::TSweepEffect;
using veltrana::WTYPE;

// The twin under test and how to turn a board position of the tsunami's into the landslide's.
struct twin {
    int weapon;
    const char* name;
    bool alongRow;
};
const twin kTwins[] = {{veltrana::TSUNAMI, "tsunami", true}, {veltrana::LANDSLIDE, "landslide", false}};

class SweepTest : public PowerupTest, public testing::WithParamInterface<twin> {
protected:
    TSweepEffect& sweep() {
        return GetParam().alongRow ? static_cast<TSweepEffect&>(weapons().tsunami) : weapons().landslide;
    }
    // A cell of the tsunami's view (the stretch runs along `index`, at `across`) on this twin's board.
    boardPos At(int index, int across) const {
        return GetParam().alongRow ? boardPos{index, across} : boardPos{across, index};
    }
    // A table where the line `across` holds `line` (tile digits from index 1 on), every other cell the
    // tile `rest`; for the landslide the line is a column.
    std::vector<std::string> Table(int across, const std::string& line, char rest = '1') const {
        std::vector<std::string> rows = board_test::FullTable(rest);
        for (size_t i = 0; i < line.size(); ++i) {
            const boardPos cell = At(static_cast<int>(i) + 1, across);
            rows[static_cast<size_t>(cell.row - 1)][static_cast<size_t>(cell.col - 1)] = line[i];
        }
        return rows;
    }
    std::vector<boardPos> Stretch() const {
        std::vector<boardPos> cells;
        for (const veltrana::sweepCell& cell : const_cast<SweepTest*>(this)->sweep().cells) cells.push_back(cell.place);
        return cells;
    }
    std::vector<boardPos> Line(int first, int last, int across) const {
        std::vector<boardPos> cells;
        for (int i = first; i <= last; ++i) cells.push_back(At(i, across));
        return cells;
    }
    void Aim(boardPos target) {
        weapons().activateWeapon(WTYPE(GetParam().weapon));
        ASSERT_TRUE(weapons().active);
        weapons().updateMousePos(target.col, target.row);
    }
};

TEST_P(SweepTest, TheStretchIsTheUnbrokenRunOfTilesThroughTheTarget) {
    struct stretchCase {
        const char* line;    // tiles along the line at index 5, from index 1
        int target;
        int first, last;     // 0, 0: no stretch
    };
    const stretchCase cases[] = {
        {"00001111111100000000", 5, 5, 12},
        {"00001111111100000000", 8, 5, 12},
        {"00001111111100000000", 12, 5, 12},
        {"00001111011100000000", 7, 5, 8},    // a hole ends the stretch
        {"00001111011100000000", 11, 10, 12},
        {"00001111111100000000", 3, 0, 0},    // no tile under the target
        {"11111111111111111111", 20, 1, 20},  // the frame beyond the last cell is not swept
        {"11111111111111111111", 1, 1, 20},
    };
    for (const stretchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " at " << c.target);
        std::string line = c.line;
        if (!GetParam().alongRow) line = line.substr(0, 10);
        if (c.last > static_cast<int>(line.size())) continue;
        Level(Table(5, line, '0'), Repeat("12341234123412341234"));
        Aim(At(c.target, 5));
        Step();
        const std::vector<boardPos> expected = c.first ? Line(c.first, c.last, 5) : std::vector<boardPos>();
        EXPECT_EQ(Stretch(), expected);
        weapons().mouseClicked(true);
        EXPECT_EQ(weapons().fired, c.first != 0);
        weapons().cancelActiveWeapon();
    }
}

TEST_P(SweepTest, ATargetOffTheBoardHasNoStretchAndDoesNotFire) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    for (const boardPos target : {boardPos{0, 0}, boardPos{-3, 5}, boardPos{30, 4}, boardPos{5, 40}, boardPos{21, 11},
                                  boardPos{1000, 1000}}) {
        SCOPED_TRACE(testing::Message() << target.col << "," << target.row);
        Aim(target);
        Step();
        EXPECT_TRUE(Stretch().empty());
        weapons().mouseClicked(true);
        EXPECT_FALSE(weapons().fired);
        EXPECT_TRUE(weapons().active);   // still aiming
        weapons().cancelActiveWeapon();
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_P(SweepTest, EverySweptTileTakesExactlyOneHitAndTheRestIsUntouched) {
    // Along the line: simple, double, triple, lock opened, lock closed, then simple tiles.
    const std::string line = GetParam().alongRow ? "12345111111111111111" : "1234511111";
    Level(Table(4, line), Repeat("12341234123412341234"));
    const std::vector<std::string> before = Items();
    const PG50::TSpriteRef outside = board[At(3, 6).col][At(3, 6).row].item.sprite;
    Aim(At(2, 4));
    weapons().mouseClicked(true);
    ASSERT_TRUE(weapons().fired);
    ASSERT_GT(RunToEnd(), 0);

    const int after[] = {veltrana::TT_SIMPLE, veltrana::TT_SIMPLE, veltrana::TT_DOUBLE, veltrana::TT_TRIPLE,
                         veltrana::TT_LOCK_OPENED};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const veltrana::boardCell& cell = board[At(i + 1, 4).col][At(i + 1, 4).row];
        EXPECT_EQ(cell.tile.type.raw(), after[i]);
    }
    // The opened lock let its item go; the closed lock opened and still holds its new item.
    EXPECT_EQ(board[At(4, 4).col][At(4, 4).row].item.flag.raw(), veltrana::IF_IDLE);
    EXPECT_EQ(board[At(5, 4).col][At(5, 4).row].item.flag.raw(), veltrana::IF_LOCKED);
    // Every swept cell has a new item fully shown on its cell; nothing else moved.
    for (const boardPos& place : Stretch()) {
        const veltrana::boardCell& cell = board[place.col][place.row];
        ASSERT_TRUE(cell.item.sprite);
        EXPECT_EQ(cell.item.sprite->GetDrawSpec().GetPosition(), cell.pos);
        EXPECT_FLOAT_EQ(cell.item.sprite->GetDrawSpec().alpha, 1.0f);
        EXPECT_GE(cell.item.type.raw(), 1);
        EXPECT_LE(cell.item.type.raw(), 4);
    }
    const std::vector<std::string> now = Items();
    for (int row = 1; row <= 10; ++row)
        for (int col = 1; col <= 20; ++col) {
            const bool swept = GetParam().alongRow ? row == 4 : col == 4;
            if (!swept) {
                EXPECT_EQ(now[row - 1][col - 1], before[row - 1][col - 1]) << col << "," << row;
            }
        }
    EXPECT_EQ(board[At(3, 6).col][At(3, 6).row].item.sprite, outside);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_P(SweepTest, ItemsWashPastTheEndWhileTheWaveRunsThenNewOnesFadeIn) {
    const std::string line = GetParam().alongRow ? "00111111000000000000" : "0011111100";
    Level(Table(3, line, '0'), Repeat("12341234123412341234"));
    Aim(At(5, 3));
    weapons().mouseClicked(true);
    ASSERT_TRUE(weapons().fired);
    const boardPos last = At(8, 3);
    const float end = GetParam().alongRow ? board[last.col][last.row].pos.x : board[last.col][last.row].pos.y;
    // The wave crosses the stretch (6 cells and a cell before and after it) at 1.8 px a step.
    int steps = 0;
    while (sweep().state.get() == veltrana::EffectStateTag::WORKING_S1 && steps < 1000) {
        Step();
        ++steps;
    }
    EXPECT_NEAR(steps, (5 * 40 + 80) / 1.8, 2);
    for (int i = 0; i < 150; ++i) Step();
    ASSERT_EQ(sweep().state.get(), veltrana::EffectStateTag::WORKING_S2);
    for (const veltrana::sweepCell& cell : sweep().cells) {
        const PG50::TVec2 at = board[cell.place.col][cell.place.row].item.sprite->GetDrawSpec().GetPosition();
        EXPECT_TRUE(cell.hit);
        EXPECT_GT(GetParam().alongRow ? at.x : at.y, end) << cell.place.col << "," << cell.place.row;
    }
    // Three seconds of washing, then the new items fade in over 17 steps.
    const int left = RunToEnd();
    EXPECT_NEAR(left, (3000 - 150 * 16) / 16 + 18, 3);
}

TEST_P(SweepTest, WithoutItemStylesTheOldItemsComeBack) {
    const std::string line = GetParam().alongRow ? "11111111111111111111" : "1111111111";
    Level(Table(2, line), Repeat("12341234123412341234"));
    const std::vector<std::string> before = Items();
    sweep().itemRefs.clear();
    Aim(At(3, 2));
    weapons().mouseClicked(true);
    ASSERT_TRUE(weapons().fired);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_EQ(Items(), before);
    for (const boardPos& place : Stretch())
        EXPECT_EQ(board[place.col][place.row].item.sprite->GetDrawSpec().GetPosition(), board[place.col][place.row].pos);
}

TEST_P(SweepTest, ACancelWhileAimingLeavesNoTintedTileBehind) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    Aim(At(6, 6));
    Step();
    ASSERT_FALSE(Stretch().empty());
    weapons().updateMousePos(At(9, 7).col, At(9, 7).row);
    Step();
    weapons().cancelActiveWeapon();
    for (int row = 1; row <= 10; ++row)
        for (int col = 1; col <= 20; ++col) {
            const PG50::TDrawSpec& spec = board[col][row].tile.sprite->GetDrawSpec();
            EXPECT_EQ(spec.color, PG50::TColor(1, 1, 1, 1)) << col << "," << row;
            EXPECT_FLOAT_EQ(spec.alpha, veltrana::kSimpleTileAlpha);
        }
}

TEST_P(SweepTest, ExtraItemsOnTheStretchAreSweptAndTheOthersCollected) {
    Level(board_test::FullTable(), Repeat("12341234123412341234"));
    const boardPos onStretch = At(4, 5), other1 = At(2, 8), other2 = At(9, 9);
    for (const boardPos& cell : {onStretch, other1, other2}) board[cell.col][cell.row].item.type.set(veltrana::IT_EXTRA);
    Aim(At(7, 5));
    weapons().mouseClicked(true);
    ASSERT_TRUE(weapons().fired);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_NE(board[onStretch.col][onStretch.row].item.type.raw(), veltrana::IT_EXTRA);
    EXPECT_NE(board[other1.col][other1.row].item.type.raw(), veltrana::IT_EXTRA);
    EXPECT_NE(board[other2.col][other2.row].item.type.raw(), veltrana::IT_EXTRA);
    // The manager hands on the collected two in reading order.
    const boardPos first = other1.row < other2.row ? other1 : other2;
    const boardPos second = other1.row < other2.row ? other2 : other1;
    EXPECT_EQ(weapons().extraItemPos[0], first);
    EXPECT_EQ(weapons().extraItemPos[1], second);
}

INSTANTIATE_TEST_SUITE_P(Twins, SweepTest, testing::ValuesIn(kTwins),
                         [](const testing::TestParamInfo<twin>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace powerup_test
