// The layout builder: order of construction, names, geometry, and what a broken layout leaves behind.
#include <gtest/gtest.h>

#include "probe.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui_harness.h"

namespace vtest {

// Builds windows from small Lua layouts written as data files and checks the resulting tree, its
// geometry, the modal stack and the debug output. OpenModal writes a script and opens it in one
// step; tests that expect a failure or reuse a script call Write and DoModal themselves. The log
// returned here is a single list created on first use and shared by whoever calls this function,
// the input tests included, and it keeps its entries until they are cleared. Dialogs stack above a
// screen window that is always counted, so an otherwise empty manager reports one modal.
std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {

using LayoutTest = ProbeTest;

TEST_F(LayoutTest, WindowsAreBuiltConstructorInitChildrenPostChildrenInit) {
    PG50::TModalWindow* modal = OpenModal("scripts/order.lua", R"(
        return { type = "ModalWindow", name = "dialog",
          { type = "Probe", name = "outer",
            { type = "Probe", name = "inner" } },
          { type = "Probe", name = "second" } })");
    ASSERT_NE(modal, nullptr);
    // A probe logs "?" until its Init has read the name from the layout. Children are built
    // between their parent's Init and PostChildrenInit, and a whole branch is finished before the
    // next sibling starts. The number in brackets is the count of direct children.
    const std::vector<std::string> expected = {
        "?:constructor", "?:OnNewParent", "outer:Init",
        "?:constructor", "?:OnNewParent", "inner:Init", "inner:PostChildrenInit(0)",
        "outer:PostChildrenInit(1)",
        "?:constructor", "?:OnNewParent", "second:Init", "second:PostChildrenInit(0)",
    };
    EXPECT_EQ(ProbeLog(), expected);
    EXPECT_EQ(Manager().GetTopModalWindow(), modal);
    EXPECT_EQ(modal->GetName(), PG50::str("dialog"));
    EXPECT_EQ(modal->GetParent(), Manager().GetScreenWindow());
    // The second argument limits the depth of the search: -1 goes through the whole tree, 1 stops
    // at direct children.
    EXPECT_NE(modal->GetChildWindow("inner", -1), nullptr);
    EXPECT_EQ(modal->GetChildWindow("inner", 1), nullptr);   // a grandchild, not a child
    EXPECT_EQ(Script().GetTopWindow(), modal);
}

struct GeometryCase {
    // A piece of Lua pasted into the child's table below.
    const char* style;
    PG50::TRect expected;   // in the parent's coordinates; the parent is 400 x 300
};

TEST_F(LayoutTest, PositionsAndSizesFollowTheLayoutRules) {
    // A negative position counts from the far edge: x = -110 starts at 400 - 110 = 290 and ends at
    // 390. A negative size is taken off the parent's: w = -40 gives 360, so with x = 20 the right
    // edge is at 380. Centring halves the space left over, (400 - 200) / 2 = 100.
    const GeometryCase cases[] = {
        {"x = 10, y = 20, w = 100, h = 50", {10, 20, 110, 70}},
        {"x = -110, y = -60, w = 100, h = 50", {290, 240, 390, 290}},   // from the far edges
        {"x = 20, y = 10, w = -40, h = -20", {20, 10, 380, 290}},       // sizes against the parent
        {"x = 'centre', y = 'center', w = 200, h = 100", {100, 100, 300, 200}},
        {"x = 50, y = 30", {50, 30, 400, 300}},                         // no size: the rest of the parent
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.style);
        PG50::TModalWindow* modal = OpenModal("scripts/geometry.lua",
            std::string("return { type = 'ModalWindow', x = 'centre', y = 'centre', w = 400, h = 300, "
                        "{ type = 'Window', name = 'w', ") + c.style + " } }");
        ASSERT_NE(modal, nullptr);
        // The dialog is centred in the 1024 x 768 display: (1024 - 400) / 2 = 312 and (768 - 300)
        // / 2 = 234.
        EXPECT_EQ(modal->GetParentRelativeRect(), PG50::TRect(312, 234, 712, 534));
        PG50::TWindow* w = modal->GetChildWindow("w");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetParentRelativeRect(), c.expected);
        const PG50::TRect screen = w->GetScreenRect();
        EXPECT_EQ(screen.x1, 312 + c.expected.x1);
        EXPECT_EQ(screen.y1, 234 + c.expected.y1);
        // Takes the dialog off again so that each case starts from the bare screen.
        Manager().PopModal();
    }
    // A negative size is added to the parent's extent, 800 - 20; a positive one is returned as it
    // is.
    EXPECT_EQ(PG50::TWindow::FixSize(-20, 800), 780);
    EXPECT_EQ(PG50::TWindow::FixSize(20, 800), 20);
}

TEST_F(LayoutTest, ARootThatIsNoModalWindowIsWrappedInOne) {
    PG50::TModalWindow* modal = OpenModal("scripts/game.lua", "return { type = 'Probe', name = 'game' }");
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->GetName(), PG50::str("game"));
    // The wrapper covers the whole display, whatever the root window is.
    EXPECT_EQ(modal->GetParentRelativeRect(), PG50::TRect(0, 0, 1024, 768));
    // Wrapper and root share the name, so the lookup has to go down to the direct children to
    // reach the probe.
    PG50::TWindow* game = modal->GetChildWindow("game", 1);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsKindOf(TProbe::Id()));
    // The kind test accepts base classes too, but not an unrelated widget.
    EXPECT_TRUE(game->IsKindOf(PG50::TWindow::ClassId));
    EXPECT_FALSE(game->IsKindOf(PG50::TText::ClassId));
    EXPECT_EQ(game->FindParentModal(), modal);
}

TEST_F(LayoutTest, ABrokenLayoutOpensNothingAndNamesFileAndLine) {
    Write("scripts/broken.lua", "return {\n  type = 'ModalWindow',\n  name = 'x' .. nil,\n}\n");
    harness->ClearDebug();
    EXPECT_EQ(Manager().DoModal("scripts/broken.lua"), nullptr);
    EXPECT_TRUE(harness->DebugContains("scripts/broken.lua:3:"));
    EXPECT_EQ(Manager().GetModalCount(), 1u);   // the screen alone
    EXPECT_TRUE(Lua("gAfter = 1"));           // the state still works
    // This script runs without an error but returns nothing, which is a different failure with its
    // own message.
    Write("scripts/notable.lua", "gRan = 1\n");
    EXPECT_EQ(Manager().DoModal("scripts/notable.lua"), nullptr);
    EXPECT_TRUE(harness->DebugContains("!E! DoModal: scripts/notable.lua returned no layout table"));
    EXPECT_EQ(Manager().GetModalCount(), 1u);
    // From Lua too, and the frame goes on.
    EXPECT_TRUE(Lua("gOpened = DoModal('scripts/broken.lua')"));
    // The default passed is true, so a false can only come from the value that DoModal stored in
    // Lua.
    EXPECT_FALSE(Script().GetGlobalBool("gOpened", true));
    harness->RunFrames(2);
}

TEST_F(LayoutTest, AnUnknownTypeIsLoggedOnceAndTheRestIsBuilt) {
    const std::string layout = R"(
        return { type = "ModalWindow", name = "dialog",
          { type = "Gizmo", name = "a", { type = "Probe", name = "lost" } },
          { type = "Gizmo", name = "b" },
          { type = "Probe", name = "kept" } })";
    harness->ClearDebug();
    ASSERT_NE(OpenModal("scripts/gizmo.lua", layout), nullptr);
    // The same layout is opened a second time on top of the first. The unknown type is met four
    // times in all, yet the log may name it only once.
    ASSERT_NE(Manager().DoModal("scripts/gizmo.lua"), nullptr);
    EXPECT_EQ(harness->DebugCount("unknown window type 'Gizmo'"), 1u);
    PG50::TModalWindow* top = Manager().GetTopModalWindow();
    EXPECT_NE(top->GetChildWindow("kept"), nullptr);
    // The children of an unknown window are skipped along with it, not moved up to its parent.
    EXPECT_EQ(top->GetChildWindow("lost"), nullptr);
    // An unknown root opens nothing.
    EXPECT_EQ(OpenModal("scripts/gizmoroot.lua", "return { type = 'Gizmo' }"), nullptr);
    // The screen and the two dialogs opened above; the unknown root has added nothing.
    EXPECT_EQ(Manager().GetModalCount(), 3u);
}

TEST_F(LayoutTest, WidgetsReadTheirStyle) {
    // The picture has to exist before the layout is opened, because the image takes its size from
    // it.
    Write("pics/frame.png", PngOfSize(64, 32));
    PG50::TModalWindow* modal = OpenModal("scripts/widgets.lua", R"(
        return { type = "ModalWindow",
          { type = "Text", name = "t", text = "Hello", color = "ff000080", align = "centre" },
          { type = "Image", name = "i", x = 5, y = 6, texture = "pics/frame", scale = 0.5 },
          { type = "Button", name = "b", label = "Go", toggle = true, on = true, visible = false },
          { type = "Window", name = "plain", enabled = false, fill = { 0, 0.5, 1 } } })");
    ASSERT_NE(modal, nullptr);
    auto* text = static_cast<PG50::TText*>(modal->GetChildWindow("t"));
    ASSERT_TRUE(text->IsKindOf(PG50::TText::ClassId));
    EXPECT_EQ(text->GetText(), PG50::str("Hello"));
    EXPECT_NEAR(text->GetColor().r, 1.0f, 1e-6);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(text->GetColor().a, 128 / 255.0f, 1e-6);
    auto* image = static_cast<PG50::TImage*>(modal->GetChildWindow("i"));
    ASSERT_TRUE(image->IsKindOf(PG50::TImage::ClassId));
    ASSERT_NE(image->GetTexture(), nullptr);
    // 64 x 32 at half scale is 32 x 16, so the far corner is at 5 + 32 and 6 + 16.
    EXPECT_EQ(image->GetParentRelativeRect(), PG50::TRect(5, 6, 37, 22));   // the picture's size times the scale
    auto* button = static_cast<PG50::TButton*>(modal->GetChildWindow("b"));
    EXPECT_TRUE(button->IsToggle());
    EXPECT_TRUE(button->GetOn());
    EXPECT_FALSE(button->IsVisible());
    // Comparing the whole flag word shows that switching off enabled clears that flag and leaves
    // nothing but the shown one.
    EXPECT_EQ(modal->GetChildWindow("plain")->GetFlags(), static_cast<uint32_t>(PG50::TWindow::kShown));
}

TEST_F(LayoutTest, OnOpenRunsOnceTheLayoutIsBuilt) {
    // The raw string needs its own delimiter because the script contains a bracket followed by a
    // quote, which would end a plain one early.
    ASSERT_NE(OpenModal("scripts/onopen.lua", R"lua(
        return { type = "ModalWindow", name = "d", onopen = "gOpened = (gOpened or 0) + 1; SetText('t', 'ready')",
          { type = "Text", name = "t", text = "waiting" } })lua"),
              nullptr);
    EXPECT_EQ(Global("gOpened"), 1);
    // SetText can only find "t" once the children exist, so the new text also proves that the
    // command ran after the build.
    EXPECT_EQ(static_cast<PG50::TText*>(Find("t"))->GetText(), PG50::str("ready"));
}

TEST_F(LayoutTest, ShowScreenReplacesTheScreenUnderTheDialogs) {
    Write("scripts/menu.lua", "return { type = 'Probe', name = 'menu' }");
    Write("scripts/map.lua", "return { type = 'Probe', name = 'map' }");
    ASSERT_NE(Manager().ShowScreen("scripts/menu.lua"), nullptr);
    ASSERT_NE(OpenModal("scripts/dialog.lua", "return { type = 'ModalWindow', name = 'dialog' }"), nullptr);
    ASSERT_NE(Manager().ShowScreen("scripts/map.lua"), nullptr);
    PG50::TModalWindow* screen = Manager().GetScreenWindow();
    // The screen window itself stays; only its content is exchanged, so this pointer remains
    // usable through the failed attempt below.
    EXPECT_EQ(screen->GetChildCount(), 1u);
    EXPECT_NE(screen->GetChildWindow("map"), nullptr);
    EXPECT_EQ(Manager().GetTopModalWindow()->GetName(), PG50::str("dialog"));
    // The old content has to be destroyed, not just detached, and the probe's destructor leaves
    // the proof in the log.
    EXPECT_NE(std::find(ProbeLog().begin(), ProbeLog().end(), "menu:destructor"), ProbeLog().end());
    // A broken screen leaves the old one.
    Write("scripts/badscreen.lua", "return { type = 'Nothing' }");
    EXPECT_EQ(Manager().ShowScreen("scripts/badscreen.lua"), nullptr);
    EXPECT_NE(screen->GetChildWindow("map"), nullptr);
}

}  // namespace
}  // namespace vtest

namespace vtest {
namespace {

TEST_F(LayoutTest, ALayoutThatOpensItselfStopsWithALogLine) {
    // The script opens itself before returning its own table, so each run starts another one
    // inside it until the limit is reached.
    Write("scripts/loop.lua", "DoModal('scripts/loop.lua')\nreturn { type = 'ModalWindow', name = 'loop' }\n");
    EXPECT_NE(Manager().DoModal("scripts/loop.lua"), nullptr);
    EXPECT_TRUE(harness->DebugContains("opens layouts inside layouts too deep"));
    // The call that goes too deep is refused, but the script that made it carries on and returns
    // its table. Each permitted level therefore still opens its dialog, on top of the one screen.
    EXPECT_EQ(Manager().GetModalCount(), 1u + PG50::TWindowManager::kMaxNestedBuilds);
    harness->RunFrames(1);
}

}  // namespace
}  // namespace vtest
