// TTextGraphic: line breaking, alignment, bounds, clipping, scrolling, scale and the rendered-line cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/platform.h"
#include "gfx/renderer.h"
#include "text/textgraphic.h"
#include "text_fixture.h"

namespace {

using PG50::TColor;
using PG50::TRect;
using PG50::TTextGraphic;
using PG50::TVec2;

// The fixture's SetUp writes this descriptor before each test; it names the fake test face with a
// default size of 20. Tests that pass kSize ask for that size themselves, and a size of 0 leaves
// the choice to the descriptor.
constexpr const char* kFont = "fonts/test_font.mvec";

// The lines as text, pieces joined, "|" between lines.
std::string LinesOf(const TTextGraphic& text) {
    // Only the text of the pieces is joined, so a style change inside a line leaves no trace here.
    // An empty line between two others shows as two bars: a, an empty line and b give "a||b".
    std::string out;
    for (const auto& line : text.GetLines()) {
        if (!out.empty()) out += '|';
        for (const auto& piece : line.pieces) out += piece.text;
    }
    return out;
}

// One text and the lines it must break into. The name becomes part of the test's name, so it must
// be unique in the suite and made of letters and digits. The width is in layout pixels, and lines
// is in the form that LinesOf returns.
struct LayoutCase {
    const char* name;
    const char* text;
    int width;
    uint32_t flags;
    const char* lines;
};

class Layout : public texttest::TextTest, public ::testing::WithParamInterface<LayoutCase> {};

// Reads the layout without drawing, so the breaks have to be known before any Draw. At 11 px a
// glyph, "aaaa bbbb" takes 99 of 110 px, and " cccc" would bring it to 154, so cccc wraps. In
// WordChangingStyleStaysWhole "aaaaaaa b" would fit in 99 px, but the word goes on in bold, so all
// of "bbbb" moves down. A word longer than a whole line starts on a fresh one and is cut after
// each 10 letters.
TEST_P(Layout, BreaksLines) {
    const LayoutCase& c = GetParam();
    TTextGraphic text(c.text, c.width, 100, c.flags, kFont, kSize, TColor(1, 1, 1, 1));
    EXPECT_EQ(LinesOf(text), c.lines) << c.text;
}

// A box of 110 px holds 10 glyphs of the test face.
INSTANTIATE_TEST_SUITE_P(
    Lines, Layout,
    ::testing::Values(
        LayoutCase{"FitsOnOneLine", "aaaa bbbb", 110, 0, "aaaa bbbb"},
        LayoutCase{"WrapsAtBlanks", "aaaa bbbb cccc dd", 110, 0, "aaaa bbbb|cccc dd"},
        LayoutCase{"BlanksAtWrapGo", "aaaa bbbb      cccc", 110, 0, "aaaa bbbb|cccc"},
        LayoutCase{"IndentKept", "   aa bb", 110, 0, "   aa bb"},
        LayoutCase{"InnerBlanksCount", "a     b", 110, 0, "a     b"},
        LayoutCase{"LongWordBroken", "abcdefghijklmnopqrstuvwxyz", 110, 0, "abcdefghij|klmnopqrst|uvwxyz"},
        LayoutCase{"LongWordAfterShort", "ab abcdefghijkl", 110, 0, "ab|abcdefghij|kl"},
        LayoutCase{"ExplicitBreaksAndEmptyLines", "a\n\nb\n", 110, 0, "a||b"},
        LayoutCase{"BrTag", "a<br>b", 110, 0, "a|b"},
        LayoutCase{"WordChangingStyleStaysWhole", "aaaaaaa b<b>bb</b>b", 110, 0, "aaaaaaa|bbbb"},
        LayoutCase{"NoWrapFlag", "aaaa bbbb cccc dd", 110, TTextGraphic::kNoWrap, "aaaa bbbb cccc dd"},
        LayoutCase{"ZeroWidthNeverWraps", "aaaa bbbb cccc dd", 0, 0, "aaaa bbbb cccc dd"},
        LayoutCase{"PlainShowsTags", "<b>x</b>", 110, TTextGraphic::kPlain, "<b>x</b>"},
        LayoutCase{"Empty", "", 110, 0, ""}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

using TextGraphicTest = texttest::TextTest;

// A box of 0 by 0 keeps wrapping and alignment out of the numbers. The pieces lie end to end: 22
// px of normal text, 24 of bold, then one 40 px glyph of 22, which makes 68.
TEST_F(TextGraphicTest, PiecesCarryStylesPositionsAndPitch) {
    TTextGraphic text("ab<b>cd</b><font size='40' color='ff000080'>E</font>\nxy", 0, 0, 0, kFont, kSize,
                      TColor(1, 1, 1, 1));
    const auto& lines = text.GetLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].pieces.size(), 3u);
    EXPECT_EQ(lines[0].pieces[0].x, 0);
    EXPECT_EQ(lines[0].pieces[0].width, 2 * kAdvance);
    EXPECT_TRUE(lines[0].pieces[1].style.bold);
    EXPECT_EQ(lines[0].pieces[1].x, 2 * kAdvance);
    EXPECT_EQ(lines[0].pieces[2].x, 2 * kAdvance + 2 * kBoldAdvance);
    EXPECT_EQ(lines[0].pieces[2].style.size, 40);
    EXPECT_EQ(lines[0].height, 40) << "a line is as tall as its largest size";
    // The pitch follows the height of the line above, not the text's base size, so the second line
    // starts at 40. The bounds then end at 40 + 20 = 60.
    EXPECT_EQ(lines[1].y, 40);
    EXPECT_EQ(lines[1].height, kSize);
    EXPECT_EQ(text.GetTextBounds(), TRect(0, 0, 2 * kAdvance + 2 * kBoldAdvance + 22, 60));
}

// The factor applies after the size is chosen, wherever it came from: 30 asked becomes 15, 40 from
// the markup becomes 20, and the descriptor's own 20 becomes 10.
TEST_F(TextGraphicTest, DescriptorScaleShrinksEverySizeAndThePitch) {
    harness->WriteDataFile("fonts/half_font.mvec", "file = fonts/test.ttf\nsize = 20\nscale = 0.5\n");
    // The text's own size, the markup's and the descriptor's default are all drawn at half.
    TTextGraphic asked("ab<font size='40'>E</font>\nxy", 0, 0, 0, "fonts/half_font.mvec", 30, TColor(1, 1, 1, 1));
    const auto& lines = asked.GetLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].pieces.size(), 2u);
    EXPECT_EQ(lines[0].pieces[0].style.size, 15);
    // The width is rounded for the piece and not for each letter: 2 x 8.25 = 16.5 gives 17, where
    // rounding each letter first would give 16.
    EXPECT_EQ(lines[0].pieces[0].width, 17) << "two letters at 15 px";
    EXPECT_EQ(lines[0].pieces[1].style.size, 20);
    EXPECT_EQ(lines[0].height, 20);
    EXPECT_EQ(lines[1].y, 20);
    EXPECT_EQ(asked.GetTextBounds(), TRect(0, 0, 17 + 11, 35));
    // A size of 0 asks for the descriptor's default, which is 20 here, before the scale.
    TTextGraphic byDefault("ab", 0, 0, 0, "fonts/half_font.mvec", 0, TColor(1, 1, 1, 1));
    ASSERT_EQ(byDefault.GetLines().size(), 1u);
    EXPECT_EQ(byDefault.GetLines()[0].pieces[0].style.size, 10);
}

// Flags and the top left corner they must give, relative to the box.
struct AlignCase {
    uint32_t flags;
    int x;   // of "ab" (22 px) in a 110 x 100 box
    int y;   // of the single 20 px line
};

class Align : public texttest::TextTest, public ::testing::WithParamInterface<AlignCase> {};

// The bounds are relative to the box and grow with the scale passed in, offsets included. Draw
// adds its position to the same offsets, so layout and drawing are checked against one pair of
// numbers.
TEST_P(Align, PlacesLinesInTheBox) {
    TTextGraphic text("ab", 110, 100, GetParam().flags, kFont, kSize, TColor(1, 1, 1, 1));
    EXPECT_EQ(text.GetTextBounds(), TRect(GetParam().x, GetParam().y, GetParam().x + 22, GetParam().y + 20));
    EXPECT_EQ(text.GetTextBounds(2), TRect(2 * GetParam().x, 2 * GetParam().y, 2 * GetParam().x + 44,
                                           2 * GetParam().y + 40));
    text.Draw(TVec2(100, 200));
    auto draws = harness->FrameDrawsOf("text:ab");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quad.corners[0], TVec2(100.0f + GetParam().x, 200.0f + GetParam().y));
}

// The box leaves 110 - 22 = 88 px beside the text and 100 - 20 = 80 px below it. Right alignment
// takes all of the 88, and centring takes half of either: 44 and 40.
INSTANTIATE_TEST_SUITE_P(Flags, Align,
                         ::testing::Values(AlignCase{TTextGraphic::kAlignLeft, 0, 0},
                                           AlignCase{TTextGraphic::kAlignCentre, 44, 0},
                                           AlignCase{TTextGraphic::kAlignRight, 88, 0},
                                           AlignCase{TTextGraphic::kVCentre, 0, 40},
                                           AlignCase{TTextGraphic::kAlignCentre | TTextGraphic::kVCentre, 44, 40}));

// Three lines are 60 px high in a box of 43, so plain centring would start them at -8.5 and cut
// off the first line. The offset stops at 0 and the overflow goes out at the bottom.
TEST_F(TextGraphicTest, TallTextIsNotCentredAboveTheBox) {
    TTextGraphic text("a\nb\nc", 110, 43, TTextGraphic::kVCentre, kFont, kSize, TColor(1, 1, 1, 1));
    EXPECT_EQ(text.GetTextBounds().y1, 0);
}

// The alphas multiply: the graphic's 0.5 times the 0.5 passed to Draw gives 0.25. Markup replaces
// the colour but is still faded by both, so the opaque green ends at 0.25 too.
TEST_F(TextGraphicTest, DrawsColoursClipsAndFades) {
    TTextGraphic text("plain <font color='00ff00ff'>green</font>", 200, 30, 0, kFont, kSize, TColor(1, 0, 0, 0.5f));
    text.Draw(TVec2(10, 20), 40, 1, 0.5f);
    // The blank before the tag belongs to the first piece, so the name ends in a blank and the
    // green piece starts 6 glyphs in, at 66 px.
    auto plain = harness->FrameDrawsOf("text:plain ");
    auto green = harness->FrameDrawsOf("text:green");
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(green.size(), 1u);
    EXPECT_EQ(plain[0].color, TColor(1, 0, 0, 0.25f));
    EXPECT_EQ(green[0].color, TColor(0, 1, 0, 0.25f)) << "markup colour, faded by the graphic's alpha";
    EXPECT_EQ(green[0].quad.corners[0], TVec2(10.0f + 6 * kAdvance, 20));
    ASSERT_TRUE(plain[0].clip.has_value());
    // The visible height of 40 wins over the box height of 30: the clip runs from 20 to 60.
    EXPECT_EQ(*plain[0].clip, TRect(10, 20, 210, 60)) << "box width, visible height";

    // The colour changes without rendering the text again.
    const size_t textures = harness->Backend().GetTextureCount();
    // The colour is applied when the line is drawn, so the texture count must stay as it was. No
    // new frame is begun, so the earlier draws are still recorded and back() picks the latest.
    text.SetColor(TColor(0, 0, 1, 1));
    text.Draw(TVec2(10, 20));
    EXPECT_EQ(harness->Backend().GetTextureCount(), textures);
    EXPECT_EQ(harness->FrameDrawsOf("text:plain ").back().color, TColor(0, 0, 1, 1));
}

// The pitch is 20, so each fade is 60 px long, and the middle of l0, 10 px down, gets 10/60. The
// lower fade is measured from the visible height of 200 and not from the box's 1000, which is why
// l9 mirrors l0.
TEST_F(TextGraphicTest, FadeEdgesSoftenTheLinesNearTheTopAndBottom) {
    TTextGraphic text("l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9", 110, 1000, 0, kFont, kSize, TColor(1, 1, 1, 1));
    const int pitch = text.GetLines()[1].y - text.GetLines()[0].y;
    text.SetFadeEdges(3 * pitch, 3 * pitch);
    text.Draw(TVec2(0, 0), static_cast<uint32_t>(10 * pitch));
    // Takes the first draw of the line in the current frame, so a new frame must begin before a
    // second reading. A line that was not drawn reads as 0, which fails the checks below.
    auto alpha = [this](const char* line) {
        auto draws = harness->FrameDrawsOf(std::string("text:") + line);
        return draws.empty() ? 0.0f : draws[0].color.a;
    };
    // Middles at 0.5, 1.5 and 2.5 pitches from the top: a sixth, a half, five sixths; the same from the bottom.
    EXPECT_NEAR(alpha("l0"), 1.0f / 6, 0.01f);
    EXPECT_NEAR(alpha("l1"), 0.5f, 0.01f);
    EXPECT_NEAR(alpha("l2"), 5.0f / 6, 0.01f);
    EXPECT_FLOAT_EQ(alpha("l4"), 1.0f);
    EXPECT_FLOAT_EQ(alpha("l5"), 1.0f);
    EXPECT_NEAR(alpha("l8"), 0.5f, 0.01f);
    EXPECT_NEAR(alpha("l9"), 1.0f / 6, 0.01f);

    // Without fade edges every line is drawn at full strength.
    harness->Backend().BeginFrame();
    text.SetFadeEdges(0, 0);
    text.Draw(TVec2(0, 0), static_cast<uint32_t>(10 * pitch));
    EXPECT_FLOAT_EQ(alpha("l0"), 1.0f);
    EXPECT_FLOAT_EQ(alpha("l9"), 1.0f);
}

// The offset must move the clip together with the glyphs, or the text would be cut away at its new
// place. With no visible height given the clip is the box: 305 + 110 = 415 and 406 + 30 = 436.
TEST_F(TextGraphicTest, DrawInsideAWindowOffset) {
    TTextGraphic text("ab", 110, 30, 0, kFont, kSize, TColor(1, 1, 1, 1));
    PG50::TRenderer::Begin2d();
    PG50::TRenderer::PushOffset(TVec2(300, 400));
    text.Draw(TVec2(5, 6));
    PG50::TRenderer::End2d();
    auto draws = harness->FrameDrawsOf("text:ab");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quad.corners[0], TVec2(305, 406));
    EXPECT_EQ(*draws[0].clip, TRect(305, 406, 415, 436));
}

// A visible height of 40 holds two lines of 20 px. The start line scrolls in units of lines and
// may be a fraction. The box is 1000 px high so that it doesn't limit what is shown.
TEST_F(TextGraphicTest, VisibleHeightAndStartLineChooseTheLines) {
    TTextGraphic text("l0\nl1\nl2\nl3\nl4", 110, 1000, 0, kFont, kSize, TColor(1, 1, 1, 1));
    text.Draw(TVec2(0, 100), 40);
    EXPECT_EQ(harness->FrameTexts(), (std::vector<std::string>{"l0", "l1"}));

    harness->Backend().BeginFrame();
    // The start line is drawn at the position given to Draw, so l2 takes the place l0 had, at y =
    // 100.
    text.SetStartLine(2);
    text.Draw(TVec2(0, 100), 40);
    auto texts = harness->FrameTexts();
    EXPECT_EQ(texts, (std::vector<std::string>{"l2", "l3"}));
    EXPECT_EQ(harness->FrameDrawsOf("text:l2")[0].quad.corners[0].y, 100);

    // Half a line further: l2 is half scrolled out at the top and l4 comes in at the bottom.
    harness->Backend().BeginFrame();
    // l2 starts at 100 - 10 = 90 and l4 at 130, which is still above the lower edge at 140, so
    // three lines are touched.
    text.SetStartLine(2.5f);
    text.Draw(TVec2(0, 100), 40);
    EXPECT_EQ(harness->FrameTexts(), (std::vector<std::string>{"l2", "l3", "l4"}));
    EXPECT_EQ(harness->FrameDrawsOf("text:l2")[0].quad.corners[0].y, 90);

    harness->Backend().BeginFrame();
    // A start line past the end is not pulled back to the last line: nothing is drawn. The bounds
    // still cover all five lines, 5 x 20 = 100.
    text.SetStartLine(99);
    text.Draw(TVec2(0, 100), 40);
    EXPECT_TRUE(harness->FrameTexts().empty());
    EXPECT_EQ(text.GetTextBounds(), TRect(0, 0, 22, 100)) << "bounds ignore the start line";
}

// At scale 2 the 12 px text is rasterized at 24 px, and 24 x 1.2 = 28.8 rounds to 29. A raster
// made at 12 px would be only about 14 high. Box width and visible height are given unscaled, so
// the clip grows to 220 by 100.
TEST_F(TextGraphicTest, ScaleRasterizesAtTheLargerSize) {
    TTextGraphic text("ab cd", 110, 30, 0, kFont, 12, TColor(1, 1, 1, 1));
    text.Draw(TVec2(50, 15), 50, 2.0f, 1.0f);
    auto draws = harness->FrameDrawsOf("text:ab cd");
    ASSERT_EQ(draws.size(), 1u);
    const auto* texture = harness->Backend().FindTexture(draws[0].texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->height, 29) << "rendered at 24 px, not stretched from 12";
    EXPECT_EQ(*draws[0].clip, TRect(50, 15, 270, 115));
}

TEST_F(TextGraphicTest, RenderedLinesAreCachedAndReplacedOnNewText) {
    TTextGraphic text("one\ntwo", 110, 100, 0, kFont, kSize, TColor(1, 1, 1, 1));
    text.Draw(TVec2(0, 0));
    // Counted after the first Draw, when both lines have their textures. Five more draws must add
    // none.
    const size_t textures = harness->Backend().GetTextureCount();
    for (int i = 0; i < 5; ++i) text.Draw(TVec2(0, 0));
    EXPECT_EQ(harness->Backend().GetTextureCount(), textures);

    text.SetText("three");
    text.Draw(TVec2(0, 0));
    // The count drops only if the textures of the old lines are released; keeping them would give
    // one more instead of one less.
    EXPECT_EQ(harness->Backend().GetTextureCount(), textures - 1) << "two lines let go, one made";
    harness->Backend().BeginFrame();
    text.Draw(TVec2(0, 0));
    EXPECT_EQ(harness->FrameTexts(), (std::vector<std::string>{"three"}));
}

// Each Draw shows 10 lines and the start moves by 7, so the loop passes through all 400 lines. If
// each line kept its texture the count would grow by about 400; the limit of 40 shows that lines
// scrolled out of view are let go.
TEST_F(TextGraphicTest, LongScrollingTextKeepsFewTextures) {
    std::string credits;
    for (int i = 0; i < 400; ++i) credits += "line " + std::to_string(i) + "\n";
    TTextGraphic text(credits, 200, 768, 1, kFont, kSize, TColor(1, 1, 1, 1));
    const size_t before = harness->Backend().GetTextureCount();
    for (int start = 0; start < 400; start += 7) {
        text.SetStartLine(static_cast<float>(start));
        text.Draw(TVec2(0, 0), 200);
    }
    EXPECT_LT(harness->Backend().GetTextureCount() - before, 40u);
}

// Two ways to show markup characters literally: Escape for a name set into a marked-up text,
// kPlain for a text with no markup at all. The name leaves its tags open, so if they were read the
// "!" after it would change too. The longer text is 33 glyphs, 363 px, and stays on one line in
// the 400 px box.
TEST_F(TextGraphicTest, PlayerNameWithMarkupIsShownAsTyped) {
    const PG50::str name = "<font color='ff0000ff'>Bo<b>b";
    TTextGraphic escaped("Hi " + TTextGraphic::Escape(name) + "!", 400, 30, 0, kFont, kSize, TColor(1, 1, 1, 1));
    TTextGraphic plain(name, 400, 30, TTextGraphic::kPlain, kFont, kSize, TColor(1, 1, 1, 1));
    escaped.Draw(TVec2(0, 0));
    plain.Draw(TVec2(0, 40));
    EXPECT_EQ(harness->FrameTexts(), (std::vector<std::string>{"Hi <font color='ff0000ff'>Bo<b>b!",
                                                               "<font color='ff0000ff'>Bo<b>b"}));
    // Red here would mean that the font tag was obeyed.
    for (const auto& draw : harness->FrameDraws()) EXPECT_EQ(draw.color, TColor(1, 1, 1, 1));
}

// An outline of 2 draws the line eight times in black, shifted around its place, and then once in
// its own colour. The order matters: the text has to come last to lie on top. The first shade is 2
// px up and left of (10, 10).
TEST_F(TextGraphicTest, OutlineDrawsShadeUnderTheText) {
    harness->WriteDataFile("fonts/outlined.mvec", "file = fonts/test.ttf\nsize = 20\noutline = 2\n");
    TTextGraphic text("ab", 110, 30, 0, "fonts/outlined.mvec", 0, TColor(1, 1, 0, 1));
    text.Draw(TVec2(10, 10));
    auto draws = harness->FrameDrawsOf("text:ab");
    ASSERT_EQ(draws.size(), 9u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(draws[i].color, TColor(0, 0, 0, 1));
    EXPECT_EQ(draws[8].color, TColor(1, 1, 0, 1));
    EXPECT_EQ(draws[8].quad.corners[0], TVec2(10, 10));
    EXPECT_EQ(draws[0].quad.corners[0], TVec2(8, 8));
}

TEST_F(TextGraphicTest, BackgroundCoversTheVisibleArea) {
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    harness->WriteDataFile("pics/panel.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0", 29));
    PG50::TTextureRef panel = PG50::TTexture::Get("pics/panel");
    ASSERT_TRUE(panel);
    TTextGraphic text("ab", 110, 30, 0, kFont, kSize, TColor(1, 1, 1, 1));
    // A visible height of 0 stands for the whole box, so the panel reaches (10 + 110, 10 + 30),
    // well beyond the 22 px of text. It is drawn first, since the text has to lie over it.
    text.Draw(TVec2(10, 10), 0, 1, 1, panel);
    auto draws = harness->FrameDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(draws[0].source.ends_with("panel.png"));
    EXPECT_EQ(draws[0].quad.corners[2], TVec2(120, 40));
    EXPECT_EQ(draws[1].source, "text:ab");
}

}  // namespace

// The display's drawable decides the raster, never the layout: a text that fits at 1x fits at every size.
TEST_F(TextGraphicTest, TheDrawableSizeSetsTheRasterAndNothingElse) {
    ASSERT_TRUE(PG50::TPlatform::GetInstance()->OpenDisplay());
    const char* kText = "Hello wide world";
    struct Raster {
        int width = 0, height = 0;      // the texture's pixels
        float drawnWidth = 0, drawnHeight = 0;   // its quad on the display, in layout pixels
        std::string lines;
    };
    // Builds a new text for each drawable, so no raster is carried over from the size before. The
    // lines are stored before the early returns; if the draw or its texture is missing, the sizes
    // stay 0 and the comparisons fail instead of reading through a null pointer.
    auto rasterAt = [&](int drawableWidth, int drawableHeight) {
        harness->Backend().SetDrawableSize(drawableWidth, drawableHeight);
        harness->Backend().BeginFrame();
        TTextGraphic text(kText, 120, 60, 0, kFont, kSize, TColor(1, 1, 1, 1));
        text.Draw(TVec2(10, 20));
        Raster r;
        r.lines = LinesOf(text);
        auto draws = harness->FrameDrawsOf("text:Hello wide");
        if (draws.size() != 1) return r;
        const auto* texture = harness->Backend().FindTexture(draws[0].texture);
        if (texture == nullptr) return r;
        r.width = texture->width;
        r.height = texture->height;
        const PG50::TQuad& q = draws[0].quad;
        r.drawnWidth = q.corners[1].x - q.corners[0].x;
        r.drawnHeight = q.corners[3].y - q.corners[0].y;
        return r;
    };
    // At 1024 x 768 one layout pixel is one drawable pixel. "Hello wide" is 10 glyphs, 110 px, and
    // fits the box of 120; with " world" it would be 176.
    const Raster one = rasterAt(1024, 768);
    ASSERT_EQ(one.lines, "Hello wide|world");
    ASSERT_EQ(one.width, 10 * kAdvance);
    ASSERT_EQ(one.height, 24);
    struct Case {
        int width, height;
        float pixels;   // drawable pixels per layout pixel
    };
    // 1920 x 1080 has another shape than the layout: the expected factor is 1920 / 1024 = 1.875,
    // not 1080 / 768, which is about 1.41. 512 x 384 checks a drawable smaller than the layout.
    for (const Case& c : {Case{2048, 1536, 2}, Case{3072, 2304, 3}, Case{1920, 1080, 1.875f}, Case{512, 384, 0.5f}}) {
        const Raster r = rasterAt(c.width, c.height);
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        // Wrapping in drawable pixels could break the line elsewhere once the glyph size is
        // rounded.
        EXPECT_EQ(r.lines, one.lines) << "wrapping is in layout pixels at " << where;
        // Rasterized at the whole pixel size nearest to 20 px times the display's pixels (headless glyph metrics).
        const float size = std::round(kSize * c.pixels);
        // At 1.875 the size is 37.5, rounded to 38, so the texture is 209 by 46 pixels. Its quad
        // must still match the one at 1x, and the 0.6 px allowed below takes up the rounding to
        // whole pixels.
        EXPECT_EQ(r.width, std::lround(PG50::THeadlessBackend::kGlyphWidth * size * 10)) << where;
        EXPECT_EQ(r.height, std::lround(PG50::THeadlessBackend::kLineHeight * size)) << where;
        EXPECT_NEAR(r.drawnWidth, one.drawnWidth, 0.6f) << "the same place on the display at " << where;
        EXPECT_NEAR(r.drawnHeight, one.drawnHeight, 0.6f) << where;
    }
    const Raster two = rasterAt(2048, 1536);
    EXPECT_EQ(two.width, 2 * one.width) << "twice the pixels each way";
    EXPECT_EQ(two.height, 2 * one.height);
}

// Here one text object lives through the changes, so its cached raster has to be replaced when the
// drawable changes, with no call to the text besides Draw. Going back to 1024 x 768 shows that the
// larger raster is not kept either.
TEST_F(TextGraphicTest, AShownTextIsRasterizedAgainWhenTheDrawableChanges) {
    ASSERT_TRUE(PG50::TPlatform::GetInstance()->OpenDisplay());
    TTextGraphic text("ab", 110, 30, 0, kFont, kSize, TColor(1, 1, 1, 1));
    auto heightNow = [&] {
        harness->Backend().BeginFrame();
        text.Draw(TVec2(0, 0));
        auto draws = harness->FrameDrawsOf("text:ab");
        // -1 stands for a missing draw or texture, which no expected height can equal.
        const auto* texture = draws.size() == 1 ? harness->Backend().FindTexture(draws[0].texture) : nullptr;
        return texture ? texture->height : -1;
    };
    EXPECT_EQ(heightNow(), 24);
    harness->Backend().SetDrawableSize(2048, 1536);   // moved to a dense screen
    EXPECT_EQ(heightNow(), 48);
    harness->Backend().SetDrawableSize(1024, 768);
    EXPECT_EQ(heightNow(), 24);
}

namespace {

// The headless face: letters are 0.55 of the size wide, lines 1.2 of it high.
struct ShrinkCase {
    const char* name;
    const char* text;
    int width, height;
    uint32_t flags;
    // The smallest base size allowed; 0 turns shrinking off.
    int floor;
    int fitted;   // the base size it is laid out at
    // False when the text is still too big at the fitted size.
    bool fits;
};

class Shrink : public texttest::TextTest, public ::testing::WithParamInterface<ShrinkCase> {};

// The case texts carry no sizes of their own, so each piece must have exactly the fitted size.
TEST_P(Shrink, ATextTooBigForItsBoxIsLaidOutSmallerDownToTheFloor) {
    const ShrinkCase& c = GetParam();
    TTextGraphic text(c.text, c.width, c.height, c.flags, kFont, 20, TColor(1, 1, 1, 1));
    text.SetShrinkFloor(c.floor);
    EXPECT_EQ(text.GetFittedSize(), c.fitted);
    EXPECT_EQ(text.FitsBox(), c.fits);
    for (const auto& line : text.GetLines())
        for (const auto& piece : line.pieces) EXPECT_EQ(piece.style.size, c.fitted) << piece.text;
}

// Ten letters at 16 px are 88 wide and fit 90, while 17 px would need 93.5. With a floor of 18
// they stay 99 wide, so the text doesn't fit. In WrappedLinesTooTall two pitches of 20 would just
// fill 40; the expected 18 agrees with counting the last line at 1.2 of its size: 18 + 21.6 =
// 39.6, against 41.8 at 19. The 12-letter word could be broken within the height of 200, but it
// shrinks to 15 px, 99 wide, to stay whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shrink,
    ::testing::Values(ShrinkCase{"OneLineTooWide", "abcdefghij", 90, 40, TTextGraphic::kNoWrap, 12, 16, true},
                      ShrinkCase{"FloorReached", "abcdefghij", 90, 40, TTextGraphic::kNoWrap, 18, 18, false},
                      ShrinkCase{"NoFloorKeepsTheSize", "abcdefghij", 90, 40, TTextGraphic::kNoWrap, 0, 20, false},
                      ShrinkCase{"FitsAsItIs", "abc", 90, 40, TTextGraphic::kNoWrap, 12, 20, true},
                      ShrinkCase{"WrappedLinesTooTall", "aaaa bbbb cccc dddd", 100, 40, 0, 12, 18, true},
                      ShrinkCase{"WordBrokenBetweenLetters", "abcdefghijkl", 100, 200, 0, 12, 15, true}),
    [](const ::testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

// Markup sizes shrink by the same ratio as the base: 40 x 18 / 20 = 36. The line is then 9.9 +
// 19.8 = 29.7 px wide and fits 30, while a base of 19 would need 31.35.
TEST_F(TextGraphicTest, AShrunkTextKeepsItsMarkupSizesInProportion) {
    TTextGraphic text("a<font size='40'>b</font>", 30, 50, TTextGraphic::kNoWrap, kFont, 20, TColor(1, 1, 1, 1));
    text.SetShrinkFloor(12);
    ASSERT_EQ(text.GetLines().size(), 1u);
    const auto& pieces = text.GetLines()[0].pieces;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(text.GetFittedSize(), 18);
    EXPECT_EQ(pieces[0].style.size, 18);
    EXPECT_EQ(pieces[1].style.size, 36);
    EXPECT_TRUE(text.FitsBox());
    // A new box that is big enough gives the size back.
    text.SetBox(200, 60);
    // The fit starts again from the 20 px asked for, not from the 18 reached before. At full size
    // the line needs 33 px of the 200.
    EXPECT_EQ(text.GetFittedSize(), 20);
}

}  // namespace
