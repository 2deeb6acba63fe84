// Font descriptors and the fallback to the default font.
#include <gtest/gtest.h>

#include <filesystem>

#include "text/font.h"
#include "text/textgraphic.h"
#include "text_fixture.h"

namespace {

using PG50::TFont;
using PG50::TFontDescriptor;

// Checks how a descriptor's text becomes a file, size, outline and scale, and which face draws
// when the requested one cannot. The first table hands text straight to the parser; the second
// asks for fonts that fail, draws with them and reads the harness's recorded draws and debug
// output. The tests after it vary what the fallback can find: a font loaded earlier, the data
// tree's DejaVu file, the system's copy, or nothing usable. The outcome depends on which files
// exist and which font was loaded first, so each test prepares these before it makes its text
// graphic.
struct DescriptorCase {
    const char* name;
    const char* text;
    // When false, only the return value and the warning are checked; file, size, outline and scale
    // are not compared.
    bool ok;
    const char* file;
    int size;
    int outline;
    const char* warning;   // expected in the debug output, or empty
    // Last and with a default, so a case that leaves it out expects a scale of exactly 1.
    float scale = 1.0f;
};

class DescriptorCases : public texttest::TextTest, public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(DescriptorCases, Parse) {
    const DescriptorCase& c = GetParam();
    TFontDescriptor d;
    // The second argument is the name that warnings carry, which is why the table expects texts
    // such as "fonts/x.mvec:2:" with the line number behind it.
    EXPECT_EQ(TFont::ParseDescriptor(c.text, "fonts/x.mvec", d), c.ok);
    if (c.ok) {
        EXPECT_EQ(d.file, c.file);
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(d.outline, c.outline);
        EXPECT_FLOAT_EQ(d.scale, c.scale);
    }
    // A case with an empty warning checks nothing here, so it does not prove that the parser
    // stayed silent.
    if (*c.warning) {
        EXPECT_TRUE(harness->DebugContains(c.warning)) << c.warning;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, DescriptorCases,
    ::testing::Values(
        DescriptorCase{"Full", "file = fonts/a.ttf\nsize = 24\noutline = 2\n", true, "fonts/a.ttf", 24, 2, ""},
        DescriptorCase{"DefaultsAndComments", "# main\n\n  file=fonts/b.ttf  \r\n", true, "fonts/b.ttf", 16, 0, ""},
        DescriptorCase{"BrokenSizeKeepsDefault", "file = fonts/a.ttf\nsize = big\n", true, "fonts/a.ttf", 16, 0,
                       "fonts/x.mvec:2: size 'big'"},
        DescriptorCase{"UnknownKey", "file = fonts/a.ttf\ncolour = red\n", true, "fonts/a.ttf", 16, 0,
                       "fonts/x.mvec:2: unknown key 'colour'"},
        DescriptorCase{"NotKeyValue", "file = fonts/a.ttf\njust words\n", true, "fonts/a.ttf", 16, 0,
                       "fonts/x.mvec:2: not a 'key = value' line"},
        DescriptorCase{"NoFile", "size = 12\n", false, "", 0, 0, "fonts/x.mvec: no 'file' line"},
        DescriptorCase{"Scale", "file = fonts/a.ttf\nscale = 0.4\n", true, "fonts/a.ttf", 16, 0, "", 0.4f},
        DescriptorCase{"ZeroScaleKeepsOne", "file = fonts/a.ttf\nscale = 0\n", true, "fonts/a.ttf", 16, 0,
                       "fonts/x.mvec:2: scale '0' is not a factor"},
        DescriptorCase{"NegativeScaleKeepsOne", "file = fonts/a.ttf\nscale = -0.5\n", true, "fonts/a.ttf", 16, 0,
                       "fonts/x.mvec:2: scale '-0.5' is not a factor"},
        DescriptorCase{"ExponentScaleKeepsOne", "file = fonts/a.ttf\nscale = 1e3\n", true, "fonts/a.ttf", 16, 0,
                       "fonts/x.mvec:2: scale '1e3' is not a factor"},
        DescriptorCase{"HugeScaleKeepsOne", "file = fonts/a.ttf\nscale = 40\n", true, "fonts/a.ttf", 16, 0,
                       "fonts/x.mvec:2: scale '40' is not a factor"}),
    [](const ::testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.name); });

using FontTest = texttest::TextTest;

TEST_F(FontTest, DescriptorGivesItsFaceAndSize) {
    PG50::TFontRef font = TFont::Get("fonts/test_font.mvec");
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->IsFallback());
    EXPECT_EQ(font->GetDefaultSize(), 20);
    EXPECT_EQ(TFont::Get("fonts/test_font.mvec"), font) << "shared by name";
    int w = 0, h = 0;
    EXPECT_TRUE(font->Measure("abcd", 20, false, w, h));
    // The test face is 11 wide per character at size 20, so four characters give 44.
    EXPECT_EQ(w, 44);
    EXPECT_EQ(TFont::GetDefault()->GetDescriptor().file, "fonts/test.ttf") << "the first descriptor that loaded";
}

struct FallbackCase {
    const char* name;
    const char* fontName;
    // Null means that no file is written, so the requested name itself is what cannot be found.
    const char* descriptor;   // written as fonts/broken.mvec when not null
    const char* logged;
};

class FontFallback : public texttest::TextTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FontFallback, LogsOnceAndDrawsWithTheDefaultFont) {
    const FallbackCase& c = GetParam();
    if (c.descriptor) harness->WriteDataFile("fonts/broken.mvec", c.descriptor);
    // Must come before the broken font is asked for: the first descriptor that loads supplies the
    // default, and the width check below relies on this face.
    ASSERT_FALSE(TFont::Get("fonts/test_font.mvec")->IsFallback());   // becomes the default

    PG50::TTextGraphic text("Hello", 200, 30, 0, c.fontName, 20, PG50::TColor(1, 1, 1, 1));
    EXPECT_TRUE(text.GetFont()->IsFallback());
    text.Draw(PG50::TVec2(10, 10));
    // A second graphic with the same font name shows that the problem is logged once per font, not
    // once per text.
    PG50::TTextGraphic again("Again", 200, 30, 0, c.fontName, 20, PG50::TColor(1, 1, 1, 1));
    again.Draw(PG50::TVec2(10, 40));

    EXPECT_EQ(harness->DebugCount(c.logged), 1u) << c.logged;
    auto draws = harness->FrameDrawsOf("text:Hello");
    // Stops the test here if nothing was drawn, because draws[0] is read below.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(harness->FrameDrawsOf("text:Again").size(), 1u);
    const auto* face = harness->Backend().FindTexture(draws[0].texture);
    ASSERT_NE(face, nullptr);
    // "Hello" has 5 characters of 11 each, so a texture 55 wide shows that the default face's
    // measures were used.
    EXPECT_EQ(face->width, 5 * 11);
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, FontFallback,
    ::testing::Values(FallbackCase{"MissingDescriptor", "fonts/nowhere.mvec", nullptr,
                                   "font descriptor not found: fonts/nowhere.mvec"},
                      FallbackCase{"DescriptorWithoutFile", "fonts/broken.mvec", "size = 12\n",
                                   "broken font descriptor: fonts/broken.mvec"},
                      FallbackCase{"DescriptorNamingMissingFace", "fonts/broken.mvec", "file = fonts/gone.ttf\n",
                                   "names a missing font file: fonts/gone.ttf"},
                      FallbackCase{"MissingTtf", "fonts/gone.ttf", nullptr, "font file not found: fonts/gone.ttf"}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

TEST_F(FontTest, WithoutAnyDescriptorTheDataTreesDejaVuIsTheDefault) {
    // No descriptor is loaded in this test, so the default has to come from this file, which must
    // exist before the graphic asks for its font.
    harness->WriteDataFile("fonts/DejaVuSans.ttf", texttest::FakeTtf());
    PG50::TTextGraphic text("x", 100, 30, 0, "fonts/nowhere.mvec", 20, PG50::TColor(1, 1, 1, 1));
    EXPECT_EQ(text.GetFont()->GetDescriptor().file, "fonts/DejaVuSans.ttf");
    text.Draw(PG50::TVec2(0, 0));
    EXPECT_EQ(harness->FrameDrawsOf("text:x").size(), 1u);
}

TEST_F(FontTest, WithoutTheDataTreesDejaVuTheSystemsCopyIsTheDefault) {
    // Written as a user file, not into the data tree, so the face can only be reached through the
    // path set on the next line.
    const std::filesystem::path system = harness->WriteUserFile("system/DejaVuSans.ttf", texttest::FakeTtf());
    PG50::TFont::SetSystemFallback(system.string());
    PG50::TTextGraphic text("still readable", 200, 30, 0, "fonts/nowhere.mvec", 20, PG50::TColor(1, 1, 1, 1));
    text.Draw(PG50::TVec2(0, 0));
    // The setting is static and would carry over into later tests, so it is put back, but only
    // after the draw that needs it.
    PG50::TFont::SetSystemFallback(PG50::TFont::kSystemFallbackFile);
    EXPECT_EQ(harness->FrameDrawsOf("text:still readable").size(), 1u);
    EXPECT_EQ(harness->DebugCount("cannot load the face"), 0u);
}

TEST_F(FontTest, ADamagedFaceDrawsWithTheShippedDejaVuAndSaysSoOnce) {
    harness->WriteDataFile("fonts/DejaVuSans.ttf", texttest::FakeTtf());
    // The file exists and its descriptor is well formed, so the failure comes only when the face
    // itself is read, unlike the missing files in the table above.
    harness->WriteDataFile("fonts/damaged.ttf", std::string(4096, '\x5a'));   // there, but no font
    harness->WriteDataFile("fonts/damaged.mvec", "file = fonts/damaged.ttf\nsize = 20\n");
    PG50::TTextGraphic title("Level complete", 300, 30, 0, "fonts/damaged.mvec", 20, PG50::TColor(1, 1, 1, 1));
    title.Draw(PG50::TVec2(0, 0));
    // Same descriptor at size 28 instead of 20: the message counted below must appear once for the
    // font, not once per size.
    PG50::TTextGraphic button("Play", 300, 30, 0, "fonts/damaged.mvec", 28, PG50::TColor(1, 1, 1, 1));
    button.Draw(PG50::TVec2(0, 40));
    EXPECT_EQ(harness->FrameDrawsOf("text:Level complete").size(), 1u) << "the title is drawn, not left blank";
    EXPECT_EQ(harness->FrameDrawsOf("text:Play").size(), 1u);
    EXPECT_EQ(harness->DebugCount("the face fonts/damaged.ttf of fonts/damaged.mvec cannot be read; "
                                  "fonts/DejaVuSans.ttf draws its text instead"),
              1u);
    EXPECT_EQ(harness->DebugCount("its text stays empty"), 0u);
}

TEST_F(FontTest, NoUsableFaceAtAllDrawsNothingAndSaysSo) {
    PG50::TFont::SetSystemFallback("");   // nor a system copy of the fallback face
    PG50::TTextGraphic text("lost", 100, 30, 0, "fonts/nowhere.mvec", 20, PG50::TColor(1, 1, 1, 1));
    text.Draw(PG50::TVec2(0, 0));
    // Drawn twice so that the count of 1 below shows the failure is not logged again on each draw.
    text.Draw(PG50::TVec2(0, 0));
    EXPECT_TRUE(harness->FrameTexts().empty());
    EXPECT_EQ(harness->DebugCount("cannot load the face fonts/DejaVuSans.ttf"), 1u);
    // The layout still counts its one line although no face could be loaded and nothing was drawn.
    EXPECT_EQ(text.GetLineCount(), 1);
    PG50::TFont::SetSystemFallback(PG50::TFont::kSystemFallbackFile);
}

}  // namespace
