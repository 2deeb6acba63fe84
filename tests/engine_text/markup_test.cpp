// The markup reader: tags, entities and player text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/markup.h"

namespace {

using PG50::TColor;
using PG50::TTextRun;
using PG50::TTextStyle;

// A run as a short readable string: flags, size, colour when set, and the text ("|" for a line break).
std::string Describe(const std::vector<TTextRun>& runs) {
    std::string out;
    for (const TTextRun& run : runs) {
        // The separator comes before every run but the first. In an expected string such as
        // "[16]do  [b20#f50000ff]NOT" the first blank belongs to the text and the second is this
        // separator.
        if (!out.empty()) out += ' ';
        // A break is a run of its own, and its style and text are not shown.
        if (run.lineBreak) {
            out += "|";
            continue;
        }
        out += '[';
        if (run.style.bold) out += 'b';
        if (run.style.underline) out += 'u';
        out += std::to_string(run.style.size);
        if (run.style.hasColor) {
            char hex[16];
            // Adding 0.5 rounds to the nearest value. Plain truncation could turn a component read
            // from 80 into 7f when the float lands just below 128.
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", static_cast<int>(run.style.color.r * 255 + 0.5f),
                          static_cast<int>(run.style.color.g * 255 + 0.5f),
                          static_cast<int>(run.style.color.b * 255 + 0.5f),
                          static_cast<int>(run.style.color.a * 255 + 0.5f));
            out += hex;
        }
        out += "]" + run.text;
    }
    return out;
}

struct MarkupCase {
    const char* name;
    const char* text;
    const char* expected;
};

class MarkupCases : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupCases, ParsesIntoRuns) {
    TTextStyle base;
    // The source of the 16 in the expected strings; runs show another size only where a font tag
    // sets one.
    base.size = 16;
    EXPECT_EQ(Describe(PG50::pfParseMarkup(GetParam().text, base)), GetParam().expected) << GetParam().text;
}

// Closing a font tag brings back the style around it: after the inner green run the outer ff000080
// returns, then no colour at all. Six colour digits get alpha ff. "\r\n" counts as one break. What
// is not recognised, such as <i> or &copy;, stays in the text as written, whereas a known tag with
// an unusable value disappears and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupCases,
    ::testing::Values(
        MarkupCase{"PlainText", "Hello world", "[16]Hello world"},
        MarkupCase{"LeadingBlanksKept", "      A Quick", "[16]      A Quick"},
        MarkupCase{"Bold", "a<b>b</b>c", "[16]a [b16]b [16]c"},
        MarkupCase{"UnderlineBothClosers", "<u>x</u>y<u>z<\\u>w", "[u16]x [16]y [u16]z [16]w"},
        MarkupCase{"FontColourNestsAndRestores",
                   "<font color='ff000080'>r<font color='00ff00ff'>g</font>r</font>n",
                   "[16#ff000080]r [16#00ff00ff]g [16#ff000080]r [16]n"},
        MarkupCase{"SixDigitColourIsOpaque", "<font color=\"0000ff\">b</font>", "[16#0000ffff]b"},
        // The quick challenge texts write attributes without '=' and sizes in double quotes.
        MarkupCase{"QuickChallengeForm", "do <font size = \"20\" color 'f50000'><b>NOT</b></font> create",
                   "[16]do  [b20#f50000ff]NOT [16] create"},
        MarkupCase{"BrokenColourIgnored", "<font color='zz'>x</font>", "[16]x"},
        MarkupCase{"ExplicitBreaks", "a\nb<br>c\r\nd", "[16]a | [16]b | [16]c | [16]d"},
        MarkupCase{"UnknownTagShownAsWritten", "<3 you <i>me</i>", "[16]<3 you <i>me</i>"},
        MarkupCase{"UnclosedAngleIsText", "a < b and c > d", "[16]a < b and c > d"},
        MarkupCase{"StrayClosersIgnored", "</font></b>x", "[16]x"},
        MarkupCase{"Entities", "&lt;b&gt; &amp; &copy;", "[16]<b> & &copy;"},
        MarkupCase{"TabIsBlank", "a\tb", "[16]a b"}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// Inputs the markup fuzz target found faults with, each the smallest that showed it, and the safe result.
INSTANTIATE_TEST_SUITE_P(
    FoundByFuzzing, MarkupCases,
    ::testing::Values(
        // A size of more digits than an int holds overflowed while it was read; it is no size.
        MarkupCase{"SizeOfTenDigits", "<font size=\"8888888888\">x</font>", "[16]x"},
        MarkupCase{"SizeOfFiveDigits", "<font size=99999>x</font>", "[16]x"}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

TEST(Markup, PlainFlagInterpretsNothingButLineBreaks) {
    TTextStyle base;
    // The third argument turns off tags and entities, but "\n" still splits the text. The base
    // style is left as constructed, so 16 is also its default size.
    EXPECT_EQ(Describe(PG50::pfParseMarkup("<b>Bob</b> &amp;\nco", base, true)), "[16]<b>Bob</b> &amp; | [16]co");
}

TEST(Markup, EscapedPlayerNameShowsAsTyped) {
    // These cover a complete tag, an opening tag that is never closed, a bare ampersand, a
    // ready-made entity and the backslash form of a closer. "&lt;" must show as those four
    // characters, not as "<".
    const std::vector<std::string> names = {"<b>Bob</b>", "a<font color='ff0000ff'>", "Tom & Jerry", "&lt;", "<\\u>"};
    TTextStyle base;
    for (const std::string& name : names) {
        PG50::str text = "Welcome <b>" + PG50::pfEscapeMarkup(name) + "</b>!";
        std::vector<TTextRun> runs = PG50::pfParseMarkup(text, base);
        // Exactly three runs: "Welcome ", the bold name and "!". A tag taken from the name would
        // split the middle run or change its style, and a font tag would also give it a colour.
        ASSERT_EQ(runs.size(), 3u) << name;
        EXPECT_EQ(runs[1].text, name);
        EXPECT_TRUE(runs[1].style.bold);
        EXPECT_FALSE(runs[1].style.hasColor);
    }
}

}  // namespace
