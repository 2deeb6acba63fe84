// The widgets: sliders, text edits, toggles, dialogs from string-table keys, pictures, assets and their look.
#include <gtest/gtest.h>

#include "base/platform.h"
#include "probe.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/textedit.h"
#include "ui_harness.h"

namespace vtest {
namespace {

// Opens small Lua layouts as modal dialogs, acts on the widgets in them and compares what comes
// back. A test finds its widget by name, feeds it mouse, keys or Lua calls, or calls its methods
// directly. It then reads the widget's state, the messages its Probe parent collected, Lua globals
// set by commands, the debug output, or the texts and quads of a frame. Drawn output belongs to
// the frame run before it, so a change needs a new frame before its drawing is checked.
class WidgetsTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
    }
    // Null comes back both for a name that is not found and for a window of another class, so one
    // null check in a test covers the two. The class is checked before the static_cast, which
    // would not notice a wrong type.
    template <class T>
    T* Widget(const std::string& name) {
        PG50::TWindow* w = Find(name);
        return w && w->IsKindOf(T::ClassId) ? static_cast<T*>(w) : nullptr;
    }
};

TEST_F(WidgetsTest, ASliderSendsTypeNineWithItsNameWhileItMoves) {
    ASSERT_NE(OpenModal("scripts/options.lua", R"(
        return { type = "ModalWindow",
          { type = "Probe", name = "options", x = 0, y = 0, w = 600, h = 400,
            { type = "Slider", name = "musiclevelslider", x = 100, y = 100, w = 216, h = 20, knobwidth = 16,
              command = "gMoved = (gMoved or 0) + 1" } } })"),
              nullptr);
    auto* slider = Widget<PG50::TSlider>("musiclevelslider");
    auto* options = static_cast<TProbe*>(Find("options"));
    ASSERT_NE(slider, nullptr);
    // The knob's centre under the mouse: x 108 is 0, x 308 is 1 (a 200 pixel range).
    harness->MouseDown(208, 110);
    Frame();
    // (258 - 108) / 200 = 0.75, after (208 - 108) / 200 = 0.5 for the press; the 8 in 108 is half
    // the knob's 16 pixels.
    harness->MouseMove(258, 110);
    Frame();
    harness->MouseUp(258, 110);
    Frame();
    // One message for the press and one for the move. The release comes at the place of the last
    // move, so it changes no value and must not add a third.
    ASSERT_EQ(options->messages.size(), 2u);
    EXPECT_EQ(options->messages[0].type, 9);
    EXPECT_EQ(options->messages[0].name, PG50::str("musiclevelslider"));
    EXPECT_FLOAT_EQ(options->messages[0].value, 0.5f);
    EXPECT_FLOAT_EQ(options->messages[1].value, 0.75f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    // The layout's command runs once for each message, not once for the whole drag.
    EXPECT_EQ(Global("gMoved"), 2);
    // Set without notification: nothing is sent.
    slider->SetValue(0.25f, false);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    // A value outside 0 to 1 is clamped, here 7 to 1, also when nothing is sent.
    slider->SetValue(7, false);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_EQ(options->messages.size(), 2u);
}

// The text and caret are compared after the last key, accepted after each one. The lists keys and
// accepted must be equally long, because the loop reads both with one index.
struct TypingCase {
    const char* name;
    std::vector<std::pair<int, int>> keys;   // kind, key
    const char* text;
    // Counted in letters, not bytes: after one two-byte letter it is 1.
    size_t caret;
    std::vector<bool> accepted;
};

TEST_F(WidgetsTest, ATextEditTypesAndDeletes) {
    const int kChar = PG50::TWindow::kKeyChar, kOther = PG50::TWindow::kKeyOther;
    // In the caret row, a and c put the caret at 2, Left moves it to 1, and b goes in there: abc,
    // caret 2. The limit row has its fifth letter refused, as maxlength is 4. Codes 27 and 8 are
    // refused as characters, while 0x00E9 is stored as the two UTF-8 bytes C3 A9.
    const TypingCase cases[] = {
        {"typing", {{kChar, 'a'}, {kChar, 'b'}, {kChar, 'c'}}, "abc", 3, {true, true, true}},
        {"backspace", {{kChar, 'a'}, {kChar, 'b'}, {kOther, PG50::TEvent::kBackspace}}, "a", 1, {true, true, true}},
        {"backspace on nothing", {{kOther, PG50::TEvent::kBackspace}}, "", 0, {false}},
        {"caret in the middle", {{kChar, 'a'}, {kChar, 'c'}, {kOther, PG50::TEvent::kLeft}, {kChar, 'b'}}, "abc", 2,
         {true, true, true, true}},
        {"delete after the caret", {{kChar, 'x'}, {kChar, 'y'}, {kOther, PG50::TEvent::kHome}, {kOther, PG50::TEvent::kDelete}},
         "y", 0, {true, true, true, true}},
        {"the length limit", {{kChar, '1'}, {kChar, '2'}, {kChar, '3'}, {kChar, '4'}, {kChar, '5'}}, "1234", 4,
         {true, true, true, true, false}},
        {"control characters", {{kChar, 27}, {kChar, 8}, {kChar, 0x00E9}}, "\xC3\xA9", 1, {false, false, true}},
        {"a two-byte letter deleted whole", {{kChar, 0x00E9}, {kOther, PG50::TEvent::kBackspace}}, "", 0, {true, true}},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each row, so the field starts empty and no row depends on the one
        // before.
        ASSERT_NE(OpenModal("scripts/name.lua",
                            "return { type = 'ModalWindow', { type = 'TextInput', name = 'field', maxlength = 4 } }"),
                  nullptr);
        auto* edit = Widget<PG50::TTextEdit>("field");
        ASSERT_NE(edit, nullptr);
        // KeyHit is called directly, not through the harness, because its return value is part of
        // what is checked.
        for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(edit->KeyHit(c.keys[i].first, c.keys[i].second), c.accepted[i]) << i;
        EXPECT_EQ(edit->GetText(), PG50::str(c.text));
        EXPECT_EQ(edit->GetCaret(), c.caret);
        // Closed before the next round, or two windows named field would be open at once.
        Manager().PopModal();
    }
}

TEST_F(WidgetsTest, TypingReachesTheTextEditOfTheDialog) {
    ASSERT_NE(OpenModal("scripts/name.lua", R"(
        return { type = "ModalWindow", name = "enterName",
          { type = "TextInput", name = "field", x = 10, y = 10, w = 200, h = 40, text = "Player" } })"),
              nullptr);
    auto* edit = Widget<PG50::TTextEdit>("field");
    EXPECT_EQ(Manager().GetFocus(), edit);   // the dialog's first text edit has the keyboard
    // The caret starts behind the preset text: two backspaces leave Play, and the four typed
    // characters make Playty 1.
    harness->Key(PG50::TEvent::kBackspace);
    harness->Key(PG50::TEvent::kBackspace);
    harness->Type("ty 1");
    EXPECT_EQ(edit->GetText(), PG50::str("Playty 1"));
    harness->Frame();
    // The text is drawn as typed, markup and all.
    edit->SetText("<b>x</b>");
    harness->Frame();
    const auto texts = harness->FrameTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "<b>x</b>"), texts.end());
}

TEST_F(WidgetsTest, TogglesFlipAndRadioGroupsKeepOneOn) {
    // mute has no group, so a second click can switch it off again; the other three share the
    // group players, with button0 on at the start.
    ASSERT_NE(OpenModal("scripts/choose.lua", R"(
        return { type = "ModalWindow",
          { type = "Button", name = "mute", toggle = true, x = 0, y = 0, w = 40, h = 40, command = "gToggled = 1" },
          { type = "Button", name = "button0", toggle = true, group = "players", on = true, x = 50, y = 0, w = 40, h = 40 },
          { type = "Button", name = "button1", toggle = true, group = "players", x = 100, y = 0, w = 40, h = 40 },
          { type = "Button", name = "button2", toggle = true, group = "players", x = 150, y = 0, w = 40, h = 40 } })"),
              nullptr);
    auto* mute = Widget<PG50::TButton>("mute");
    ClickOn(mute);
    EXPECT_TRUE(mute->GetOn());
    EXPECT_EQ(Global("gToggled"), 1);
    ClickOn(mute);
    EXPECT_FALSE(mute->GetOn());
    ClickOn(Find("button2"));
    EXPECT_FALSE(Widget<PG50::TButton>("button0")->GetOn());
    EXPECT_TRUE(Widget<PG50::TButton>("button2")->GetOn());
    ClickOn(Find("button2"));   // the chosen one stays chosen
    EXPECT_TRUE(Widget<PG50::TButton>("button2")->GetOn());
    // The group rule holds for SetOn from code as well, not just for clicks.
    Widget<PG50::TButton>("button1")->SetOn(true);
    EXPECT_FALSE(Widget<PG50::TButton>("button2")->GetOn());
}

TEST_F(WidgetsTest, DisplayDialogFillsTitleAndBodyFromTheStringTable) {
    harness->Platform().GetStringTable()->Parse("timeRanOutTitle = Time is up!\ntimeRanOutDescription = The resources "
                                                "are locked.\ncommon_ok = OK\n",
                                                "test");
    const std::string dialog = harness->ReadFile(std::string(VELTRANA_SOURCE_DIR) + "/data/scripts/engine/dialog.lua");
    ASSERT_FALSE(dialog.empty());
    // The shipped layout is written under two names: the engine path, for the DisplayDialog call
    // without a file, and scripts/ok.lua, which the first call names.
    Write("scripts/engine/dialog.lua", dialog);
    Write("scripts/ok.lua", dialog);
    // The way the play window asks for it.
    ASSERT_TRUE(Lua(R"(DisplayDialog{"scripts/ok.lua", body ="timeRanOutDescription", title = "timeRanOutTitle"};)"));
    // The window under the dialog counts too, which is why one is left after the close below.
    EXPECT_EQ(Manager().GetModalCount(), 2u);
    EXPECT_EQ(Widget<PG50::TText>("title")->GetText(), PG50::str("Time is up!"));
    EXPECT_EQ(Widget<PG50::TText>("body")->GetText(), PG50::str("The resources are locked."));
    Frame();
    const auto texts = harness->FrameTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Time is up!"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "OK"), texts.end());
    // Its OK button closes it.
    ClickOn(Find("ok"));
    EXPECT_EQ(Manager().GetModalCount(), 1u);
    // Without a file the engine's own dialog; an unknown key shows the key.
    ASSERT_TRUE(Lua("DisplayDialog{ title = 'noSuchKey' }"));
    EXPECT_EQ(Widget<PG50::TText>("title")->GetText(), PG50::str("noSuchKey"));
}

TEST_F(WidgetsTest, SetBitmapAndSetWindowVisibleFindWindowsByName) {
    Write("backgrounds/bg_3.png", PngOfSize(1024, 768));
    ASSERT_NE(OpenModal("scripts/bg.lua", R"(
        return { type = "ModalWindow",
          { type = "Image", name = "backgroundImage", stretch = true },
          { type = "Text", name = "bestTimeBitmap", text = "best", visible = false } })"),
              nullptr);
    ASSERT_TRUE(Lua("SetBitmap('backgroundImage','backgrounds/bg_3', 1.0)"));
    auto* image = Widget<PG50::TImage>("backgroundImage");
    ASSERT_NE(image->GetTexture(), nullptr);
    EXPECT_EQ(image->GetTexture()->GetWidth(), 1024);
    ASSERT_TRUE(Lua("SetWindowVisible('bestTimeBitmap', true);"));
    EXPECT_TRUE(Find("bestTimeBitmap")->IsVisible());
    harness->ClearDebug();
    ASSERT_TRUE(Lua("SetBitmap('nothere', 'x', 1); SetBitmap('nothere', 'x', 1); SetBitmap('bestTimeBitmap', 'x', 1)"));
    // The same missing name asked for twice is reported once; a window of the wrong kind gets its
    // own message.
    EXPECT_EQ(harness->DebugCount("no window named 'nothere'"), 1u);
    EXPECT_EQ(harness->DebugCount("'bestTimeBitmap' is no image"), 1u);
    Frame();
    EXPECT_EQ(harness->FrameDrawsOf("backgrounds/bg_3.png").size(), 1u);
}

TEST_F(WidgetsTest, WidgetsWithoutPicturesStillDrawTheirText) {
    ASSERT_NE(OpenModal("scripts/plain.lua", R"(
        return { type = "ModalWindow", x = 'centre', y = 'centre', w = 300, h = 200, fill = "202020ff",
          { type = "Text", name = "t", text = "Hello", x = 10, y = 10, w = 200, h = 30 },
          { type = "Button", name = "b", label = "Press", x = 10, y = 60, w = 120, h = 40 },
          { type = "Button", name = "hidden", label = "Ghost", x = 10, y = 110, w = 120, h = 40, visible = false } })"),
              nullptr);
    Frame();
    const auto texts = harness->FrameTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Hello"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Press"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Ghost"), texts.end());
    // The dialog's fill and the button's face, in display coordinates.
    const auto fills = harness->Backend().GetFrameFills();
    bool dialog = false, face = false;
    for (const auto& f : fills) {
        // Centred in 1024 x 768: (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284; the far corner
        // lies 300 and 200 further.
        if (f.rect == PG50::TRect(362, 284, 662, 484)) dialog = true;
        // The button's 10, 60 counts from the dialog's corner: 362 + 10 = 372 and 284 + 60 = 344,
        // with 120 and 40 added.
        if (f.rect == PG50::TRect(372, 344, 492, 384)) face = true;
    }
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(face);
    EXPECT_FALSE(Manager().IsScreenInvalidated());   // drawn since the dialog opened
}

// A label sits in the middle of its button; one too long for it is drawn smaller, clear of both edges (the
// headless face: letters 0.55 of the size wide).
TEST_F(WidgetsTest, AButtonLabelIsCentredAndALongOneShrinksClearOfTheEdges) {
    ASSERT_NE(OpenModal("scripts/labels.lua", R"(
        return { type = "ModalWindow", x = 0, y = 0, w = 1024, h = 768,
          { type = "Button", name = "short", label = "OK", x = 100, y = 100, w = 200, h = 40, fontsize = 20 },
          { type = "Button", name = "long", label = "Speichern und zum Menu", x = 100, y = 200, w = 200, h = 40,
            fontsize = 20 } })"),
              nullptr);
    Frame();
    const auto shortLabel = harness->FrameDrawsOf("text:OK");
    ASSERT_EQ(shortLabel.size(), 1u);
    const float left = shortLabel[0].quad.corners[0].x, right = shortLabel[0].quad.corners[1].x;
    // The button runs from 100 to 300, so its middle is 200; a pixel of rounding is allowed.
    EXPECT_NEAR((left + right) / 2, 200.0f, 1.0f) << left << ".." << right;
    const auto longLabel = harness->FrameDrawsOf("text:Speichern und zum Menu");
    ASSERT_EQ(longLabel.size(), 1u);
    // 22 letters at 20 px would be 242 wide; 176 (200 less the insets) allows 14 px, within the floor of 16.
    const PG50::TTextGraphic* graphic = Widget<PG50::TButton>("long")->GetLabelGraphic();
    ASSERT_NE(graphic, nullptr);
    // 176 / (22 * 0.55) is about 14.5, below the floor, so shrinking stops at 16. At that size the
    // letters would take 193.6, more than 176, so the left edge is checked on its own.
    EXPECT_EQ(graphic->GetFittedSize(), 16);
    EXPECT_GE(longLabel[0].quad.corners[0].x, 100.0f + PG50::TButton::kLabelInset - 1);
    EXPECT_EQ(graphic->GetWidth(), 200 - 2 * PG50::TButton::kLabelInset);
}

TEST_F(WidgetsTest, GuiAssetsReportTheFractionLoaded) {
    EXPECT_FLOAT_EQ(Manager().GetGUIAssetsAmountLoaded(), 1.0f);   // nothing asked for
    for (int i = 0; i < 6; ++i) Write("ui/p" + std::to_string(i) + ".png", PngOfSize(8, 8));
    ASSERT_TRUE(Lua("PreloadAssets{ 'ui/p0', 'ui/p1', 'ui/p2', 'ui/p3', 'ui/p4', 'ui/p5', 'ui/missing' }"));
    EXPECT_FLOAT_EQ(Manager().GetGUIAssetsAmountLoaded(), 0.0f);
    Frame();
    // A frame finishes four of the seven, the next one the last three. Another number per frame
    // would change this fraction and the count of frames needed to reach 1.
    EXPECT_FLOAT_EQ(Manager().GetGUIAssetsAmountLoaded(), 4.0f / 7.0f);
    Frame();
    EXPECT_FLOAT_EQ(Manager().GetGUIAssetsAmountLoaded(), 1.0f);   // a missing picture counts as done
    EXPECT_TRUE(harness->DebugContains("ui/missing"));
}

}  // namespace
}  // namespace vtest
