// The modal stack: PopModal, CloseWindow, deferred destruction, the script's top window, the command queue.
#include <gtest/gtest.h>

#include <algorithm>

#include "probe.h"
#include "base/event.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui_harness.h"

namespace vtest {
namespace {

class ModalTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
    }
    PG50::TModalWindow* Dialog(const std::string& name, const std::string& extra = "") {
        return OpenModal("scripts/" + name + ".lua",
                         "return { type = 'ModalWindow', name = '" + name + "', x = 'centre', y = 'centre', w = 300, "
                         "h = 200, { type = 'Probe', name = '" + name + "Probe' }, " + extra + " }");
    }
    bool Destroyed(const std::string& name) {
        return std::find(ProbeLog().begin(), ProbeLog().end(), name + ":destructor") != ProbeLog().end();
    }
};

TEST_F(ModalTest, PopModalByIdTakesThatDialogAndTheOnesAboveIt) {
    PG50::TModalWindow* a = Dialog("a");
    PG50::TModalWindow* b = Dialog("b");
    Dialog("c");
    ASSERT_EQ(Manager().GetModalCount(), 4u);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_TRUE(Manager().PopModal(b->GetID()));
    EXPECT_EQ(Manager().GetModalCount(), 2u);
    EXPECT_EQ(Manager().GetTopModalWindow(), a);
    EXPECT_TRUE(Destroyed("bProbe"));
    EXPECT_TRUE(Destroyed("cProbe"));
    EXPECT_FALSE(Destroyed("aProbe"));
    EXPECT_FALSE(Manager().PopModal(Manager().GetScreenWindow()->GetID()));   // the screen stays
    EXPECT_FALSE(Manager().PopModal(123456));
}

TEST_F(ModalTest, PoppingWhileATopModalHasAParentStopsAtTheScreen) {
    Dialog("a");
    Dialog("b");
    int pops = 0;
    while (Manager().GetTopModalWindow()->GetParent() && pops < 10) {
        Manager().PopModal(Manager().GetTopModalWindow()->GetID());
        ++pops;
    }
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(Manager().GetTopModalWindow(), Manager().GetScreenWindow());
}

TEST_F(ModalTest, AButtonClosesItsOwnDialogNotTheOneOnTop) {
    // The button's dialog is under another one: CloseWindow() in its command closes the button's dialog.
    PG50::TModalWindow* lower = Dialog("lower",
        "{ type = 'Button', name = 'close', x = 0, y = 0, w = 50, h = 30, command = 'CloseWindow()' }");
    Dialog("upper");
    auto* button = static_cast<PG50::TButton*>(lower->GetChildWindow("close"));
    ASSERT_NE(button, nullptr);
    button->Click();   // as its dialog would on a click
    EXPECT_EQ(Manager().GetModalCount(), 1u);   // the lower one, and the upper opened over it
    EXPECT_TRUE(Destroyed("lowerProbe"));
}

TEST_F(ModalTest, ClosingInsideAHandlerWaitsUntilTheHandlerIsDone) {
    PG50::TModalWindow* d = Dialog("d",
        "{ type = 'Button', name = 'ok', x = 0, y = 0, w = 100, h = 40, command = 'CloseWindow(); gAfterClose = 1' }");
    PG50::TWindow* ok = d->GetChildWindow("ok");
    ClickOn(ok);
    EXPECT_EQ(Global("gAfterClose"), 1);   // the rest of the command still ran
    EXPECT_EQ(Manager().GetModalCount(), 1u);
    EXPECT_EQ(Manager().GetPendingDestroyCount(), 0u);
    EXPECT_TRUE(Destroyed("dProbe"));
}

TEST_F(ModalTest, CloseWindowByNameClosesThatWindow) {
    Dialog("a", "{ type = 'Probe', name = 'extra' }");
    Dialog("b");
    EXPECT_TRUE(Lua("CloseWindow('extra')"));   // a child: removed from its dialog
    EXPECT_TRUE(Destroyed("extra"));
    EXPECT_EQ(Manager().GetModalCount(), 3u);
    EXPECT_TRUE(Lua("CloseWindow('a')"));       // a dialog: popped with the one above
    EXPECT_EQ(Manager().GetModalCount(), 1u);
    harness->ClearDebug();
    EXPECT_TRUE(Lua("CloseWindow('nothing'); CloseWindow('nothing')"));
    EXPECT_EQ(harness->DebugCount("no window named 'nothing'"), 1u);
}

TEST_F(ModalTest, LuaPopModalAndCloseWithoutContextTakeTheTop) {
    Dialog("a");
    Dialog("b");
    EXPECT_TRUE(Lua("gPopped = PopModal()"));
    EXPECT_TRUE(Script().GetGlobalBool("gPopped"));
    EXPECT_EQ(Manager().GetTopModalWindow()->GetName(), PG50::str("a"));
    EXPECT_TRUE(Lua("CloseWindow()"));
    EXPECT_EQ(Manager().GetModalCount(), 1u);
    EXPECT_TRUE(Lua("gPopped = PopModal()"));
    EXPECT_FALSE(Script().GetGlobalBool("gPopped", true));
}

TEST_F(ModalTest, TheCommandQueueRunsOnceANextFrame) {
    Dialog("loading");
    // As the loading screen asks: close through the queue, from a plain snippet.
    EXPECT_TRUE(Lua("gCommandQueue[ #gCommandQueue+1 ]=function() CloseWindow() ; end;"));
    EXPECT_EQ(Manager().GetModalCount(), 2u);
    EXPECT_TRUE(Lua("gCommandQueue[ #gCommandQueue+1 ]=function() gCount = (gCount or 0) + 1; "
                    "gCommandQueue[ #gCommandQueue+1 ]=function() gLater = 1 end end;"
                    "gCommandQueue[ #gCommandQueue+1 ]=function() error('queued failure') end;"
                    "gCommandQueue[ #gCommandQueue+1 ]=function() gThird = 1 end;"));
    Frame();
    EXPECT_EQ(Manager().GetModalCount(), 1u);
    EXPECT_EQ(Global("gCount"), 1);
    EXPECT_EQ(Global("gThird"), 1);                     // an error does not stop the others
    EXPECT_TRUE(harness->DebugContains("queued failure"));
    EXPECT_EQ(Global("gLater"), 0);                     // queued by a command: next frame
    Frame();
    EXPECT_EQ(Global("gLater"), 1);
    Frame();
    EXPECT_EQ(Global("gCount"), 1);
}

TEST_F(ModalTest, TheTopWindowIsTheLayoutBuiltLastWhileItIsOpen) {
    PG50::TModalWindow* a = Dialog("a");
    EXPECT_EQ(Script().GetTopWindow(), a);
    PG50::TModalWindow* b = Dialog("b");
    EXPECT_EQ(Script().GetTopWindow(), b);
    Manager().PopModal(b->GetID());
    EXPECT_EQ(Script().GetTopWindow(), a);   // gone: the top modal window answers
}

TEST_F(ModalTest, AnimationsRunOnTheWindowClockAndStopWithTheWindow) {
    PG50::TModalWindow* d = OpenModal("scripts/anim.lua",
        "return { type = 'ModalWindow', name = 'anim', { type = 'Probe', name = 'p', animate = 16 } }");
    auto* probe = static_cast<TProbe*>(d->GetChildWindow("p"));
    ASSERT_TRUE(probe->IsAnimating());
    harness->Step(1000);
    EXPECT_EQ(probe->steps, 62);   // 1000 / 16, whole steps only
    // A late frame catches up, but only so far.
    harness->Step(400, 400);
    EXPECT_EQ(probe->steps, 62 + PG50::TAnimTask::kMaxCatchUp);
    // The window's own clock: paused, nothing runs.
    probe->GetWindowClock()->Pause(true);
    harness->Step(200);
    EXPECT_EQ(probe->steps, 62 + PG50::TAnimTask::kMaxCatchUp);
    probe->GetWindowClock()->Pause(false);
    const size_t tasks = harness->Platform().GetTaskCount();
    Manager().PopModal(d->GetID());
    harness->Step(100);
    EXPECT_LT(harness->Platform().GetTaskCount(), tasks);
}

TEST_F(ModalTest, AnAnimationEndsWhenItsStepSaysSo) {
    PG50::TModalWindow* d = OpenModal("scripts/anim.lua",
        "return { type = 'ModalWindow', { type = 'Probe', name = 'p', animate = 10 } }");
    auto* probe = static_cast<TProbe*>(d->GetChildWindow("p"));
    probe->stopAfter = 3;
    harness->Step(500);
    EXPECT_EQ(probe->steps, 3);
    EXPECT_FALSE(probe->IsAnimating());
    probe->StartWindowAnimation(10, 0);   // once
    harness->Step(500);
    EXPECT_EQ(probe->steps, 4);
}

}  // namespace
}  // namespace vtest

namespace vtest {
namespace {

// A dialog with "dim" lays its colour over the whole display under itself, drawn with it and gone with it.
TEST_F(ModalTest, ADimmingDialogShadesTheWholeDisplayUnderItself) {
    auto dimFills = [this] {
        std::vector<PG50::THeadlessBackend::FillRecord> out;
        for (const auto& f : harness->Backend().GetFrameFills())
            if (f.color.a > 0.5f && f.color.a < 0.6f) out.push_back(f);
        return out;
    };
    Dialog("plain");
    Frame();
    EXPECT_TRUE(dimFills().empty());
    PG50::TModalWindow* dimmed = OpenModal(
        "scripts/dimmed.lua", "return { type = 'ModalWindow', name = 'dimmed', dim = '0a0f1c8c', x = 'centre', "
                              "y = 'centre', w = 200, h = 100 }");
    Frame();
    const auto fills = dimFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, PG50::TRect(0, 0, 1024, 768));
    EXPECT_NEAR(fills[0].color.a, 0x8c / 255.0f, 1e-3);
    Manager().PopModal(dimmed->GetID());
    Frame();
    EXPECT_TRUE(dimFills().empty());
}

// A button that comes up under a pointer at rest shows its hover look at once, without a mouse move.
TEST_F(ModalTest, AButtonOpenedUnderTheRestingPointerIsHovered) {
    harness->MouseMove(512, 384);
    Frame();
    PG50::TModalWindow* dialog = OpenModal(
        "scripts/hovered.lua", "return { type = 'ModalWindow', name = 'hovered', x = 'centre', y = 'centre', "
                               "w = 300, h = 200, { type = 'Button', name = 'under', x = 50, y = 50, w = 200, "
                               "h = 100, label = 'OK' }, { type = 'Button', name = 'aside', x = 0, y = 0, w = 40, "
                               "h = 40, label = 'X' } }");
    Frame();
    auto button = [dialog](const char* name) {
        return static_cast<PG50::TButton*>(dialog->GetChildWindow(name, -1));
    };
    EXPECT_TRUE(button("under")->IsHovered());
    EXPECT_FALSE(button("aside")->IsHovered());
    Manager().PopModal(dialog->GetID());
    PG50::TEvent leave;
    leave.type = PG50::TEvent::kMouseLeave;
    harness->Push(leave);
    Frame();
    PG50::TModalWindow* again = OpenModal(
        "scripts/away.lua", "return { type = 'ModalWindow', name = 'away', x = 'centre', y = 'centre', "
                            "w = 300, h = 200, { type = 'Button', name = 'under', x = 50, y = 50, w = 200, "
                            "h = 100, label = 'OK' } }");
    Frame();
    // A pointer that has left the display hovers nothing.
    EXPECT_FALSE(static_cast<PG50::TButton*>(again->GetChildWindow("under", -1))->IsHovered());
}

}  // namespace
}  // namespace vtest
