// The move finder, the board generation's bound, the hint and the reshuffle (with a card and free).
#include <algorithm>
#include <set>

#include "play_fixture.h"

using namespace play_test;
using veltrana::IT_NONE;

namespace {

// No run and no move: every item sits in a 2 x 2 block of its kind.
const std::vector<std::string> kBlocks = {"11221122", "11221122", "33443344", "33443344", "11221122", "11221122"};

// The moves as the real run test finds them: every pair of different neighbours whose swap, made in the
// table, gives a run at one of the two cells.
std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> MovesByRunTest(TGame& game) {
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> moves;
    // Tile types 1 to 3 take part in moves. A hole (0) or a lock (5) gives false, as does whatever
    // lies past column 20 or row 10 unless its type is in that range.
    auto takesPart = [](int col, int row) {
        const int t = board[col][row].tile.type.raw();
        return t >= 1 && t <= 3;
    };
    for (int row = 1; row <= 10; ++row) {
        for (int col = 1; col <= 20; ++col) {
            // Looking just right and down meets each pair once, with the left or upper cell first.
            // The finder lists its moves in the same order, so the two sets can be compared
            // directly.
            for (const auto& [c2, r2] : {std::pair{col + 1, row}, std::pair{col, row + 1}}) {
                if (!takesPart(col, row) || !takesPart(c2, r2)) continue;
                auto& a = board[col][row].item;
                auto& b = board[c2][r2].item;
                // Swapping equal items changes nothing, so a run already on the board would be
                // mistaken for one made by the move.
                if (a.type.raw() == b.type.raw()) continue;
                std::swap(a.type, b.type);
                // A new run must pass through one of the two swapped cells, so testing these two
                // is enough.
                const bool run = game.checkMatchesAt(col, row, false) || game.checkMatchesAt(c2, r2, false);
                // Undone before the next pair is tried, or later pairs would be judged on a
                // changed board. Just the types are exchanged; the sprites stay where they are.
                std::swap(a.type, b.type);
                if (run) moves.insert({{col, row}, {c2, r2}});
            }
        }
    }
    return moves;
}

class MovesTest : public PlayTest {};

TEST_F(MovesTest, FinderAgreesWithTheRunTestAndNeverListsEqualNeighbours) {
    // Written before the window opens, because opening it loads the level.
    Write("levels/1-new", LevelText(board_test::FullTable('2')));
    ASSERT_TRUE(OpenAndSettle());
    // Twenty fresh fillings compare the finder with the slower swap-and-test search on varied
    // boards instead of one fixed layout.
    for (int round = 0; round < 20; ++round) {
        game->fillBoard();
        game->findPossibleMoves();
        std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> found;
        for (const auto& [a, b] : game->selection().hint.moves) {
            EXPECT_NE(board[a.col][a.row].item.type.raw(), board[b.col][b.row].item.type.raw()) << round;
            EXPECT_TRUE((b.col == a.col + 1 && b.row == a.row) || (b.col == a.col && b.row == a.row + 1)) << round;
            found.insert({{a.col, a.row}, {b.col, b.row}});
        }
        // The set drops repeats, so a move listed twice shows up as a set smaller than the list.
        EXPECT_EQ(found.size(), game->selection().hint.moves.size()) << "a move listed twice, round " << round;
        EXPECT_EQ(found, MovesByRunTest(*game)) << "round " << round;
    }
}

// For example, swapping columns 2 and 3 of row 1 turns 1 1 2 2 1 1 2 2 into 1 2 1 2 1 1 2 2: no
// three in a row, and neither changed column lines up three either.
TEST_F(MovesTest, BlocksOfEqualItemsOfferNoMove) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    game->findPossibleMoves();
    EXPECT_TRUE(game->selection().hint.moves.empty());
}

// The blocks with row 1 ending 2 1: the one move is that 2 with the 1, for 1 1 1 in columns 5..7.
const std::vector<std::string> kOneMove = {"11221121", "11221122", "33443344", "33443344", "11221122", "11221122"};

// One layout of row 1, as tile codes for columns 1 to 8, with the number of moves the finder must
// then list for the items of kOneMove.
struct CellCase {
    const char* name;
    const char* row1Tiles;
    size_t moves;
};

class MoveCellTest : public PlayTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(MoveCellTest, LockCellsAndHolesTakeNoPart) {
    std::vector<std::string> table = SmallTable();
    // Eight tile codes and twelve holes make up the full row of 20 columns.
    table[0] = std::string(GetParam().row1Tiles) + "000000000000";
    Write("levels/1-new", LevelText(table));
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kOneMove);
    game->findPossibleMoves();
    ASSERT_EQ(game->selection().hint.moves.size(), GetParam().moves);
    if (GetParam().moves == 1) {
        // Swapping columns 7 and 8 turns 1 1 2 2 1 1 2 1 into 1 1 2 2 1 1 1 2.
        EXPECT_EQ(game->selection().hint.moves[0].first, (boardPos{7, 1}));
        EXPECT_EQ(game->selection().hint.moves[0].second, (boardPos{8, 1}));
    }
}

// The three rows differ in column 8 alone, the cell the single move needs. With a 2 there the move
// stands; with a 5 or a 0 it is gone although the items are the same.
INSTANTIATE_TEST_SUITE_P(Cells, MoveCellTest,
                         ::testing::Values(CellCase{"tile", "22222222", 1}, CellCase{"lock", "22222225", 0},
                                           CellCase{"hole", "22222220", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovesTest, VirtualCheckerRefusesACellOutsideTheSwap) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    // The last two arguments name the cell to test, which has to be one of the two swapped ones.
    // Cell 5, 5 is neither 1, 1 nor 2, 1, so the answer is false and the error is logged.
    EXPECT_FALSE(game->virtualChecker(1, 1, 2, 1, 5, 5));
    EXPECT_EQ(LoggedLines("!E! Game::virtualChecker: Wrong itemToCheck parameter: 5, 5"), 1u);
}

// With three cells in one line, a swap merely reorders the same three items. It could give a run
// only if all three were equal, which is a run already, so no filling can offer a move and the
// search has to stop at its limit.
TEST_F(MovesTest, ABoardThatCannotOfferThreeMovesIsPlayedAfterABoundedSearch) {
    Write("levels/1-new", LevelText({"11100000000000000000", "00000000000000000000", "00000000000000000000",
                                     "00000000000000000000", "00000000000000000000", "00000000000000000000",
                                     "00000000000000000000", "00000000000000000000", "00000000000000000000",
                                     "00000000000000000000"}));
    ASSERT_TRUE(Open());
    EXPECT_EQ(LoggedLines("!E! Game::generateBoard: no board with 3 possible moves after 200 tries; playing one with 0"), 1u);
    // The three cells hold items even though the search failed: the last board is played, not left
    // empty.
    EXPECT_EQ(ItemRow(1).substr(0, 3).find('.'), std::string::npos) << ItemRow(1);
    EXPECT_TRUE(game->selection().hint.moves.empty());
}

TEST_F(MovesTest, ANewBoardOffersAtLeastThreeMoves) {
    ASSERT_TRUE(Open());
    // The list is read without calling the finder first, so opening the level must already have
    // filled it.
    EXPECT_GE(game->selection().hint.moves.size(), 3u) << "a board offers at least three moves";
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 8; ++col) EXPECT_FALSE(game->checkMatchesAt(col, row, false)) << col << "," << row;
}

TEST_F(MovesTest, TheHintComesAfterTenIdleSecondsAndGoesWithTheNextSwap) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kOneMove);
    // The items were replaced by hand, so the list from the opening board no longer fits and has
    // to be rebuilt.
    game->findPossibleMoves();
    ASSERT_EQ(game->selection().hint.moves.size(), 1u);
    harness->Step(9000);
    EXPECT_FALSE(game->selection().hint.hasHint());
    // Together with the 9000 ms before, this makes 10500 ms, just past the ten idle seconds.
    harness->Step(1500);
    ASSERT_TRUE(game->selection().hint.hasHint());
    // Copied, because the swap below clears the hint while the cells are still needed for the
    // checks after it.
    const boardPos a = game->selection().hint.hintCell1, b = game->selection().hint.hintCell2;
    const auto& moves = game->selection().hint.moves;
    EXPECT_NE(std::find(moves.begin(), moves.end(), std::pair{a, b}), moves.end());
    harness->Step(200);
    const PG50::TColor pulsing = board[a.col][a.row].item.sprite->GetDrawSpec().color;
    EXPECT_LT(pulsing.r, 1.0f);
    EXPECT_EQ(board[b.col][b.row].item.sprite->GetDrawSpec().color, pulsing);

    ClickCell(a.col, a.row);
    ClickCell(b.col, b.row);
    // Either phase may be running by the time the second click returns: the swap itself or the
    // fade-out of the run it made.
    EXPECT_TRUE(game->animations().swapData.active || game->animations().fadeOutActive);
    EXPECT_FALSE(game->selection().hint.hasHint());
    EXPECT_EQ(game->levelRun().idleTime, 0);
    const PG50::TColor white(1, 1, 1, 1);
    for (boardPos p : {a, b}) {
        // An item cleared with the run may have no sprite left. One that remains must be white
        // again, or it would keep the tint of the pulse.
        if (board[p.col][p.row].item.sprite) {
            EXPECT_EQ(board[p.col][p.row].item.sprite->GetDrawSpec().color, white);
        }
    }
}

TEST_F(MovesTest, ThePulseRunsFromWhiteDownToDarkGreyAndBack) {
    ASSERT_TRUE(OpenAndSettle());
    game->showHintNow();   // the hint key
    ASSERT_TRUE(game->selection().hint.hasHint());
    int down = 0;
    // The bound of 100 turns a pulse that never changes direction into a failed count instead of
    // an endless loop.
    while (!game->selection().hint.rising && down < 100) {
        game->stepHint();
        ++down;
    }
    EXPECT_EQ(down, 35);
    // The colour is reached by many small float steps, so it is compared with a tolerance.
    EXPECT_NEAR(game->selection().hint.currentColour.r, game->selection().hint.lowColour.r, 1e-4);
    int up = 0;
    while (game->selection().hint.rising && up < 100) {
        game->stepHint();
        ++up;
    }
    EXPECT_EQ(up, 35);
    EXPECT_GE(game->selection().hint.currentColour.r, game->selection().hint.highColour.r - 1e-4);
}

// The reshuffle charges before the click, whether the click starts a reshuffle, and the charges
// after it. The test can only take charges away, so chargesBefore must not exceed the two the
// player starts with.
struct CardCase {
    const char* name;
    int chargesBefore;
    bool reshuffles;
    int chargesAfter;
};

class ReshuffleCardTest : public PlayTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(ReshuffleCardTest, TheCardCostsOneChargeAndNothingWithoutOne) {
    const CardCase& c = GetParam();
    ASSERT_TRUE(OpenAndSettle());
    while (Progress().getWeaponCharges(veltrana::RESHUFFLE) > c.chargesBefore) Progress().decWeaponCharge(veltrana::RESHUFFLE);
    // The charges were changed directly in the progress, so the button has to be brought up to
    // date before it is clicked.
    game->refreshWeaponButton(veltrana::RESHUFFLE);
    harness->ClearDebug();
    ClickOn(Find("weapon8"));
    EXPECT_EQ(game->animations().simpleFadeOutActive, c.reshuffles);
    EXPECT_EQ(Progress().getWeaponCharges(veltrana::RESHUFFLE), c.chargesAfter);
    // The spent charge is also noted as -1 for this level, which is what a restart uses to give it
    // back.
    EXPECT_EQ(game->bonuses().weaponChargeDelta[veltrana::RESHUFFLE], c.reshuffles ? -1 : 0);
    if (!c.reshuffles) {
        EXPECT_EQ(LoggedLines("Game::weaponButtonPushed: remaining charges for this weapon: 0"), 0u);
        return;
    }
    // Leaving is forbidden while the reshuffle runs and allowed again once the board is idle.
    EXPECT_FALSE(veltrana::exitAllowed);
    EXPECT_EQ(LoggedLines("Game::weaponButtonPushed: remaining charges for this weapon: " + std::to_string(c.chargesAfter)), 1u);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(veltrana::exitAllowed);
    EXPECT_TRUE(harness->DebugContains("[RESHUFFLE]"));
    game->findPossibleMoves();
    EXPECT_GE(game->selection().hint.moves.size(), 3u) << "a board offers at least three moves";
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 8; ++col) EXPECT_EQ(board[col][row].item.sprite->GetDrawSpec().alpha, 1.0f);
    // The button shows the charges that are left.
    EXPECT_EQ(Find("weaponCharge8")->IsVisible(), c.chargesAfter >= 1);
    // The count appears for exactly two charges, the charge picture from one upwards. Starting
    // with two, the click leaves one: picture shown, count hidden.
    EXPECT_EQ(Find("weaponCount8")->IsVisible(), c.chargesAfter == 2);
}

INSTANTIATE_TEST_SUITE_P(Cards, ReshuffleCardTest,
                         ::testing::Values(CardCase{"none", 0, false, 0}, CardCase{"one", 1, true, 0},
                                           CardCase{"two", 2, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovesTest, WithoutMovesTheFreeReshuffleIsOfferedOnceAndCostsNothing) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    harness->Step(10500);
    ASSERT_EQ(TopName(), TGame::kNoMoreMatchesName);
    EXPECT_EQ(LoggedLines("No more possible matches! Reshuffle surprise."), 1u);
    // Two more seconds on the same board without moves must neither stack a second dialog nor log
    // the message again.
    harness->Step(2000);
    EXPECT_EQ(Windows().GetModalCount(), 2u);
    EXPECT_EQ(LoggedLines("No more possible matches! Reshuffle surprise."), 1u);

    ClickOn(Find("shuffle"));
    EXPECT_EQ(Windows().GetModalCount(), 1u);
    EXPECT_EQ(LoggedLines("Game::weaponButtonPushed: no more matches window called for a reshuffle"), 1u);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Progress().getWeaponCharges(veltrana::RESHUFFLE), 2);
    // No change is noted for the level either, so a later restart has no charge to return.
    EXPECT_EQ(game->bonuses().weaponChargeDelta[veltrana::RESHUFFLE], 0);
    game->findPossibleMoves();
    EXPECT_GE(game->selection().hint.moves.size(), 3u) << "a board offers at least three moves";
}

TEST_F(MovesTest, TheNoMoreMatchesDialogComesBackOnlyAfterItWasClosed) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    harness->Step(10500);
    ASSERT_EQ(TopName(), TGame::kNoMoreMatchesName);
    CloseTop();   // gone without a reshuffle: the board still has no move
    // Two steps are enough for the dialog to return; closing it does not start another ten-second
    // wait.
    harness->Step(TGame::kStepMs * 2);
    EXPECT_EQ(TopName(), TGame::kNoMoreMatchesName);
    EXPECT_EQ(LoggedLines("No more possible matches! Reshuffle surprise."), 2u);
    EXPECT_EQ(Windows().GetModalCount(), 2u);
}

TEST_F(MovesTest, AReshuffleIsRefusedWhileTheBoardIsBusyAndAfterTheLevel) {
    // Opened without settling on purpose, since the fade-in is what makes the board busy here.
    ASSERT_TRUE(Open());   // the level's opening fade-in is still running
    ASSERT_TRUE(game->animations().simpleFadeInActive);
    game->doReShuffle(true);
    EXPECT_FALSE(game->levelRun().reshufflePending);
    EXPECT_EQ(Progress().getWeaponCharges(veltrana::RESHUFFLE), 2);
    // The same call on a calm board of a running level is taken: the card is spent and the fade-out starts.
    ASSERT_TRUE(Settle());
    game->doReShuffle(true);
    EXPECT_TRUE(game->levelRun().reshufflePending);
    EXPECT_TRUE(game->animations().simpleFadeOutActive);
    EXPECT_EQ(Progress().getWeaponCharges(veltrana::RESHUFFLE), 1);
    // Once the level is over, a calm board takes none either.
    ASSERT_TRUE(Settle());
    game->setRemainingTilesForTest(0);   // the next step completes the level
    // A single step sets gameEnded; a second one would go on to end the level and bring up the
    // result dialog.
    harness->Step(TGame::kStepMs);
    ASSERT_TRUE(game->levelRun().gameEnded);
    game->doReShuffle(true);
    EXPECT_FALSE(game->levelRun().reshufflePending);
    EXPECT_EQ(Progress().getWeaponCharges(veltrana::RESHUFFLE), 1);
}

}  // namespace
