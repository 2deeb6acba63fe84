// str: formatting with arguments, number reading, searching and code points.
#include <gtest/gtest.h>

#include <string>

#include "base/str.h"

using PG50::str;

// Pins down how the string type formats, reads numbers, searches and counts characters, mostly
// through tables of input and expected result. Lengths and positions are in bytes, and code points
// are counted separately. Odd input gives a plain result instead of an error: text without a
// number reads as zero, a start past the end gives an empty string, and a null pointer makes an
// empty string.
TEST(Str, GetFormattedWithArguments) {
    EXPECT_EQ(str::getFormatted("levels/%d-new", 17), "levels/17-new");
    EXPECT_EQ(str::getFormatted("%s has %u points (%.1f%%)", "Ann", 1200u, 12.5), "Ann has 1200 points (12.5%)");
    EXPECT_EQ(str::getFormatted("%05d|%-3s|%x", 42, "a", 255), "00042|a  |ff");
    EXPECT_EQ(str::getFormatted("no arguments"), "no arguments");
    // The first dash comes from the format and the second is the sign of -3. The temporary string
    // lives until the whole expression is done, so its pointer stays valid for the call.
    EXPECT_EQ(str::getFormattedUnsafe(std::string("%s-%d").c_str(), "x", -3), "x--3");
}

TEST(Str, GetFormattedLongResult) {
    // 3000 letters and two brackets make 3002, so a result cut at a smaller fixed buffer would
    // fail here.
    const std::string word(3000, 'w');
    const str out = str::getFormatted("<%s>", word.c_str());
    EXPECT_EQ(out.length(), 3002u);
    EXPECT_EQ(out, "<" + word + ">");
}

TEST(Str, NumbersReadTheLeadingNumber) {
    struct Case {
        const char* text;
        int32_t asInt;
        uint32_t asUint;
        float asFloat;
    };
    // Leading spaces and a sign are accepted, and reading stops at the first character that does
    // not fit. Values out of range stick to the nearest limit, so "-5" is 0 as unsigned. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus is applied.
    const Case cases[] = {
        {"42", 42, 42, 42.0f},
        {"  17 apples", 17, 17, 17.0f},
        {"-5", -5, 0, -5.0f},
        {"+8", 8, 8, 8.0f},
        {"3.75x", 3, 3, 3.75f},
        {".5", 0, 0, 0.5f},
        {"abc", 0, 0, 0.0f},
        {"", 0, 0, 0.0f},
        {"99999999999", 2147483647, 4294967295u, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, 0, -99999999999.0f},
    };
    for (const Case& c : cases) {
        const str s(c.text);
        EXPECT_EQ(s.to_int(), c.asInt) << c.text;
        EXPECT_EQ(s.to_uint(), c.asUint) << c.text;
        EXPECT_FLOAT_EQ(s.to_float(), c.asFloat) << c.text;
    }
}

TEST(Str, FindAndSubstr) {
    const str s("scripts/pause.lua");
    EXPECT_EQ(s.find("/"), 7u);
    EXPECT_EQ(s.find("lua"), 14u);
    EXPECT_EQ(s.find("x"), str::npos);
    // The search starts at byte 1, which skips the "s" at 0 and finds the one at 6.
    EXPECT_EQ(s.find("s", 1), 6u);
    EXPECT_EQ(s.rfind("s"), 11u);
    EXPECT_EQ(s.substr(8, 5), "pause");
    // std::string::substr would throw for a start past the end, so code moved over from it may
    // rely on a different result.
    EXPECT_EQ(s.substr(100), "");
    EXPECT_TRUE(s.starts_with("scripts/"));
    EXPECT_TRUE(s.ends_with(".lua"));
}

TEST(Str, CodepointsCountCharactersNotBytes) {
    struct Case {
        const char* text;
        size_t bytes, codepoints;
    };
    // The euro sign and the "5" are separate literals because the 5 would otherwise be read as
    // part of the hex escape. Bytes that form no complete character count one each, so a cut
    // three-byte character of two bytes counts 2.
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"K\xC3\xA1roly", 7, 6},           // á: two bytes
        {"\xE2\x82\xAC" "5", 4, 2},        // €: three bytes
        {"\xF0\x9F\x98\x80", 4, 1},        // an emoji: four bytes
        {"\xFF\xFE", 2, 2},                 // invalid bytes count one each
        {"\xE2\x82", 2, 2},                 // a cut sequence
    };
    for (const Case& c : cases) {
        const str s(c.text);
        EXPECT_EQ(s.length(), c.bytes) << c.text;
        EXPECT_EQ(s.codepoints(), c.codepoints) << c.text;
    }
}

TEST(Str, ConcatenationAndCompare) {
    str a("ab");
    a += str("cd");
    a += 'e';
    EXPECT_EQ(a, "abcde");
    EXPECT_EQ("x" + a + "y", "xabcdey");
    EXPECT_LT(str("a"), str("b"));
    EXPECT_EQ(str(nullptr), "");
}
