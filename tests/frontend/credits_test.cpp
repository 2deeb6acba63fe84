// The credits: each line of the file made into marked-up column text, and the time-based endless scroll.
#include "frontend/credits.h"
#include "frontend_fixture.h"

using namespace veltrana;
using PG50::str;

namespace {

// Checks how the credits file becomes text in three columns and how that text scrolls. The first
// test calls the formatting functions alone. The others open a CreditsWindow from a layout script,
// which sends lines with a bar to the left and right columns and the rest to the centre, and holds
// each text twice for the endless loop. The files have to be written before the screen is shown,
// because the window fills its columns when it opens.
TEST(CreditsLines, HeadersAndBlanks) {
    const str white = TCredits::colorHex(PG50::TColor(1, 1, 1, 1));
    EXPECT_EQ(white, str("ffffffff"));
    // Each part times 255 is cut, not rounded: 0.5 gives 127 (7f) and 0.25 gives 63 (3f).
    EXPECT_EQ(TCredits::colorHex(PG50::TColor(1, 0.5f, 0, 0.25f)), str("ff7f003f"));
    struct Case {
        const char* text;
        const char* line;
    };
    // Brackets turn into a font tag in the header colour, also twice on a line. Blanks at both
    // ends go, counting tab, carriage return and the three-byte ideographic space; an empty line
    // still gives its line break.
    const Case cases[] = {
        {"  [Music]", "<font color='ffffffff'>Music</font>\n"},
        {"Team  ", "Team\n"},
        {"\t[Fonts] and [Maps]\r", "<font color='ffffffff'>Fonts</font> and <font color='ffffffff'>Maps</font>\n"},
        {"Wide\xe3\x80\x80", "Wide\n"},   // a trailing ideographic space
        {"", "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(TCredits::creditsLine(c.text, white), str(c.line)) << c.text;
}

class CreditsTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override {
        // Enough of a font file for the engine to lay text out with it.
        harness->WriteDataFile("fonts/test.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
        // The bar parts the left column from the right; the second line has none and runs over the
        // full width.
        harness->WriteDataFile("credits_test.txt", "  [Music]|Team  \nJust a line\n");
        harness->WriteDataFile("scripts/test_credits.lua",
                               "return { type = 'CreditsWindow', name = 'credits', x = 0, y = 0, w = 800, h = 600,"
                               "  font = 'fonts/test.ttf', fontsize = 20, columngap = 40, columnwidth = 300,"
                               "  time = 10000, intropause = 1000, file = 'credits_test.txt' }");
        harness->WriteDataFile("scripts/no_file.lua",
                               "return { type = 'CreditsWindow', name = 'credits', x = 0, y = 0, w = 800, h = 600,"
                               "  font = 'fonts/test.ttf', fontsize = 20, time = 10000, file = 'missing.txt' }");
    }
    TCredits* Open(const char* layout) {
        // An EXPECT, since gtest's fatal ASSERT cannot stand in a function that returns a value;
        // the callers check the pointer instead.
        EXPECT_TRUE(Run(std::string("ShowScreen('") + layout + "')"));
        return static_cast<TCredits*>(Find("credits"));
    }
    static std::string Lines(int n) { return std::string(n, '\n'); }
};

TEST_F(CreditsTest, TwoColumnLinesAndFullWidthLinesFillTheirBlocks) {
    TCredits* credits = Open("scripts/test_credits.lua");
    ASSERT_NE(credits, nullptr);
    const std::string pad = Lines(600 / 20);
    // A column gets a line break for each line of the file, even one that belongs to another
    // column, so all three stay level: 1 leading, 2 for the file and 600 / 20 = 30 of padding make
    // 33.
    const std::string left = "\n<font color='ffffffff'>Music</font>\n\n" + pad;
    const std::string right = "\nTeam\n\n" + pad;
    const std::string full = "\n\nJust a line\n" + pad;
    // Two equal copies: after a scroll of one copy's height the view is the same as at the start,
    // so the jump back does not show.
    EXPECT_EQ(credits->getLeftColumn()->GetText().std_str(), left + left);
    EXPECT_EQ(credits->getRightColumn()->GetText().std_str(), right + right);
    EXPECT_EQ(credits->getCentreColumn()->GetText().std_str(), full + full);
    EXPECT_EQ(credits->getLeftColumn()->GetWidth(), 300);
    EXPECT_EQ(credits->getCentreColumn()->GetWidth(), 800);
    // One copy of the text is half of the block: 33 lines of 20 pixels.
    EXPECT_EQ(credits->getHalfHeight(), 33 * 20);
}

TEST_F(CreditsTest, TheScrollWaitsForTheIntroPauseAndLoops) {
    TCredits* credits = Open("scripts/test_credits.lua");
    ASSERT_NE(credits, nullptr);
    const float h = static_cast<float>(credits->getHalfHeight());
    // 660 - 600 = 60. From there the window shows just the 30 blank lines that end the first copy,
    // so the credits begin on an empty view and the second copy comes in from below.
    const float start = h - 600;
    struct Case {
        uint32_t elapsed;
        float position;
    };
    // With h = 660 and a loop of 10000 after the pause of 1000, 6000 is half a loop: 60 + 330 =
    // 390. 11000 is a full loop, back at 60, and 13500 is 2500 into the next: 60 + 165 = 225.
    const Case cases[] = {{0, start}, {999, start}, {1000, start}, {6000, start + h / 2}, {11000, start},
                          {13500, start + h / 4}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(credits->scrollPosition(c.elapsed), c.position) << c.elapsed;

    // Drawn: the position depends only on the time since the first frame.
    Frames(1);
    EXPECT_FLOAT_EQ(credits->getLeftColumn()->GetStartLine(), start / 20);
    harness->Step(800);
    EXPECT_FLOAT_EQ(credits->getLeftColumn()->GetStartLine(), start / 20);
    harness->Step(200 + 5000);   // 6000 ms after the first frame: half a loop past the pause
    // The start line is the position over the 20 pixel line height, 390 / 20 = 19.5, so the text
    // also stops between lines.
    EXPECT_FLOAT_EQ(credits->getRightColumn()->GetStartLine(), (start + h / 2) / 20);
    EXPECT_FLOAT_EQ(credits->getCentreColumn()->GetStartLine(), (start + h / 2) / 20);
}

TEST_F(CreditsTest, AMissingFileGivesEmptyBlocks) {
    TCredits* credits = Open("scripts/no_file.lua");
    ASSERT_NE(credits, nullptr);
    // Without any credits a copy still has its leading break and 30 blank lines, 31 in all, so the
    // scroll keeps a height to run over.
    const std::string block = "\n" + Lines(30);
    EXPECT_EQ(credits->getLeftColumn()->GetText().std_str(), block + block);
    EXPECT_EQ(credits->getCentreColumn()->GetText().std_str(), block + block);
    EXPECT_TRUE(Logged("!E! TCredits::Init: credits file not found: missing.txt"));
    Frames(2);   // and it draws without trouble
}

TEST_F(CreditsTest, TheShippedCreditsNameTheTeamFontsAndTools) {
    harness->WriteDataFile("credits.txt", fe_test::SourceFile("data/credits.txt"));
    CopySource("scripts/credits.lua");
    ASSERT_TRUE(Run("ShowScreen('scripts/credits.lua')"));
    auto* credits = static_cast<TCredits*>(Find("credits"));
    ASSERT_NE(credits, nullptr);
    const std::string left = credits->getLeftColumn()->GetText().std_str();
    const std::string full = credits->getCentreColumn()->GetText().std_str();
    // The signs around the name match a header inside its font tag, not the same word in plain
    // text.
    for (const char* header : {"Programming", "Music and sound"})
        EXPECT_NE(left.find(std::string(">") + header + "<"), std::string::npos) << header;
    for (const char* header : {"Fonts", "Tools", "Libraries"})
        EXPECT_NE(full.find(std::string(">") + header + "<"), std::string::npos) << header;
    for (const char* name : {"Comfortaa", "Quicksand", "DejaVu Sans"})
        EXPECT_NE(left.find(name), std::string::npos) << name;
    const std::string right = credits->getRightColumn()->GetText().std_str();
    for (const char* name : {"Kestrova", "SoX", "Natural Earth", "CMake"})
        EXPECT_NE(right.find(name), std::string::npos) << name;
    EXPECT_NE(Find("back"), nullptr);
    EXPECT_FALSE(Logged("credits file not found"));
}

// Over the busy landmarks the scrolling columns lie on a darker plate that covers their whole window, and their
// letters are outlined.
TEST_F(CreditsTest, TheShippedCreditsReadOverThePictures) {
    harness->WriteDataFile("credits.txt", fe_test::SourceFile("data/credits.txt"));
    CopySource("scripts/credits.lua");
    CopySource("fonts/credits_font.mvec");
    harness->WriteDataFile("fonts/Comfortaa-Bold.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
    WritePicture("ui/dialogs/panel", 64, 64);
    ASSERT_TRUE(Run("ShowScreen('scripts/credits.lua')"));
    auto* credits = static_cast<TCredits*>(Find("credits"));
    ASSERT_NE(credits, nullptr);
    harness->Step(2000);
    harness->Frame();
    const PG50::TRect text = credits->GetScreenRect();
    // Turned inside out, so the first corner sets all four sides; if the plate is not drawn at
    // all, the checks below fail.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const auto& draw : harness->FrameDrawsOf("ui/dialogs/panel.png"))
        for (const PG50::TVec2& c : draw.quad.corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            top = std::min(top, c.y);
            bottom = std::max(bottom, c.y);
        }
    // The plate may stop up to 60 pixels inside the window at the sides, but has to reach its top
    // and bottom edges.
    EXPECT_LE(left, static_cast<float>(text.x1) + 60);
    EXPECT_GE(right, static_cast<float>(text.x2) - 60);
    EXPECT_LE(top, static_cast<float>(text.y1));
    EXPECT_GE(bottom, static_cast<float>(text.y2));
    EXPECT_GE(credits->getLeftColumn()->GetFont()->GetOutline(), 1);
}

}  // namespace
