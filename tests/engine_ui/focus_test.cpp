// Moving the focus without a mouse: the reading order of a dialog's widgets, Tab and the arrows, what Enter,
// Space and Escape do on a focused widget, and the glow that shows the focus only to keyboard and pad players.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/event.h"
#include "probe.h"
#include "ui/button.h"
#include "ui/focus.h"
#include "ui/lettergrid.h"
#include "ui/textedit.h"
#include "ui/slider.h"
#include "ui_harness.h"

namespace vtest {
namespace {

using PG50::TEvent;

// Nine widgets laid out as a player sees them: a title row of two buttons of different heights, a grid of
// three by two, a slider under it, and two buttons that must never take the focus (hidden, disabled).
constexpr const char* kGrid = R"(
    return { type = "ModalWindow", name = "grid", x = 0, y = 0, w = 1024, h = 768,
      escape = "gEscape = (gEscape or 0) + 1",
      { type = "Button", name = "help", x = 600, y = 20, w = 60, h = 60, label = "?" },
      { type = "Button", name = "title", x = 100, y = 30, w = 200, h = 30, label = "Title" },
      { type = "Window", name = "panel", x = 100, y = 200, w = 600, h = 300,
        { type = "Button", name = "c", x = 400, y = 0, w = 100, h = 40, label = "C" },
        { type = "Button", name = "a", x = 0, y = 0, w = 100, h = 40, label = "A",
          command = "gPressed = 'a'" },
        { type = "Button", name = "b", x = 200, y = 5, w = 100, h = 40, label = "B" },
        { type = "Button", name = "d", x = 0, y = 100, w = 100, h = 40, label = "D" },
        { type = "Button", name = "e", x = 200, y = 100, w = 100, h = 40, label = "E" },
        { type = "Button", name = "f", x = 400, y = 100, w = 100, h = 40, label = "F" },
        { type = "Button", name = "hidden", x = 0, y = 150, w = 100, h = 40, visible = false },
        { type = "Button", name = "off", x = 200, y = 150, w = 100, h = 40, enabled = false } },
      { type = "Slider", name = "volume", x = 100, y = 600, w = 400, h = 30, value = 0.5 },
      { type = "Text", name = "caption", x = 100, y = 700, w = 400, h = 30, text = "not focusable" } })";

class FocusTest : public UiHarnessTest {
protected:
    void SetUp() override {
        UiHarnessTest::SetUp();
        modal = OpenModal("scripts/grid.lua", kGrid);
        ASSERT_NE(modal, nullptr);
    }
    std::string FocusName() { return Manager().GetFocus()->GetName().std_str(); }
    void Press(int key, int modifiers = 0) {
        harness->Key(key, modifiers);
        Frame();
    }
    void FocusOn(const char* name) {
        Manager().SetFocus(Find(name));
        Manager().SetFocusShown(true);
    }
    PG50::TModalWindow* modal = nullptr;
};

TEST_F(FocusTest, TheOrderReadsRowsFromTheTopAndEachRowFromTheLeft) {
    std::vector<std::string> names;
    for (PG50::TWindow* w : PG50::pfFocusOrder(modal)) names.push_back(w->GetName().std_str());
    // "title" sits lower than "help" but its centre is within help's height: one row, read from the left. "b"
    // is 5 px lower than "a" and "c" and still in their row. Hidden, disabled and plain windows are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"title", "help", "a", "b", "c", "d", "e", "f", "volume"}));
}

TEST_F(FocusTest, TabAndShiftTabWalkTheOrderAndWrapRound) {
    struct Step {
        int modifiers;
        const char* expected;
    };
    // No focus yet: the first Tab takes the first widget; Shift+Tab from the first goes round to the last.
    const std::vector<Step> steps = {{0, "title"}, {0, "help"}, {0, "a"}, {1, "help"}, {1, "title"}, {1, "volume"},
                                     {0, "title"}};
    for (const Step& step : steps) {
        Press(TEvent::kTab, step.modifiers);
        EXPECT_EQ(FocusName(), step.expected);
    }
}

TEST_F(FocusTest, ArrowsGoToTheWidgetInLineInTheirDirection) {
    struct Move {
        const char* from;
        int key;
        const char* expected;
    };
    const std::vector<Move> moves = {
        {"a", TEvent::kRight, "b"},
        {"b", TEvent::kRight, "c"},
        {"c", TEvent::kRight, "c"},   // "help" is far off to the side: the focus stays
        {"c", TEvent::kLeft, "b"},
        {"a", TEvent::kDown, "d"},
        {"b", TEvent::kDown, "e"},
        {"f", TEvent::kUp, "c"},
        {"d", TEvent::kDown, "volume"},
        {"a", TEvent::kUp, "title"},
        {"e", TEvent::kLeft, "d"},
    };
    for (const Move& move : moves) {
        FocusOn(move.from);
        Press(move.key);
        EXPECT_EQ(FocusName(), move.expected) << "from " << move.from << " key " << move.key;
    }
}

TEST_F(FocusTest, AFocusedSliderTakesLeftAndRightAndLetsUpAndDownMoveOn) {
    FocusOn("volume");
    auto* slider = static_cast<PG50::TSlider*>(Find("volume"));
    Press(TEvent::kRight);
    EXPECT_GT(slider->GetValue(), 0.5f);
    EXPECT_EQ(FocusName(), "volume");
    Press(TEvent::kUp);
    EXPECT_EQ(FocusName(), "e");   // the button most in line above the slider's centre
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButtonAndEscapeStillReachesTheDialog) {
    FocusOn("a");
    Press(TEvent::kEnter);
    EXPECT_EQ(Script().GetGlobalString("gPressed"), "a");
    Lua("gPressed = nil");
    harness->Type(" ");
    EXPECT_EQ(Script().GetGlobalString("gPressed"), "a");
    Press(TEvent::kEscape);
    EXPECT_EQ(Global("gEscape"), 1);
}

TEST_F(FocusTest, TheGlowShowsFromTheFirstKeyUntilTheMouseMoves) {
    modal->SetDefaultFocus(Find("b"));
    auto glowFills = [&] {
        harness->Backend().ClearRecords();
        Manager().InvalidateScreen();
        Frame();
        int amber = 0;
        for (const auto& fill : harness->Backend().GetFills()) {
            if (fill.color.r == 1.0f && fill.color.g > 0.7f && fill.color.b < 0.6f) ++amber;
        }
        return amber;
    };
    harness->MouseMove(10, 10);
    Frame();
    EXPECT_FALSE(Manager().IsFocusShown());
    EXPECT_EQ(glowFills(), 0);
    // The first arrow shows where the focus is without moving it; the next one moves it.
    Press(TEvent::kRight);
    EXPECT_TRUE(Manager().IsFocusShown());
    EXPECT_EQ(FocusName(), "b");
    EXPECT_GT(glowFills(), 0);
    Press(TEvent::kRight);
    EXPECT_EQ(FocusName(), "c");
    harness->MouseMove(20, 20);
    Frame();
    EXPECT_FALSE(Manager().IsFocusShown());
    EXPECT_EQ(glowFills(), 0);
}

TEST_F(FocusTest, AWindowThatUsesTheArrowsKeepsThemAndAScreenWithoutWidgetsIgnoresThem) {
    // A text field moves its caret with Left and Right; only Tab leaves it.
    ASSERT_NE(OpenModal("scripts/name.lua", R"(
        return { type = "ModalWindow", name = "prompt",
          { type = "TextInput", name = "field", x = 10, y = 10, w = 200, h = 30, focus = true },
          { type = "Button", name = "ok", x = 250, y = 10, w = 80, h = 30, label = "OK" } })"),
              nullptr);
    harness->Type("x");
    Press(TEvent::kLeft);
    EXPECT_EQ(FocusName(), "field");
    Press(TEvent::kTab);
    EXPECT_EQ(FocusName(), "ok");
    ASSERT_NE(OpenModal("scripts/empty.lua", "return { type = 'ModalWindow', name = 'empty' }"), nullptr);
    Press(TEvent::kDown);
    EXPECT_EQ(FocusName(), "empty");
}

}  // namespace
}  // namespace vtest

namespace vtest {
namespace {

using PG50::TEvent;

constexpr int kPad = TEvent::kFromPad;

// A name prompt as the game has it: a help text for mouse and keys, a letter grid for the pad.
class DeviceTest : public UiHarnessTest {
protected:
    void SetUp() override {
        UiHarnessTest::SetUp();
        modal = OpenModal("scripts/name.lua", R"(
            return { type = "ModalWindow", name = "prompt", x = 0, y = 0, w = 600, h = 400,
              enter = "gDone = (gDone or 0) + 1",
              { type = "Text", name = "help", x = 20, y = 20, w = 560, h = 100, text = "Type your name",
                device = "mouse, keys" },
              { type = "LetterGrid", name = "letters", x = 20, y = 20, w = 560, h = 100, field = "name",
                columns = 10, letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-", space = "_", delete = "<", done = "OK",
                device = "pad", focus = true },
              { type = "TextInput", name = "name", x = 20, y = 150, w = 300, h = 40, focus = true },
              { type = "Button", name = "ok", x = 20, y = 300, w = 100, h = 40, label = "OK" } })");
        ASSERT_NE(modal, nullptr);
        grid = static_cast<PG50::TLetterGrid*>(Find("letters"));
        ASSERT_NE(grid, nullptr);
    }
    void Pad(int key) {
        harness->Key(key, kPad);
        Frame();
    }
    std::string Typed() { return static_cast<PG50::TTextEdit*>(Find("name"))->GetText().std_str(); }
    PG50::TModalWindow* modal = nullptr;
    PG50::TLetterGrid* grid = nullptr;
};

TEST_F(DeviceTest, WindowsShowForTheDeviceUsedLastAndTheGridTakesTheFocusAsItComesUp) {
    EXPECT_TRUE(Find("help")->IsVisible());
    EXPECT_FALSE(grid->IsVisible());
    EXPECT_EQ(Manager().GetFocus(), Find("name"));
    Pad(TEvent::kDown);
    EXPECT_EQ(Manager().GetInputDevice(), PG50::TInputDevice::kPad);
    EXPECT_FALSE(Find("help")->IsVisible());
    EXPECT_TRUE(grid->IsVisible());
    EXPECT_EQ(Manager().GetFocus(), grid);
    // A prompt opened while the pad is in use starts with its grid and the focus on it.
    PG50::TModalWindow* second = Manager().DoModal("scripts/name.lua");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Manager().GetFocus(), second->GetChildWindow("letters"));
    EXPECT_FALSE(second->GetChildWindow("help")->IsVisible());
    Manager().PopModal(second->GetID());
    Frame();
    harness->Key(TEvent::kTab);   // the keyboard: the help comes back, the grid goes
    Frame();
    EXPECT_TRUE(Find("help")->IsVisible());
    EXPECT_FALSE(grid->IsVisible());
    Pad(TEvent::kUp);
    harness->MouseDown(500, 390);
    harness->MouseUp(500, 390);
    Frame();
    EXPECT_EQ(Manager().GetInputDevice(), PG50::TInputDevice::kMouse);
    EXPECT_FALSE(grid->IsVisible());
}

TEST_F(DeviceTest, TheGridTypesCapitalsAtWordStartsDeletesAndHandsDoneToTheDialog) {
    Pad(TEvent::kDown);   // shows the grid, which takes the focus on its first cell, A
    ASSERT_EQ(Manager().GetFocus(), grid);
    struct Step {
        int key;
        const char* typed;
    };
    // 10 columns: A..J, K..T, U..Z - _ < OK.
    const std::vector<Step> steps = {
        {TEvent::kEnter, "A"},         {TEvent::kRight, "A"},   {TEvent::kEnter, "Ab"},  {TEvent::kDown, "Ab"},
        {TEvent::kEnter, "Abl"},       {TEvent::kDown, "Abl"},  {TEvent::kRight, "Abl"}, {TEvent::kRight, "Abl"},
        {TEvent::kRight, "Abl"},       {TEvent::kRight, "Abl"}, {TEvent::kRight, "Abl"}, {TEvent::kEnter, "Abl-"},
        {TEvent::kLeft, "Abl-"},       {TEvent::kEnter, "Abl-Z"}, {TEvent::kRight, "Abl-Z"}, {TEvent::kRight, "Abl-Z"},
        {TEvent::kEnter, "Abl-Z "},    {TEvent::kLeft, "Abl-Z "}, {TEvent::kLeft, "Abl-Z "},
        {TEvent::kEnter, "Abl-Z Z"},
        {TEvent::kRight, "Abl-Z Z"},   {TEvent::kRight, "Abl-Z Z"}, {TEvent::kRight, "Abl-Z Z"},
        {TEvent::kEnter, "Abl-Z "},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Pad(steps[i].key);
        EXPECT_EQ(Typed(), steps[i].typed) << "step " << i;
    }
    EXPECT_EQ(grid->GetCellKind(grid->GetCell()), PG50::TLetterGrid::kDelete);
    Pad(TEvent::kRight);   // done
    EXPECT_EQ(grid->GetCellKind(grid->GetCell()), PG50::TLetterGrid::kDone);
    Pad(TEvent::kEnter);
    EXPECT_EQ(Global("gDone"), 1);
    EXPECT_EQ(Typed(), "Abl-Z ");
    // Down from the last row leaves the grid for the widget below it.
    Pad(TEvent::kDown);
    EXPECT_EQ(Manager().GetFocus(), Find("name"));
}

}  // namespace
}  // namespace vtest
