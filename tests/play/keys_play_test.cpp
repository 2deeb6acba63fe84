// The board without a mouse: the frame the arrows move, a pick and a swap by keys, Escape's two meanings, the
// power-up keys with aiming that follows the frame, the pad's own buttons, and keys that change nothing while
// the board moves.
#include "app/entry.h"
#include "base/event.h"
#include "weapons_fixture.h"

using namespace play_test;
using weapons_test::kBlocks;
using weapons_test::WeaponsPlayTest;
using PG50::TEvent;
using veltrana::LIGHTNING;
using veltrana::TSUNAMI;

namespace {

class KeysPlayTest : public WeaponsPlayTest {
protected:
    void Key(int key, int modifiers = 0) { harness->Key(key, modifiers); }
    void Pad(int key) { harness->Key(key, TEvent::kFromPad); }
    boardPos Cursor() const { return game->selection().keys.cursor; }
    // The frame's fills in the last picture: its outline is drawn in amber over the board.
    size_t FrameFills() {
        harness->Backend().ClearRecords();
        Windows().InvalidateScreen();
        harness->Frame();
        size_t amber = 0;
        for (const auto& fill : harness->Backend().GetFills())
            if (fill.color.r == 1.0f && fill.color.g > 0.7f && fill.color.b < 0.35f && fill.color.a == 1.0f) ++amber;
        return amber;
    }
};

TEST_F(KeysPlayTest, TheFrameStartsOnTheFirstItemAndTheArrowsMoveItOverThePlayfield) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(Cursor(), (boardPos{0, 0}));
    EXPECT_EQ(FrameFills(), 0u) << "no frame for a player who has not pressed a key";
    Key(TEvent::kRight);   // the first arrow only puts the frame on the board
    EXPECT_EQ(Cursor(), (boardPos{1, 1}));
    EXPECT_GT(FrameFills(), 0u);
    struct Move {
        int key;
        boardPos expected;
    };
    // The small table is 8 columns by 6 rows in the upper left: the frame stops at its edges.
    const std::vector<Move> moves = {{TEvent::kRight, {2, 1}}, {TEvent::kDown, {2, 2}}, {TEvent::kLeft, {1, 2}},
                                     {TEvent::kLeft, {1, 2}},  {TEvent::kUp, {1, 1}},   {TEvent::kUp, {1, 1}}};
    for (const Move& m : moves) {
        Key(m.key);
        EXPECT_EQ(Cursor(), m.expected) << "key " << m.key;
    }
    for (int i = 0; i < 12; ++i) Key(TEvent::kRight);
    EXPECT_EQ(Cursor(), (boardPos{8, 1}));
    // The mouse hides it again (the pointer's first report only says where it rests).
    harness->MouseMove(500, 300);
    harness->Frame();
    harness->MouseMove(510, 300);
    harness->Frame();
    EXPECT_EQ(FrameFills(), 0u);
}

TEST_F(KeysPlayTest, EnterPicksUpAnArrowSwapsAndEscapePutsDownOrPauses) {
    ASSERT_TRUE(Open());
    Key(TEvent::kRight);
    Key(TEvent::kRight);   // (2, 1)
    Key(TEvent::kEnter);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{2, 1}));
    Key(TEvent::kEscape);   // puts it down
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    EXPECT_NE(TopName(), TGame::kPauseMenuName);
    harness->Type(" ");   // Space picks up as Enter does
    EXPECT_EQ(game->selection().selectedCell, (boardPos{2, 1}));
    Key(TEvent::kRight);   // swaps with (3, 1), as a click on the neighbour would
    EXPECT_TRUE(game->animations().swapData.active);
    EXPECT_EQ(game->animations().swapData.item1, (boardPos{3, 1}));
    EXPECT_EQ(game->animations().swapData.item2, (boardPos{2, 1}));
    EXPECT_EQ(Cursor(), (boardPos{3, 1}));
    // Keys mashed while the board moves change nothing on it.
    for (int key : {int(TEvent::kEnter), int(TEvent::kLeft), int(TEvent::kEnter), int(TEvent::kDown)}) Key(key);
    EXPECT_EQ(game->selection().selectedCell, (boardPos{0, 0}));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(ItemRow(1).substr(0, 8), "11221122") << "no run: the items went back";
    // Nothing picked up: Escape pauses.
    Key(TEvent::kEscape);
    EXPECT_EQ(TopName(), TGame::kPauseMenuName);
}

TEST_F(KeysPlayTest, APowerUpKeyAimsAtTheFrameEnterFiresAndEscapePutsItAwayForNothing) {
    Give(LIGHTNING, 1);
    ASSERT_TRUE(Open());
    Key(TEvent::kDown);   // the frame on (1, 1)
    Key('0' + LIGHTNING);
    ASSERT_TRUE(game->powerUps().active);
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), LIGHTNING);
    Key(TEvent::kRight);
    Key(TEvent::kDown);
    EXPECT_EQ(game->selection().mouseCell, (boardPos{2, 2})) << "the aim follows the frame";
    Key(TEvent::kEscape);
    EXPECT_FALSE(game->powerUps().active);
    EXPECT_EQ(Charges(LIGHTNING), 1) << "put away at no cost";
    EXPECT_NE(TopName(), TGame::kPauseMenuName);
    Key('0' + LIGHTNING);
    Key(TEvent::kEnter);
    EXPECT_EQ(Charges(LIGHTNING), 0) << "fired at the frame's cell";
    EXPECT_TRUE(game->isBoardBusy());
}

TEST_F(KeysPlayTest, ThePadsShouldersChooseAPowerUpOrTheCardThatAStartsAndStartPauses) {
    Give(LIGHTNING, 1);
    Give(TSUNAMI, 1);
    ASSERT_TRUE(Open());
    Pad(TEvent::kPadNext);
    EXPECT_EQ(game->selection().keys.chosenWeapon, LIGHTNING);
    Pad(TEvent::kPadNext);
    EXPECT_EQ(game->selection().keys.chosenWeapon, TSUNAMI);
    ASSERT_GT(Charges(veltrana::RESHUFFLE), 0);
    Pad(TEvent::kPadNext);   // the reshuffle card, which a pad has no other way to reach
    EXPECT_EQ(game->selection().keys.chosenWeapon, veltrana::RESHUFFLE);
    Pad(TEvent::kPadNext);   // round again: only the buttons with a charge
    EXPECT_EQ(game->selection().keys.chosenWeapon, LIGHTNING);
    Pad(TEvent::kPadPrevious);
    Pad(TEvent::kPadPrevious);
    EXPECT_EQ(game->selection().keys.chosenWeapon, TSUNAMI);
    Pad(TEvent::kEnter);   // A starts the chosen one; it waits for its row
    EXPECT_EQ(game->bonuses().weaponWaitingForPosition.raw(), TSUNAMI);
    EXPECT_EQ(game->selection().keys.chosenWeapon, 0);
    Pad(TEvent::kEscape);
    EXPECT_FALSE(game->powerUps().active);
    // A on the card reshuffles the board with it.
    const int cards = Charges(veltrana::RESHUFFLE);
    Pad(TEvent::kPadPrevious);
    ASSERT_EQ(game->selection().keys.chosenWeapon, veltrana::RESHUFFLE);
    Pad(TEvent::kEnter);
    EXPECT_EQ(Charges(veltrana::RESHUFFLE), cards - 1);
    ASSERT_TRUE(RunUntilIdle());
    Pad(TEvent::kPadStart);
    EXPECT_EQ(TopName(), TGame::kPauseMenuName);
}

TEST_F(KeysPlayTest, APadUnpluggedDuringALevelPausesIt) {
    ASSERT_TRUE(Open());
    PG50::TEvent removed;
    removed.type = TEvent::kPadRemoved;
    Main::pfEvent(removed);
    EXPECT_EQ(TopName(), TGame::kPauseMenuName);
    EXPECT_EQ(LoggedLines("Main::pfEvent: the game controller was unplugged during a level"), 1u);
}

TEST_F(KeysPlayTest, ThePauseMenuNamesTheControlsOfTheDeviceUsedLast) {
    ASSERT_TRUE(Open());
    struct Case {
        const char* how;
        int device;   // 0 mouse (the pause button), 1 keys (Escape), 2 pad (Start)
        bool keysShown, padShown;
    };
    const std::vector<Case> cases = {{"mouse", 0, false, false}, {"keys", 1, true, false}, {"pad", 2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.device == 0) {
            harness->Click(980, 684);   // the pause button
        } else if (c.device == 1) {
            Key(TEvent::kEscape);
        } else {
            Pad(TEvent::kPadStart);
        }
        ASSERT_EQ(TopName(), TGame::kPauseMenuName);
        PG50::TModalWindow* menu = Windows().GetTopModalWindow();
        PG50::TWindow* keys = menu->GetChildWindow("controls_keys", -1);
        PG50::TWindow* pad = menu->GetChildWindow("controls_pad", -1);
        EXPECT_EQ(keys && keys->IsVisible(), c.keysShown);
        EXPECT_EQ(pad && pad->IsVisible(), c.padShown);
        // A mouse player's menu is the one it always was; the controls' strip makes it taller, upwards.
        const PG50::TRect r = menu->GetScreenRect();
        EXPECT_EQ(r.y2, 750);
        EXPECT_EQ(r.GetHeight(), c.device == 0 ? 378 : 390);
        if (c.device == 1) {
            // The pad used while the menu stands: its controls take the place of the keys'.
            Pad(TEvent::kDown);
            EXPECT_FALSE(keys->IsVisible());
            EXPECT_TRUE(pad->IsVisible());
        }
        CloseTop();
        harness->Frame();
    }
}

TEST_F(KeysPlayTest, HShowsTheHintAtOnceWithTheFrameOnIt) {
    ASSERT_TRUE(OpenAndSettle());
    // One move: the 1 at (4, 2) to (4, 1) makes a run of three in the top row.
    SetItems({"11231234", "23414123", "34123412", "41234123", "12341234", "23412341"});
    Key('h');
    ASSERT_TRUE(game->selection().hint.hasHint());
    EXPECT_EQ(Cursor(), game->selection().hint.hintCell1);
}

}  // namespace
