// The player's hands on the board: hover, selection, swaps by a second click and by a drag, the clicks that
// change nothing, the power-up buttons and their states, the cancel gesture and the keys.
#include "play_fixture.h"

using namespace play_test;
using veltrana::EARTHQUAKE;
using veltrana::LIGHTNING;

namespace {

// The tile under the mouse is tinted green and nearly opaque; the others are white, a cleared one see-through.
const PG50::TColor kHoverColour(0.5f, 1, 0.5f, 1);
const PG50::TColor kNormalColour(1, 1, 1, 1);
constexpr float kHoverTileAlpha = 0.95f;
constexpr float kClearedTileAlpha = 0.65f;

// A board without runs and without the pieces of one: every item sits in a 2 x 2 block of its kind.
const std::vector<std::string> kBlocks = {"11221122", "11221122", "33443344", "33443344", "11221122", "11221122"};

// The accessors read the fixture's live board on every call, so a test can compare a cell before
// and after a click without keeping pointers to it.
class InputTest : public PlayTest {
protected:
    PG50::TTextureRef TextureAt(int col, int row) { return board[col][row].item.sprite->GetTexture(); }
    // Item types count from 1 and the style list from 0, so type 1 reads entry 0. The cell must
    // hold an item: type 0 would index before the start of the list.
    const veltrana::itemStyle& StyleAt(int col, int row) { return game->itemStyleList()[board[col][row].item.type.raw() - 1]; }
    PG50::TColor TileColour(int col, int row) { return board[col][row].tile.sprite->GetDrawSpec().color; }
    float TileAlpha(int col, int row) { return board[col][row].tile.sprite->GetDrawSpec().alpha; }
    // The frame after the move lets the game react to the new mouse position before a test reads
    // colours or the hover cell.
    void MoveTo(int col, int row) {
        const PG50::TVec2 at = CellCentre(col, row);
        harness->MouseMove(at.x, at.y);
        harness->Frame();
    }
};

// Walks one selection through its outcomes: moved by a distant click, dropped by a click on
// itself, used up by a click on a neighbour. The highlighted texture has to follow the selection
// at each step, and (0, 0), a frame cell, stands for no selection.
TEST_F(InputTest, ASecondClickOnANeighbourSwapsAndOnAnotherItemMovesTheSelection) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    ClickCell(2, 1);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{2, 1}));
    EXPECT_EQ(TextureAt(2, 1), StyleAt(2, 1).itemImageHigh);
    ClickCell(6, 4);   // not a neighbour: the selection moves
    EXPECT_EQ(game->selection().selectedCell, (boardPos{6, 4}));
    EXPECT_EQ(TextureAt(2, 1), StyleAt(2, 1).itemImageNormal);
    EXPECT_EQ(TextureAt(6, 4), StyleAt(6, 4).itemImageHigh);
    ClickCell(6, 4);   // the selected item again: nothing selected
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    EXPECT_EQ(TextureAt(6, 4), StyleAt(6, 4).itemImageNormal);

    ClickCell(2, 1);
    ClickCell(3, 1);
    EXPECT_TRUE(game->animations().swapData.active);
    // The cell clicked second becomes item1 and the one selected first item2; the selection is
    // already gone while the swap is still moving.
    EXPECT_EQ(game->animations().swapData.item1, (boardPos{3, 1}));
    EXPECT_EQ(game->animations().swapData.item2, (boardPos{2, 1}));
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    EXPECT_EQ(TextureAt(2, 1), StyleAt(2, 1).itemImageNormal);
    // No run: the items travel back and the board is as it was.
    ASSERT_TRUE(RunUntilIdle());
    // Swapping (2, 1) and (3, 1) turns the row into 12121122, which has no run of three, so the
    // swap is undone. Only the first eight characters belong to the block of items.
    EXPECT_EQ(ItemRow(1).substr(0, 8), "11221122");
    EXPECT_EQ(Plays("audio/sfx/bad_match_01.ogg"), 1u);
}

// One drag: the cell where the button goes down, the cell where it comes up, and the swap expected
// from the two.
struct DragCase {
    const char* name;
    boardPos press;
    boardPos release;
    boardPos swapped;   // the neighbour the pressed item trades places with; (0, 0): no swap
};

class DragTest : public InputTest, public ::testing::WithParamInterface<DragCase> {};

// The length of the drag does not matter, only its direction: the swap is always with the cell
// next to the pressed one, even when the button comes up further away.
TEST_P(DragTest, ADragInALineSwapsWithTheNeighbourThatWay) {
    const DragCase& c = GetParam();
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    const PG50::TVec2 from = CellCentre(c.press.col, c.press.row), to = CellCentre(c.release.col, c.release.row);
    harness->MouseMove(from.x, from.y);
    harness->MouseDown(from.x, from.y);
    harness->Frame();
    // Move and release arrive with no frame between them, so the drag must be worked out from
    // where the button comes up, not from a hover seen on the way.
    harness->MouseMove(to.x, to.y);
    harness->MouseUp(to.x, to.y);
    harness->Frame();
    if (c.swapped == boardPos{0, 0}) {
        EXPECT_FALSE(game->animations().swapData.active);
        return;
    }
    ASSERT_TRUE(game->animations().swapData.active);
    const boardPos a = game->animations().swapData.item1, b = game->animations().swapData.item2;
    // Either order of the two cells is accepted, as only the pair matters here; the order is
    // checked in the click test.
    EXPECT_TRUE((a == c.press && b == c.swapped) || (a == c.swapped && b == c.press)) << a.col << "," << a.row;
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
}

// For threeRight the press at (2, 3) and the release at (5, 3) swap with (3, 3), one column to the
// right. The diagonal drag changes both column and row, and the last one ends in frame column 0,
// so both expect no swap.
INSTANTIATE_TEST_SUITE_P(Drags, DragTest,
                         ::testing::Values(DragCase{"threeRight", {2, 3}, {5, 3}, {3, 3}},
                                           DragCase{"twoLeft", {4, 3}, {2, 3}, {3, 3}},
                                           DragCase{"up", {4, 4}, {4, 1}, {4, 3}},
                                           DragCase{"down", {4, 2}, {4, 6}, {4, 3}},
                                           DragCase{"diagonal", {2, 2}, {4, 4}, {0, 0}},
                                           DragCase{"intoTheFrame", {1, 3}, {0, 3}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The swap of (4, 2) and (5, 2) makes row 2 read 11212122, without a run, so it fails and the
// items return. The mouse rests on (5, 2) throughout, which is why that tile must be lit at the
// end without another move.
TEST_F(InputTest, TheHoverFollowsTheMouseAndComesBackAfterASwap) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    MoveTo(3, 2);
    EXPECT_EQ(game->selection().hoverCell, (boardPos{3, 2}));
    EXPECT_EQ(TileColour(3, 2), kHoverColour);
    EXPECT_FLOAT_EQ(TileAlpha(3, 2), kHoverTileAlpha);
    MoveTo(4, 2);
    EXPECT_EQ(TileColour(3, 2), kNormalColour);
    EXPECT_FLOAT_EQ(TileAlpha(3, 2), kClearedTileAlpha);
    ClickCell(4, 2);
    ClickCell(5, 2);
    EXPECT_EQ(TileColour(4, 2), kNormalColour);
    ASSERT_TRUE(RunUntilIdle());
    // The failed swap is over: the tile under the mouse lights up again.
    EXPECT_EQ(game->selection().hoverCell, (boardPos{5, 2}));
    EXPECT_EQ(TileColour(5, 2), kHoverColour);
}

TEST_F(InputTest, ALockedItemCannotBeSelectedAndGetsNoHover) {
    std::vector<std::string> table = SmallTable();
    // The third string is row 3 and its third character column 3, so the 5 locks the item at (3,
    // 3).
    table[2] = "11511111000000000000";
    Write("levels/1-new", LevelText(table));
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    // Guards the rest of the test: SetItems has just replaced the items, and the lock must still
    // be there for the refusals below to mean anything.
    ASSERT_EQ(board[3][3].item.flag.get(), veltrana::IF_LOCKED);
    MoveTo(3, 3);
    EXPECT_EQ(TileColour(3, 3), kNormalColour);
    ClickCell(3, 3);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    // Nor can a neighbour be swapped onto it.
    ClickCell(2, 3);
    // This click neither starts a swap nor leaves anything selected.
    ClickCell(3, 3);
    EXPECT_FALSE(game->animations().swapData.active);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
}

TEST_F(InputTest, ClicksOffTheItemsChangeNothing) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kBlocks);
    const std::vector<std::string> before = {ItemRow(1), ItemRow(2), ItemRow(3)};
    // Frame, a hole of the playfield, the top strip, the far right of the window.
    for (const PG50::TVec2& at : {CellCentre(0, 0), CellCentre(12, 5), PG50::TVec2(500, 40), PG50::TVec2(1000, 300)}) {
        harness->Click(at.x, at.y);
        EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0})) << at.x << "," << at.y;
        EXPECT_FALSE(game->animations().swapData.active);
    }
    ClickCell(2, 2);
    // Column 9 lies just right of the eight columns of items, so this also shows that an adjacent
    // cell without an item is no swap partner.
    harness->Click(CellCentre(9, 2).x, CellCentre(9, 2).y);   // a hole beside the block: the selection goes
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    EXPECT_EQ((std::vector<std::string>{ItemRow(1), ItemRow(2), ItemRow(3)}), before);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

// Calls OnMouseDown directly rather than through the harness, so no time passes between the check
// of the board's state and the click.
TEST_F(InputTest, TheBoardTakesNoClicksWhileBusyOrAfterTheLevel) {
    ASSERT_TRUE(Open());   // the level's opening fade-in is still running
    SetItems(kBlocks);
    const PG50::TVec2 at = CellCentre(2, 1);
    ASSERT_TRUE(game->animations().simpleFadeInActive);
    game->OnMouseDown(at);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    ASSERT_TRUE(Settle());
    game->OnMouseDown(at);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{2, 1}));
    // Needed for the last check: with the item still selected, a click that was wrongly accepted
    // would deselect it and also give (0, 0).
    game->OnMouseDown(at);   // put down again
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    game->setRemainingTilesForTest(0);   // the next step completes the level
    harness->Step(TGame::kStepMs);
    ASSERT_TRUE(game->levelRun().gameEnded);
    game->OnMouseDown(at);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
}

// The state runs from 0 to 3: 0 is locked and disabled, 1 enabled without a charge, and from 2 on
// the charge display is visible.
struct ButtonCase {
    const char* name;
    int weapon;
    bool unlocked;
    int charges;
    int state;
};

class WeaponButtonTest : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

// The loops bring the charges to the wanted number from whatever the progress starts with, and at
// most one of them runs. All this comes before the level opens, so the buttons are checked as
// opening leaves them.
TEST_P(WeaponButtonTest, EachButtonShowsItsState) {
    const ButtonCase& c = GetParam();
    veltrana::userData& p = Progress();
    const veltrana::WTYPE w(c.weapon);
    if (c.unlocked) p.unlockWeapon(w);
    while (p.getWeaponCharges(w) > c.charges) p.decWeaponCharge(w);
    while (p.getWeaponCharges(w) < c.charges) p.addWeaponCharge(w);
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_EQ(TGame::weaponButtonState(c.weapon), c.state);
    const std::string n = std::to_string(c.weapon);
    EXPECT_EQ(Find(("weapon" + n).c_str())->IsEnabled(), c.state != 0);
    EXPECT_EQ(Find(("weaponLocked" + n).c_str())->IsVisible(), c.state == 0);
    EXPECT_EQ(Find(("weaponCharge" + n).c_str())->IsVisible(), c.state >= 2);
}

// Weapon 8 covers the top state: one charge gives 2 and two charges give 3.
INSTANTIATE_TEST_SUITE_P(States, WeaponButtonTest,
                         ::testing::Values(ButtonCase{"earthquakeLocked", 1, false, 0, 0},
                                           ButtonCase{"lightningEmpty", 3, true, 0, 1},
                                           ButtonCase{"lightningCharged", 3, true, 1, 2},
                                           ButtonCase{"cardsNone", 8, true, 0, 1},
                                           ButtonCase{"cardsOne", 8, true, 1, 2},
                                           ButtonCase{"cardsTwo", 8, true, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, UnknownPowerUpNumbersChangeNothingAndAreLogged) {
    ASSERT_TRUE(OpenAndSettle());
    // Drops the lines logged while opening, so the counts below cover only this test's own calls.
    harness->ClearDebug();
    Run("setWeaponButtonVisibility(9); setWeaponButtonVisibility(-1); weaponButtonPushed(12)");
    EXPECT_EQ(LoggedLines("!E! Unhandled weapon number: 9"), 1u);
    EXPECT_EQ(LoggedLines("!E! Unhandled weapon number: -1"), 1u);
    // The push of 12 logs this line without a number. It counts once although the two lines above
    // begin with the same words, because whole lines are compared.
    EXPECT_EQ(LoggedLines("!E! Unhandled weapon number"), 1u);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), 0);
    // A known power-up with a charge is pressed: it waits for its target and nothing is spent yet.
    Progress().unlockWeapon(LIGHTNING);
    Progress().addWeaponCharge(LIGHTNING);
    // The power-up was unlocked after the level opened, so its button has to be brought up to date
    // before it can be clicked.
    Run("setWeaponButtonVisibility(3)");
    ClickOn(Find("weapon3"));
    // Two pairs of lines: one from the refused push of 12, one from the click on the button of
    // weapon 3.
    EXPECT_EQ(LoggedLines("Game: weaponButtonPushed started"), 2u);
    EXPECT_EQ(LoggedLines("Game: weaponButtonPushed exits"), 2u);
    EXPECT_EQ(Progress().getWeaponCharges(LIGHTNING), 1);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), LIGHTNING);
    EXPECT_TRUE(game->isBoardBusy());
}

TEST_F(InputTest, TheRightButtonPutsAWaitingPowerUpAway) {
    Progress().unlockWeapon(EARTHQUAKE);
    Progress().addWeaponCharge(EARTHQUAKE);
    ASSERT_TRUE(OpenAndSettle());
    Run("weaponButtonPushed(1)");
    ASSERT_EQ(game->bonuses().weaponWaitingForPosition.raw(), EARTHQUAKE);
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_WEAPON);
    const PG50::TVec2 at = CellCentre(3, 3);
    // The third argument, 1, is the right mouse button; the other clicks in these tests leave it
    // out.
    harness->Click(at.x, at.y, 1);
    EXPECT_EQ(LoggedLines("Game::OnExtendedMouseEvent: weapon cancelled, weapon: 1"), 1u);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), 0);
    EXPECT_FALSE(game->powerUps().active);
    EXPECT_TRUE(veltrana::exitAllowed);
    EXPECT_EQ(veltrana::cursorSet.kind, veltrana::CURSOR_BOARD);
    EXPECT_EQ(Progress().getWeaponCharges(EARTHQUAKE), 1);
    // The charge is kept both in the stored progress and in the level's own tally, so cancelling
    // must leave each of them unchanged.
    EXPECT_EQ(game->bonuses().weaponChargeDelta[EARTHQUAKE], 0);
    // Nothing is waiting now: another right click is nothing.
    harness->Click(at.x, at.y, 1);
    EXPECT_EQ(LoggedLines("Game::OnExtendedMouseEvent: weapon cancelled, weapon: 1"), 1u);
}

// Asks the target rule directly, without pushing a button. An earthquake may be aimed at a cell
// that touches the block even by a corner, but (11, 9) is three columns and rows away from (8, 6)
// and is refused.
TEST_F(InputTest, AnEarthquakeMayAimBesideThePlayfieldButALightningMayNot) {
    ASSERT_TRUE(OpenAndSettle());
    struct Case {
        int weapon;
        boardPos cell;
        bool valid;
    };
    // The block covers columns 1..8 and rows 1..6; (9, 7) touches its corner (8, 6) only diagonally.
    const Case cases[] = {{EARTHQUAKE, {9, 7}, true},  {LIGHTNING, {9, 7}, false}, {EARTHQUAKE, {11, 9}, false},
                          {LIGHTNING, {4, 4}, true},   {veltrana::TSUNAMI, {8, 6}, true},
                          {veltrana::LANDSLIDE, {0, 3}, false}};
    for (const Case& c : cases) EXPECT_EQ(TGame::isValidWeaponTarget(c.weapon, c.cell), c.valid) << c.weapon;
    // This power-up has no targeting rule, so even a cell in the middle of the block is refused
    // and its number is logged as an error.
    EXPECT_FALSE(TGame::isValidWeaponTarget(veltrana::HURRICANE, {4, 4}));
    EXPECT_EQ(LoggedLines("!E! Game::OnMouseUp: Unhandled weapon number: 2"), 1u);
}

TEST_F(InputTest, OnlyEscapeAndTheDumpKeyAreTheWindowsOwn) {
    ASSERT_TRUE(OpenAndSettle());
    // The return value tells whether the window used the key; an empty string must be refused
    // without reading a first character.
    EXPECT_FALSE(game->OnChar("x"));
    EXPECT_FALSE(game->OnChar(""));
    EXPECT_EQ(Windows().GetModalCount(), 1u);
    // OnChar takes text, so the Escape code is passed as a string of one character.
    EXPECT_TRUE(game->OnChar(std::string(1, static_cast<char>(PG50::TEvent::kEscape))));
    EXPECT_EQ(TopName(), TGame::kPauseMenuName);
}

}  // namespace
