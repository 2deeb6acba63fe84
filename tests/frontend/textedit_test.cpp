// The name field: typing clicks, the preset text that goes at the first key or click, and the OK button
// that is there only while the field holds text.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/event.h"
#include "frontend/textedit.h"
#include "frontend_fixture.h"

using namespace veltrana;
using PG50::str;

namespace {

// Each test opens a dialog from a Lua layout that WriteScreens has put in the data, sends clicks
// and keys through the harness, then reads the field's text, the OK button's flags and the typing
// sounds played. One layout asks for the preset text to be cleared and ties the OK button to the
// field; the other does neither. Edit and OkFlags look their windows up by name at the moment of
// the call, so the dialog has to be open first.
class TextEditTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override {
        for (int n = 1; n <= 4; ++n) WriteSound("audio/sfx/sfx_typing_0" + std::to_string(n) + ".ogg");
        harness->WriteDataFile("scripts/test_name.lua",
                               "return { type = 'ModalWindow', name = 'nameDialog', x = 0, y = 0, w = 600, h = 300,"
                               "  { type = 'TextEdit', name = 'edit', x = 100, y = 100, w = 300, h = 40, text = 'Builder',"
                               "    clearinitial = true, enablewindow = 'ok', focus = true },"
                               "  { type = 'Button', name = 'ok', x = 100, y = 200, w = 100, h = 40, label = 'OK' } }");
        harness->WriteDataFile("scripts/plain_edit.lua",
                               "return { type = 'ModalWindow', name = 'plainDialog',"
                               "  { type = 'TextEdit', name = 'edit', x = 100, y = 100, w = 300, h = 40, text = 'Ann',"
                               "    focus = true } }");
    }
    TCustomTextEdit* Edit() { return static_cast<TCustomTextEdit*>(Find("edit")); }
    // The mask drops unrelated flags: comparing with kShownEnabled demands the whole mask,
    // comparing with 0 demands that nothing of it is left.
    static uint32_t OkFlags() { return Find("ok")->GetFlags() & PG50::TWindow::kShownEnabled; }
    size_t TypingSounds() const {
        size_t n = 0;
        // The four files are summed, so a test can count clicks without depending on which file
        // was played.
        for (int i = 1; i <= 4; ++i) n += Plays("audio/sfx/sfx_typing_0" + std::to_string(i) + ".ogg");
        return n;
    }
};

TEST_F(TextEditTest, ThePresetTextGoesAtTheFirstKeyAndEveryCharacterClicks) {
    ASSERT_TRUE(Run("DoModal('scripts/test_name.lua')"));
    ASSERT_NE(Edit(), nullptr);
    EXPECT_FALSE(Edit()->isInitialTextCleared());
    EXPECT_EQ(Edit()->getEnableWindowName(), str("ok"));
    harness->ClearRecords();
    harness->Type("Bo");
    // Had the preset stayed, this would read "BuilderBo"; had each key cleared the field, just
    // "o".
    EXPECT_EQ(Edit()->GetText(), str("Bo"));
    EXPECT_EQ(TypingSounds(), 2u);
    EXPECT_EQ(OkFlags(), PG50::TWindow::kShownEnabled);
    Run("gText = GetTextEditText()");
    EXPECT_EQ(String("gText"), "Bo");
}

TEST_F(TextEditTest, TheOkButtonIsThereOnlyWhileTheFieldHoldsText) {
    ASSERT_TRUE(Run("DoModal('scripts/test_name.lua')"));
    harness->Type("A");
    EXPECT_EQ(OkFlags(), PG50::TWindow::kShownEnabled);
    harness->Key(PG50::TEvent::kBackspace);
    EXPECT_EQ(Edit()->GetText(), str(""));
    EXPECT_EQ(OkFlags(), 0u);
    harness->Type("xy");
    harness->Key(PG50::TEvent::kBackspace);
    EXPECT_EQ(Edit()->GetText(), str("x"));
    EXPECT_EQ(OkFlags(), PG50::TWindow::kShownEnabled);   // one letter is still there
    // The letters A, x and y make the three; the two backspaces add none.
    EXPECT_EQ(TypingSounds(), 3u);                          // the deletion does not click
}

TEST_F(TextEditTest, AClickClearsThePresetTextFirst) {
    ASSERT_TRUE(Run("DoModal('scripts/test_name.lua')"));
    // The dialog sits at 0, 0 and the field spans 100 to 400 across and 100 to 140 down, so this
    // point is its middle.
    harness->Click(250, 120);
    EXPECT_TRUE(Edit()->isInitialTextCleared());
    EXPECT_EQ(Edit()->GetText(), str(""));
    EXPECT_EQ(OkFlags(), 0u);
    harness->Click(250, 120);   // a second click is an ordinary one
    harness->Type("Cy");
    EXPECT_EQ(Edit()->GetText(), str("Cy"));
}

TEST_F(TextEditTest, WithoutClearInitialThePresetTextStays) {
    ASSERT_TRUE(Run("DoModal('scripts/plain_edit.lua')"));
    // With no clearinitial in the layout the field counts as cleared from the start, so the key is
    // appended: "Ann" and "e" give "Anne".
    EXPECT_TRUE(Edit()->isInitialTextCleared());
    harness->Type("e");
    EXPECT_EQ(Edit()->GetText(), str("Anne"));
    EXPECT_TRUE(Logged("--- TCustomTextEdit Constructor ---"));
    Run("PopModal()");
    EXPECT_TRUE(Logged("--- TCustomTextEdit Destructor ---"));
    EXPECT_FALSE(Lua().HasGlobal("GetTextEditText"));
}

// What the last picture sent to the backend, each quad and fill as text, so two pictures can be compared.
std::multiset<std::string> PictureCalls(vtest::Harness& harness) {
    auto clipText = [](const std::optional<PG50::TRect>& clip) {
        return clip ? str::getFormatted(" clip %d %d %d %d", clip->x1, clip->y1, clip->x2, clip->y2).std_str() : std::string();
    };
    std::multiset<std::string> calls;
    for (const auto& d : harness.FrameDraws()) {
        std::string text = "quad " + std::to_string(d.texture) + " " + std::string(d.source);
        for (int i = 0; i < 4; ++i)
            text += str::getFormatted(" %g,%g/%g,%g", d.quad.corners[i].x, d.quad.corners[i].y, d.quad.uv[i].x, d.quad.uv[i].y).std_str();
        text += str::getFormatted(" %g %g %g %g %d", d.color.r, d.color.g, d.color.b, d.color.a, static_cast<int>(d.blend)).std_str();
        calls.insert(text + clipText(d.clip));
    }
    for (const auto& f : harness.Backend().GetFrameFills())
        calls.insert(str::getFormatted("fill %d %d %d %d %g %g %g %g", f.rect.x1, f.rect.y1, f.rect.x2, f.rect.y2,
                                       f.color.r, f.color.g, f.color.b, f.color.a).std_str() +
                     clipText(f.clip));
    return calls;
}

// The caret is the only thing of the name prompt that changes by itself: two pictures a second, each the one
// before with the caret's thin bar added or taken away; the box, the text and its letters, the buttons, the
// letter grid and the focus glow are not drawn any differently.
TEST_F(TextEditTest, TheNamePromptsCaretBlinkChangesTheCaretAndNothingElse) {
    CopySource("scripts/enter_name.lua");
    WritePicture("ui/textfield", 320, 46);
    WritePicture("ui/dialogs/dialog_medium", 560, 400);
    ASSERT_TRUE(Run("kMaxNameLength = 20"));
    harness->Engine().SetDrawOnDemand(true);
    ASSERT_TRUE(Run("DoModal('scripts/enter_name.lua')"));
    Frames(3);
    auto* edit = static_cast<TCustomTextEdit*>(Find("nameEdit"));
    ASSERT_NE(edit, nullptr);
    const PG50::TRect field = edit->GetScreenRect();
    for (const bool glow : {false, true}) {
        SCOPED_TRACE(glow ? "the focus shown by a key" : "as it opened");
        if (glow) harness->Key(PG50::TEvent::kTab);   // the first Tab only shows where the focus is
        ASSERT_TRUE(edit->HasFocus());
        ASSERT_EQ(Windows().IsFocusShown(), glow);
        std::multiset<std::string> before = PictureCalls(*harness);
        uint64_t drawn = harness->Engine().GetDrawnFrameCount();
        int pictures = 0;
        for (int frame = 0; frame < 125; ++frame) {   // two seconds
            harness->Step(16);
            if (harness->Engine().GetDrawnFrameCount() == drawn) continue;
            drawn = harness->Engine().GetDrawnFrameCount();
            ++pictures;
            SCOPED_TRACE("picture " + std::to_string(pictures));
            const std::multiset<std::string> now = PictureCalls(*harness);
            std::vector<std::string> changed;
            std::set_symmetric_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(changed));
            ASSERT_EQ(changed.size(), 1u) << (changed.empty() ? "" : changed[0]);
            // The caret's bar: 2 pixels wide, inside the field.
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_EQ(std::sscanf(changed[0].c_str(), "fill %d %d %d %d", &x1, &y1, &x2, &y2), 4) << changed[0];
            EXPECT_EQ(x2 - x1, 2);
            EXPECT_TRUE(x1 >= field.x1 && x2 <= field.x2 && y1 >= field.y1 && y2 <= field.y2) << changed[0];
            before = now;
        }
        EXPECT_EQ(pictures, 4);
    }
}

}  // namespace
