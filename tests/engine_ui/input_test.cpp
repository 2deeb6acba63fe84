// Event delivery: hit windows and bubbling, mouse listeners and overlays, capture, focus and keys.
#include <gtest/gtest.h>

#include "base/platform.h"
#include "probe.h"
#include "ui/button.h"
#include "ui_harness.h"

namespace vtest {
namespace {

// Sends mouse and key input through the harness to one dialog and compares what its windows
// report. Each probe writes the events it receives, in its own coordinates, to the shared
// ProbeLog, and its consume switch decides whether an event stops there or travels on to the
// parent. Mouse input is queued first and reaches the windows when Frame runs, so the log is read
// after that. Building the dialog logs entries as well, which is why SetUp clears the log last.
// The window pointers are borrowed from the dialog's tree and not owned here.
class InputTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        // A dialog at (100, 100) holding a probe with a child probe.
        modal = OpenModal("scripts/input.lua", R"(
            return { type = "ModalWindow", name = "dialog", x = 100, y = 100, w = 400, h = 300,
              { type = "Probe", name = "outer", x = 10, y = 10, w = 200, h = 200, consume = false,
                { type = "Probe", name = "inner", x = 20, y = 30, w = 50, h = 50 } },
              { type = "Button", name = "go", x = 250, y = 20, w = 100, h = 40, label = "Go",
                command = "gClicks = (gClicks or 0) + 1" } })");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with null
        // pointers.
        ASSERT_NE(modal, nullptr);
        outer = static_cast<TProbe*>(modal->GetChildWindow("outer"));
        inner = static_cast<TProbe*>(modal->GetChildWindow("inner"));
        ProbeLog().clear();
    }
    PG50::TModalWindow* modal = nullptr;
    TProbe* outer = nullptr;
    TProbe* inner = nullptr;
};

TEST_F(InputTest, APressGoesToTheInnermostWindowInItsOwnCoordinates) {
    harness->MouseDown(135, 145);   // inner starts at 100 + 10 + 20, 100 + 10 + 30
    Frame();
    EXPECT_EQ(ProbeLog(), std::vector<std::string>{"inner:down@5,5"});
}

TEST_F(InputTest, AnUnusedEventBubblesToTheParent) {
    inner->consume = false;
    harness->MouseDown(135, 145);
    Frame();
    // The same point is given again relative to outer, which starts at (110, 110). Outer was built
    // with consume off, so it logs the press without using it.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"inner:down@5,5", "outer:down@25,35"}));
}

TEST_F(InputTest, TheWindowPressedKeepsTheMouseUntilTheRelease) {
    harness->MouseDown(135, 145);
    Frame();
    // This point is still inside the dialog but outside both probes. Inner gets the move and the
    // release only because it took the press, with coordinates beyond its own 50 x 50 size.
    harness->MouseMove(400, 400);
    harness->MouseUp(400, 400);
    Frame();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"inner:down@5,5", "inner:move@270,260", "inner:up@270,260"}));
}

TEST_F(InputTest, HiddenOrDisabledWindowsAreNotHit) {
    inner->SetVisible(false);
    // Outer now keeps what reaches it, so each press leaves at most one entry.
    outer->consume = true;
    harness->MouseDown(135, 145);
    Frame();
    inner->SetVisible(true);
    inner->RemoveFlags(PG50::TWindow::kEnabled);
    harness->MouseDown(136, 146);
    Frame();
    outer->RemoveFlags(PG50::TWindow::kEnabled);   // its child goes with it
    inner->AddFlags(PG50::TWindow::kEnabled);
    harness->MouseDown(137, 147);
    Frame();
    // The three presses are one pixel apart to tell them apart: the first two fall through to
    // outer, and the third finds neither probe although inner itself is enabled again.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"outer:down@25,35", "outer:down@26,36"}));
}

TEST_F(InputTest, AButtonCommandRunsOnAClickInsideOnly) {
    PG50::TWindow* go = modal->GetChildWindow("go");
    ClickOn(go);
    EXPECT_EQ(Global("gClicks"), 1);
    // Pressed on the button, released elsewhere: no click.
    const PG50::TVec2 c = CentreOf(go);
    harness->MouseDown(c.x, c.y);
    Frame();
    // Far outside the button and the dialog.
    harness->MouseUp(10, 10);
    Frame();
    EXPECT_EQ(Global("gClicks"), 1);
    // A disabled button takes no click.
    go->RemoveFlags(PG50::TWindow::kEnabled);
    ClickOn(go);
    EXPECT_EQ(Global("gClicks"), 1);
}

TEST_F(InputTest, OnlyTheTopModalWindowGetsInput) {
    // The new dialog does not overlap the first one, which ends at (500, 400). What blocks the
    // input is its place on top of the stack, not its area.
    ASSERT_NE(OpenModal("scripts/cover.lua", "return { type = 'ModalWindow', name = 'cover', x = 600, y = 600, w = 50, h = 50 }"),
              nullptr);
    ClickOn(modal->GetChildWindow("go"));
    // The command never ran, so the global was never set and reads as 0.
    EXPECT_EQ(Global("gClicks"), 0);
    harness->MouseDown(135, 145);
    Frame();
    EXPECT_TRUE(ProbeLog().empty());
}

TEST_F(InputTest, TheRightButtonIsExtendedKindZero) {
    harness->MouseDown(135, 145, 1);
    harness->MouseUp(135, 145, 1);
    // The other extra button shares the same handler and is told apart by its kind, 2.
    harness->MouseDown(135, 145, 2);
    Frame();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"inner:extended0@5,5", "inner:extended1@5,5", "inner:extended2@5,5"}));
    // The probe logs the kind as a bare number, so this ties the 0 above to the platform's
    // constant.
    EXPECT_EQ(PG50::TPlatform::kMouseRightDown, 0);
}

TEST_F(InputTest, MovesReachListenersThenOverlaysThenTheWindowUnderTheMouse) {
    auto* overlay = new TProbe();
    overlay->SetName("overlay");
    overlay->SetParentRelativeRect(PG50::TRect(0, 0, 1024, 768));
    // Lets the move go on to the window below; an overlay of this size that used it would keep it
    // from the dialog.
    overlay->consume = false;
    Manager().AdoptOverlayWindow(overlay);
    modal->AddMouseListener(outer);
    modal->AddMouseListener(outer);   // told once
    // Drops what creating and adopting the overlay has logged.
    ProbeLog().clear();
    harness->MouseMove(135, 145);
    Frame();
    // Outer appears once, as a listener. It does not appear again as inner's parent because inner
    // uses the move.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"outer:move@25,35", "overlay:move@135,145", "inner:move@5,5"}));
    // A listener that uses the move keeps it from the others.
    ProbeLog().clear();
    outer->consume = true;
    harness->MouseMove(136, 146);
    Frame();
    EXPECT_EQ(ProbeLog(), std::vector<std::string>{"outer:move@26,36"});
    // The mouse leaving the display tells the listeners, the overlays and the window under it.
    ProbeLog().clear();
    modal->RemoveMouseListener(outer);
    PG50::TEvent leave;
    leave.type = PG50::TEvent::kMouseLeave;
    harness->Push(leave);
    Frame();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"overlay:leave", "inner:leave"}));
    // Orphaning hands the overlay back to the test, which then has to delete it. The second call
    // finds nothing to release and says so.
    EXPECT_TRUE(Manager().OrphanOverlayWindow(overlay));
    EXPECT_FALSE(Manager().OrphanOverlayWindow(overlay));
    delete overlay;
}

TEST_F(InputTest, KeysGoToTheFocusAndBubble) {
    EXPECT_EQ(Manager().GetFocus(), modal);   // no focus set: the dialog itself
    modal->SetDefaultFocus(inner);
    EXPECT_EQ(Manager().GetFocus(), inner);
    inner->consume = false;
    outer->consume = true;
    harness->Type("a");
    harness->Key(PG50::TEvent::kEscape);   // a key without text reaches OnChar as its control character
    // 97 is the code of "a" and 27 that of Escape; each goes to the focus first and then to its
    // parent.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"inner:char97", "outer:char97", "inner:char27", "outer:char27"}));
    // The focus goes with its window.
    ProbeLog().clear();
    modal->SetFocus(outer);
    EXPECT_EQ(Manager().GetFocus(), outer);
    inner->Close();
    // Closing a window that does not hold the focus leaves the focus alone.
    EXPECT_EQ(Manager().GetFocus(), outer);
    outer->Close();
    // The default focus, inner, is closed as well, so the dialog itself is what remains.
    EXPECT_EQ(Manager().GetFocus(), modal);
}

TEST_F(InputTest, ADialogAnswersEscapeAndEnterItself) {
    ASSERT_NE(OpenModal("scripts/keys.lua",
                        "return { type = 'ModalWindow', name = 'keys', escape = 'gEscape = 1', enter = 'gEnter = 1' }"),
              nullptr);
    // Nothing in this dialog takes the focus, so the keys reach the dialog and run its escape and
    // enter commands.
    harness->Key(PG50::TEvent::kEscape);
    harness->Key(PG50::TEvent::kEnter);
    EXPECT_EQ(Global("gEscape"), 1);
    EXPECT_EQ(Global("gEnter"), 1);
}

TEST_F(InputTest, HoverFollowsTheMouseAndLeavesTheOldWindow) {
    PG50::TWindow* go = modal->GetChildWindow("go");
    const PG50::TVec2 c = CentreOf(go);
    harness->MouseMove(c.x, c.y);
    Frame();
    EXPECT_EQ(Manager().GetHoverWindow(), go);
    EXPECT_TRUE(static_cast<PG50::TButton*>(go)->IsHovered());
    harness->MouseMove(135, 145);
    Frame();
    EXPECT_EQ(Manager().GetHoverWindow(), inner);
    // The button's own state has to follow the manager's hover window, or it would stay lit after
    // the mouse has gone.
    EXPECT_FALSE(static_cast<PG50::TButton*>(go)->IsHovered());
}

}  // namespace
}  // namespace vtest
