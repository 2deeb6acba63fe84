// Where playing a level meets the player's progress, through the real play window and the player's real
// input: a level won by its last run hands its earnings and counts over once; a dialog over the level or a
// lost focus holds every motion of the board, not only the clock; clicks and drags during a cascade change
// nothing; refilled items that line up cascade and score; a level left during a swap comes back to it.
#include <ostream>
#include <tuple>

#include "play_fixture.h"
#include "progress/records.h"

using namespace play_test;
using veltrana::fadeData;
using veltrana::fallData;

namespace {

// A block of 8 x 6 simple tiles whose first cell is a double tile: the level's only tile hit.
std::vector<std::string> OneHitTable() {
    std::vector<std::string> table = SmallTable();
    table[0] = "21111111000000000000";
    return table;
}
// The same block with simple tiles only, and a double tile alone in the corner that no run can reach: the
// level goes on while the block is played.
std::vector<std::string> SimpleTable() {
    std::vector<std::string> table = SmallTable();
    table[0] = "11111111000000000000";
    table[9] = "00000000000000000002";
    return table;
}
// Items for the block, and one for the corner tile.
std::vector<std::string> WithCorner(std::vector<std::string> rows) {
    rows.resize(10);
    rows[9] = "...................4";
    return rows;
}

// No runs; swapping (1,1) and (1,2) lines up three food items in row 1, over the double tile.
const std::vector<std::string> kLastRunItems = {"21134343", "12343434", "34212121", "43121212", "21343434", "12121212"};
// No runs; swapping (3,6) and (4,6) lines up three food items in row 6, so the items above fall and new
// ones fade in at the top.
const std::vector<std::string> kCascadeItems = {"12341234", "34123412", "12341234", "34123412", "12341234", "11211234"};
// No runs and no move: every item sits in a 2 x 2 block of its kind.
const std::vector<std::string> kBlocks = {"11221122", "11221122", "33443344", "33443344", "11221122", "11221122"};

// Every item type and flag of the playfield.
std::vector<std::pair<int, int>> ItemsAndFlags() {
    std::vector<std::pair<int, int>> cells;
    for (int col = veltrana::kFirstPlayCol; col <= veltrana::kLastPlayCol; ++col)
        for (int row = veltrana::kFirstPlayRow; row <= veltrana::kLastPlayRow; ++row)
            cells.emplace_back(board[col][row].item.type.raw(), board[col][row].item.flag.raw());
    return cells;
}

// Everything of the board that moves with time: the falling items, the alpha of every item, the swap, the
// hint's idle time and the level clock.
struct motionView {
    std::vector<std::tuple<int, int, float, float, float>> falls;   // col, row, x, y, speed
    std::vector<float> alphas;
    size_t fadeIns = 0, fadeOuts = 0;
    bool swapActive = false;
    float swapDistance = 0;
    PG50::TVec2 i1, i2;
    int32_t idleTime = 0, remaining = 0;
    bool operator==(const motionView&) const = default;

    static motionView Of(const TGame& game) {
        motionView v;
        for (const fallData& f : game.animations().falldata)
            v.falls.emplace_back(f.place.col, f.place.row, f.currPos.x, f.currPos.y, f.speed);
        for (int col = 0; col < veltrana::kBoardCols; ++col)
            for (int row = 0; row < veltrana::kBoardRows; ++row)
                if (const PG50::TSpriteRef& s = board[col][row].item.sprite) v.alphas.push_back(s->GetDrawSpec().alpha);
        v.fadeIns = game.animations().fadeInData.size();
        v.fadeOuts = game.animations().fadeOutData.size();
        v.swapActive = game.animations().swapData.active;
        v.swapDistance = game.animations().swapData.swapDistance;
        v.i1 = game.animations().swapData.i1currpos;
        v.i2 = game.animations().swapData.i2currpos;
        v.idleTime = game.levelRun().idleTime;
        v.remaining = game.globeGraphics().getRemaining();
        return v;
    }
};

class PlayProgressTest : public PlayTest {
protected:
    // The shell's own event handler, so a focus change reaches the settings as it does in the game.
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions options = PlayTest::Options();
        options.callbacks.event = Main::pfEvent;
        return options;
    }
    void SetUp() override {
        PlayTest::SetUp();
        Progress().setTutorialsEnabled(false);
        harness->ClearDebug();
    }
    void TearDown() override {
        if (veltrana::TSettings* settings = veltrana::TSettings::GetInstance()) settings->appInactive = false;
        PlayTest::TearDown();
    }

    // Opens the level of `table` and settles it.
    bool OpenLevel(const std::vector<std::string>& table) {
        Write("levels/1-new", LevelText(table));
        return OpenAndSettle();
    }
    // The two clicks of a swap.
    void Swap(boardPos a, boardPos b) {
        ClickCell(a.col, a.row);
        ClickCell(b.col, b.row);
    }
    // A press on one cell and its release on another, a frame each.
    void Drag(boardPos from, boardPos to) {
        const PG50::TVec2 a = CellCentre(from.col, from.row), b = CellCentre(to.col, to.row);
        harness->MouseMove(a.x, a.y);
        harness->MouseDown(a.x, a.y);
        harness->Frame();
        harness->MouseMove(b.x, b.y);
        harness->MouseUp(b.x, b.y);
        harness->Frame();
    }
    // Steps until the swap has been exchanged and the run's items are falling and fading.
    bool StepIntoTheCascade() {
        for (int i = 0; i < 200 && (game->animations().falldata.empty() || game->animations().fadeInData.empty()); ++i)
            harness->Step(TGame::kStepMs);
        return !game->animations().falldata.empty() && !game->animations().fadeInData.empty();
    }
    using resourceSetView = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;
    static resourceSetView Totals() {
        return {Progress().getPoints(), Progress().getFood(), Progress().getMoney(), Progress().getStone(),
                Progress().getWood()};
    }
    static resourceSetView View(const veltrana::resourceSet& r) { return {r.points, r.food, r.money, r.stone, r.wood}; }
    static std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> View(const veltrana::levelStats& s) {
        return {s.allItems, s.itemsMatch3, s.itemsMatch4, s.itemsMatch5p, s.levelTries, s.timeMs};
    }
};

TEST_F(PlayProgressTest, ALevelWonByItsLastRunHandsItsEarningsAndCountsToThePlayerOnce) {
    ASSERT_TRUE(OpenLevel(OneHitTable()));
    ASSERT_EQ(game->levelRun().remainingTiles, 1);
    SetItems(kLastRunItems);
    const resourceSetView before = Totals();
    ASSERT_EQ(before, (resourceSetView{0, 0, 0, 0, 0})) << "a new player";
    Swap({1, 1}, {1, 2});
    for (int i = 0; i < 3000 && TopName() != TGame::kGameOverName; ++i) harness->Step(TGame::kStepMs);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(game->levelRun().remainingTiles, 0);
    EXPECT_EQ(LoggedLines("-- Level Complete! --"), 1u);
    // The last run was three food items on a level whose food counts once: 3 * 1 * 3 of each; what the
    // refill lined up after it comes on top.
    EXPECT_GE(game->levelRun().earnings.points, 9);
    EXPECT_GE(game->levelRun().earnings.food, 9);
    EXPECT_GE(game->levelRun().stats.itemsMatch3, 1);
    EXPECT_EQ(game->levelRun().stats.levelTries, 1);

    // The player's totals grew by the level's earnings, and the level's record holds the run.
    const resourceSetView after = Totals();
    EXPECT_EQ(after, View(game->levelRun().earnings));
    const veltrana::levelRecord record = Progress().getCurrentLevelRecord(0);
    EXPECT_EQ(View(record.earned), View(game->levelRun().earnings));
    EXPECT_EQ(View(record.stats), View(game->levelRun().stats));
    EXPECT_GT(record.stats.timeMs, 0);
    EXPECT_TRUE(Progress().isLevelFinished());
    EXPECT_EQ(TextOf(Find("AllItemsValue")), std::to_string(game->levelRun().stats.allItems));

    // Nothing more is handed over while the result is shown, nor when the player moves on.
    harness->Step(3000);
    EXPECT_EQ(Totals(), after);
    ClickOn(Find("continue"));
    EXPECT_EQ(Number("gSwappedToMap"), 1.0);
    harness->Step(TGame::kStepMs * 10);
    EXPECT_EQ(Totals(), after);
    EXPECT_EQ(View(Progress().getCurrentLevelRecord(0).stats), View(record.stats));
    EXPECT_EQ(LoggedLines("-- Level Complete! --"), 1u);
}

// What comes over the level.
enum class cover { kPause, kTutorial, kFocusLost };

void PrintTo(cover c, std::ostream* os) { *os << static_cast<int>(c); }

class CoverTest : public PlayProgressTest, public ::testing::WithParamInterface<cover> {
protected:
    void Cover() {
        switch (GetParam()) {
            case cover::kPause:
                harness->Key(PG50::TEvent::kEscape);
                break;
            case cover::kTutorial:
                // The one-time dialog's own script, as the level start opens it.
                Run("DoModal('scripts/tutor_gameplay_0.lua')");
                harness->Frame();
                break;
            case cover::kFocusLost:
                harness->Activate(false);
                harness->Frame();
                harness->Step(TGame::kStepMs);   // the play window notices, and opens the pause menu
                break;
        }
    }
    void Uncover() {
        switch (GetParam()) {
            case cover::kPause:
                ClickOn(Find("resume"));
                break;
            case cover::kTutorial:
                CloseTop();
                break;
            case cover::kFocusLost:
                harness->Activate(true);
                harness->Frame();
                ClickOn(Find("resume"));
                break;
        }
    }
    // Covers the level, checks that 2 s under the dialog change nothing that moves, uncovers it and checks
    // that the same motion goes on.
    void HeldWhileCovered(const char* what) {
        SCOPED_TRACE(what);
        Cover();
        ASSERT_NE(Windows().GetTopModalWindow(), Windows().GetScreenWindow()) << "nothing came over the level";
        const motionView held = motionView::Of(*game);
        harness->Step(2000);
        EXPECT_EQ(motionView::Of(*game), held);
        Uncover();
        ASSERT_EQ(Windows().GetTopModalWindow(), Windows().GetScreenWindow());
        harness->Step(TGame::kStepMs * 3);
        EXPECT_NE(motionView::Of(*game), held) << "the level did not go on";
    }
};

TEST_P(CoverTest, HoldsTheFallsFadesSwapsAndTheHintsIdleTime) {
    ASSERT_TRUE(OpenLevel(SimpleTable()));
    // A calm board: only the hint's idle time and the clock run.
    SetItems(WithCorner(kBlocks));
    harness->Step(500);
    ASSERT_GT(game->levelRun().idleTime, 0);
    HeldWhileCovered("calm board");

    // A swap half way.
    SetItems(WithCorner(kCascadeItems));
    Swap({3, 6}, {4, 6});
    harness->Step(TGame::kStepMs * 3);
    ASSERT_TRUE(game->animations().swapData.active);
    ASSERT_GT(game->animations().swapData.swapDistance, 0);
    HeldWhileCovered("swap");

    // The cascade after it: items falling, fading out and fading in.
    ASSERT_TRUE(StepIntoTheCascade());
    HeldWhileCovered("cascade");
    ASSERT_TRUE(RunUntilIdle());
}

INSTANTIATE_TEST_SUITE_P(Covers, CoverTest, ::testing::Values(cover::kPause, cover::kTutorial, cover::kFocusLost),
                         [](const auto& info) {
                             switch (info.param) {
                                 case cover::kPause: return std::string("pause");
                                 case cover::kTutorial: return std::string("tutorial");
                                 case cover::kFocusLost: return std::string("focusLost");
                             }
                             return std::string("unknown");
                         });

TEST_F(PlayProgressTest, ClicksAndDragsDuringACascadeChangeNothing) {
    ASSERT_TRUE(OpenLevel(SimpleTable()));
    // The same cascade twice from the same draws: once left alone, once with the player's hands busy on it.
    auto play = [&](bool withInput) {
        SetItems(WithCorner(kCascadeItems));
        harness->Platform().GetRandom().Seed(77);
        const veltrana::resourceSet earned = game->levelRun().earnings;
        const veltrana::levelStats counted = game->levelRun().stats;
        Swap({3, 6}, {4, 6});
        const size_t swaps = Plays("audio/sfx/swap.ogg");
        EXPECT_TRUE(StepIntoTheCascade());
        if (withInput) {
            for (int i = 0; i < 40 && game->isBoardBusy(); ++i) {
                ClickCell(1 + i % 8, 1 + i % 6);
                if (i % 3 == 0) Drag({2, 2}, {3, 2});
                if (i % 5 == 0) Drag({5, 1}, {5, 2});
                EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0})) << "click " << i;
                EXPECT_FALSE(game->animations().swapData.active) << "click " << i;
            }
            EXPECT_EQ(Plays("audio/sfx/swap.ogg"), swaps) << "no swap started";
        }
        EXPECT_TRUE(RunUntilIdle());
        return std::make_tuple(ItemsAndFlags(), game->levelRun().earnings.points - earned.points,
                               game->levelRun().stats.allItems - counted.allItems);
    };
    const auto alone = play(false);
    const auto handled = play(true);
    EXPECT_EQ(std::get<0>(handled), std::get<0>(alone)) << "the board";
    EXPECT_EQ(std::get<1>(handled), std::get<1>(alone)) << "the points";
    EXPECT_EQ(std::get<2>(handled), std::get<2>(alone)) << "the items removed";
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
}

TEST_F(PlayProgressTest, RunsLinedUpByRefilledItemsCascadeAndScore) {
    ASSERT_TRUE(OpenLevel(SimpleTable()));
    // The refill is random: the same swap from different draws until the new items line up into a run.
    bool cascaded = false;
    for (uint64_t seed = 1; seed <= 60 && !cascaded; ++seed) {
        SCOPED_TRACE(seed);
        SetItems(WithCorner(kCascadeItems));
        harness->Platform().GetRandom().Seed(seed);
        const veltrana::resourceSet earned = game->levelRun().earnings;
        const veltrana::levelStats counted = game->levelRun().stats;
        Swap({3, 6}, {4, 6});
        ASSERT_TRUE(RunUntilIdle());
        const int removed = game->levelRun().stats.allItems - counted.allItems;
        const int runs = (game->levelRun().stats.itemsMatch3 - counted.itemsMatch3) + (game->levelRun().stats.itemsMatch4 - counted.itemsMatch4) +
                         (game->levelRun().stats.itemsMatch5p - counted.itemsMatch5p);
        // The swap's own run: three food items, 3 * 1 * 3 points and food.
        ASSERT_GE(removed, 3);
        ASSERT_GE(game->levelRun().earnings.food - earned.food, 9);
        if (removed == 3) {
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(game->levelRun().earnings.points - earned.points, 9);
            continue;
        }
        cascaded = true;
        EXPECT_GE(runs, 2) << "each run of the cascade is counted";
        EXPECT_GE(removed, 6);
        EXPECT_GT(game->levelRun().earnings.points - earned.points, 9) << "the cascade's runs score";
        // The cascade's items were removed and refilled in turn: the board is whole and calm again.
        for (int col = 1; col <= 8; ++col)
            for (int row = 1; row <= 6; ++row) {
                EXPECT_NE(board[col][row].item.type.get(), veltrana::IT_NONE) << col << "," << row;
                EXPECT_EQ(board[col][row].item.flag.get(), veltrana::IF_IDLE) << col << "," << row;
            }
        for (int col = 1; col <= 8; ++col)
            for (int row = 1; row <= 6; ++row) EXPECT_FALSE(game->checkMatchesAt(col, row, false)) << col << "," << row;
    }
    EXPECT_TRUE(cascaded) << "no refill lined up a run";
}

// Where a swap is left: in its first pass, or on its way back after it made no run.
struct leftSwapCase {
    const char* name;
    boardPos a, b;
    bool goingBack;
};

void PrintTo(const leftSwapCase& c, std::ostream* os) { *os << c.name; }

class LeftSwapTest : public PlayProgressTest, public ::testing::WithParamInterface<leftSwapCase> {
protected:
    void QuitThroughThePauseMenu() {
        harness->Key(PG50::TEvent::kEscape);
        ASSERT_EQ(TopName(), TGame::kPauseMenuName);
        ClickOn(Find("quit"));
        harness->Frame();
        game = nullptr;
    }
};

TEST_P(LeftSwapTest, ResumesToTheSameBoardAndSwap) {
    const leftSwapCase& c = GetParam();
    ASSERT_TRUE(OpenLevel(SimpleTable()));
    SetItems(WithCorner(c.goingBack ? kBlocks : kCascadeItems));
    const auto start = ItemsAndFlags();
    Swap(c.a, c.b);
    ASSERT_TRUE(game->animations().swapData.active);
    for (int i = 0; i < 100 && game->animations().swapData.swapBackHappens != c.goingBack; ++i) harness->Step(TGame::kStepMs);
    harness->Step(TGame::kStepMs * 2);
    ASSERT_TRUE(game->animations().swapData.active);
    ASSERT_EQ(game->animations().swapData.swapBackHappens, c.goingBack);
    ASSERT_GT(game->animations().swapData.swapDistance, 0);
    const veltrana::swapState swap = game->animations().swapData;
    const auto left = ItemsAndFlags();
    QuitThroughThePauseMenu();

    ASSERT_TRUE(Open());
    EXPECT_TRUE(game->levelRun().resuming);
    EXPECT_EQ(ItemsAndFlags(), left);
    EXPECT_TRUE(game->animations().swapData.active);
    EXPECT_EQ(game->animations().swapData.item1, swap.item1);
    EXPECT_EQ(game->animations().swapData.item2, swap.item2);
    EXPECT_EQ(game->animations().swapData.swapBackHappens, swap.swapBackHappens);
    EXPECT_EQ(game->animations().swapData.upDownSwap, swap.upDownSwap);
    EXPECT_FLOAT_EQ(game->animations().swapData.swapDistance, swap.swapDistance);
    EXPECT_EQ(game->animations().swapData.i1currpos, swap.i1currpos);
    EXPECT_EQ(game->animations().swapData.i2currpos, swap.i2currpos);

    // The swap ends as it would have: a swap without a run brings the items back where they started.
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(game->animations().swapData.active);
    if (c.goingBack) {
        EXPECT_EQ(ItemsAndFlags(), start);
    } else {
        EXPECT_GE(game->levelRun().stats.itemsMatch3, 1) << "the swap's run was removed";
    }
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

INSTANTIATE_TEST_SUITE_P(Swaps, LeftSwapTest,
                         ::testing::Values(leftSwapCase{"firstPass", {3, 6}, {4, 6}, false},
                                           leftSwapCase{"goingBack", {2, 1}, {3, 1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
