// TStringTable: the file format, placeholders, the language choice with English under it, missing keys.
#include <gtest/gtest.h>

#include "base/platform.h"
#include "base/stringtable.h"
#include "harness.h"

using PG50::str;
using PG50::TStringTable;

// Feeds table text to the parser, first from literals and then from language files in the
// harness's data folder. Parsing stores values by key, and a lookup fills in the numbered
// placeholders or gives back the key itself when there is no entry. Loading takes a locale name,
// picks the language's file and keeps English for keys that file lacks. Bad lines and a missing
// English file show up in the debug log, which is why those tests clear it before loading.
TEST(StringTable, ParsesKeysValuesCommentsAndEscapes) {
    TStringTable t;
    const int n = t.Parse(
        "\xEF\xBB\xBF# a comment\n"
        "\n"
        "windowtitle = Veltrana\n"
        "  padded   =   spaced out  \r\n"
        "twolines = first\\nsecond\n"
        "slash = a\\\\nb\n"
        "other = keep \\t as written\n"
        "equals = a = b\n"
        "empty =\n"
        "   # indented comment\n"
        "windowtitle = Veltrana II\n",
        "test");
    // The count is of accepted entries, so the repeated key counts twice: 8 entries but 7 keys.
    EXPECT_EQ(n, 8);
    EXPECT_EQ(t.Size(), 7u);   // the second windowtitle replaced the first
    EXPECT_EQ(t.GetString("windowtitle"), "Veltrana II");
    EXPECT_EQ(t.GetString("padded"), "spaced out");
    EXPECT_EQ(t.GetString("twolines"), "first\nsecond");
    // The file holds two backslashes and an n. The pair becomes one backslash first, so the n
    // stays a letter and no line break appears.
    EXPECT_EQ(t.GetString("slash"), "a\\nb");
    EXPECT_EQ(t.GetString("other"), "keep \\t as written");
    EXPECT_EQ(t.GetString("equals"), "a = b");
    // An empty value is still an entry. Were the key missing, the lookup would return "empty", the
    // key, and not empty text.
    EXPECT_TRUE(t.HasString("empty"));
    EXPECT_EQ(t.GetString("empty"), "");
}

TEST(StringTable, PlaceholdersAndPercent) {
    TStringTable t;
    // Placeholders run from %1 to %5 in any order, and a doubled percent sign gives one. A lone
    // percent sign, %0 and %6 stay as written.
    t.Parse("score = %1 scored %2 points (%3%%)\n"
            "order = %5%4%3%2%1\n"
            "stray = 100% sure, %6 and %0 stay\n"
            "markup = <font color='ff0000ff'>%1</font>\n",
            "test");
    EXPECT_EQ(t.GetString("score", "Ann", "1200", "50"), "Ann scored 1200 points (50%)");
    EXPECT_EQ(t.GetString("order", "a", "b", "c", "d", "e"), "edcba");
    EXPECT_EQ(t.GetString("stray"), "100% sure, %6 and %0 stay");
    EXPECT_EQ(t.GetString("markup", "x"), "<font color='ff0000ff'>x</font>");
    // A parameter is never read as a template itself.
    EXPECT_EQ(t.GetString("score", "%2", "7", "%%"), "%2 scored 7 points (%%%)");
}

TEST(StringTable, MissingKeyReturnsTheKey) {
    TStringTable t;
    t.Parse("a = b\n", "test");
    EXPECT_EQ(t.GetString("no_such_key"), "no_such_key");
    EXPECT_EQ(t.GetString("no_such_key", "p1"), "no_such_key");
    EXPECT_FALSE(t.HasString("no_such_key"));
}

namespace {
class StringTableFiles : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(); }
    void SetUp() override {
        // The base class must go first, since the lines below need the harness to be there.
        HarnessTest::SetUp();
        harness->WriteDataFile("strings/en.txt", "hello = Hello\nbye = Goodbye\nonly_en = English only\n");
        harness->WriteDataFile("strings/de.txt", "hello = Hallo\nbye = Tschüss\n");
    }
};
}  // namespace

TEST_F(StringTableFiles, LanguageFromLangWithEnglishFallback) {
    struct Case {
        const char* lang;
        const char* hello;
        const char* bye;
    };
    // The language is the part before the underscore or dot, so "de_DE.UTF-8" and "de" pick the
    // same file. Names without a table of their own still load with success, because English is
    // there.
    const Case cases[] = {
        {"de_DE.UTF-8", "Hallo", "Tschüss"},
        {"de", "Hallo", "Tschüss"},
        {"en_GB.UTF-8", "Hello", "Goodbye"},
        {"fr_FR.UTF-8", "Hello", "Goodbye"},      // no French table: English
        {"C", "Hello", "Goodbye"},
        {"", "Hello", "Goodbye"},
        {"../../etc/passwd", "Hello", "Goodbye"},  // never a path
    };
    for (const Case& c : cases) {
        TStringTable t;
        EXPECT_TRUE(t.Load(c.lang)) << c.lang;
        EXPECT_EQ(t.GetString("hello"), c.hello) << c.lang;
        EXPECT_EQ(t.GetString("bye"), c.bye) << c.lang;
        EXPECT_EQ(t.GetString("only_en"), "English only") << c.lang;   // English fills the gaps
    }
}

TEST_F(StringTableFiles, MalformedLinesAreLoggedAndSkipped) {
    // The third line has an equals sign but nothing except a space before it, and an empty key is
    // as bad as no equals sign.
    harness->WriteDataFile("strings/en.txt", "good = yes\nno equals sign here\n = no key\n");
    harness->ClearDebug();
    TStringTable t;
    EXPECT_TRUE(t.Load("en_US.UTF-8"));
    EXPECT_EQ(t.Size(), 1u);
    // Two messages for two bad lines, numbered from 1. English is both the chosen language and the
    // fallback here, and reading its file twice would give four.
    EXPECT_EQ(harness->DebugCount("strings/en.txt line"), 2u);
    EXPECT_TRUE(harness->DebugContains("line 2"));
    EXPECT_TRUE(harness->DebugContains("line 3"));
}

TEST_F(StringTableFiles, NoTableAtAllIsLoggedAndLeavesKeys) {
    std::filesystem::remove(harness->DataDir() / "strings/en.txt");
    harness->ClearDebug();
    TStringTable t;
    // The German file is still there but was not asked for, so nothing loads and lookups give back
    // their keys.
    EXPECT_FALSE(t.Load("fr_FR"));
    EXPECT_TRUE(harness->DebugContains("strings/en.txt"));
    EXPECT_EQ(t.GetString("hello"), "hello");
}

TEST_F(StringTableFiles, ThePlatformsTableFollowsTheDataFolder) {
    EXPECT_EQ(harness->Platform().GetStringTable()->GetString("only_en"), "only_en");   // loaded before the files
    // Loading again on the same table picks up files written after the platform was made.
    harness->Platform().GetStringTable()->Load("en");
    EXPECT_EQ(harness->Platform().GetStringTable()->GetString("only_en"), "English only");
}
