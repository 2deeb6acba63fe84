// TStringTable: the file format, placeholders, the language choice with English under it, missing keys.
#include <gtest/gtest.h>

#include "base/platform.h"
#include "base/stringtable.h"
#include "harness.h"

using PG50::str;
using PG50::TStringTable;

// Checks the string table in two groups. The plain tests hand text straight to Parse and look at
// keys, escapes, placeholders and number grouping. The fixture tests write tables into a data
// folder, call Load with a locale and check which language comes out, what English fills in and
// what is logged. A lookup goes from the chosen language to English and at last to the key itself,
// so a missing text still shows something.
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
    // Parse counts the entries it reads, not the keys it ends up with: eight lines hold a valid
    // pair, but windowtitle comes twice, which leaves seven keys.
    EXPECT_EQ(n, 8);
    EXPECT_EQ(t.Size(), 7u);   // the second windowtitle replaced the first
    EXPECT_EQ(t.GetString("windowtitle"), "Veltrana II");
    EXPECT_EQ(t.GetString("padded"), "spaced out");
    EXPECT_EQ(t.GetString("twolines"), "first\nsecond");
    // The file holds two backslashes and an n. The pair has to be taken as one backslash before
    // the n is looked at; otherwise the second backslash and the n would turn into a line break.
    EXPECT_EQ(t.GetString("slash"), "a\\nb");
    EXPECT_EQ(t.GetString("other"), "keep \\t as written");
    // Only the first equals sign divides key from value.
    EXPECT_EQ(t.GetString("equals"), "a = b");
    // A key with an empty value is present. Without the difference, the lookup below would give
    // back the word "empty", as it does for a missing key.
    EXPECT_TRUE(t.HasString("empty"));
    EXPECT_EQ(t.GetString("empty"), "");
}

TEST(StringTable, PlaceholdersAndPercent) {
    TStringTable t;
    t.Parse("score = %1 scored %2 points (%3%%)\n"
            "order = %5%4%3%2%1\n"
            "stray = 100% sure, %6 and %0 stay\n"
            "markup = <font color='ff0000ff'>%1</font>\n",
            "test");
    // The end of the template, %3%%, gives 50 from the third parameter and then one percent sign
    // from the doubled one.
    EXPECT_EQ(t.GetString("score", "Ann", "1200", "50"), "Ann scored 1200 points (50%)");
    EXPECT_EQ(t.GetString("order", "a", "b", "c", "d", "e"), "edcba");
    // Only %1 to %5 and %% mean something; a percent sign before anything else is kept as it
    // stands.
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
// Gives each test an English table with three keys and a German one that lacks only_en, so the
// fallback can be seen. Tests that need other contents write over these files before they call
// Load.
class StringTableFiles : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(); }
    void SetUp() override {
        // Comes first because the lines below already work through the harness.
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
        // A new table for each case, so texts from the language before cannot hide a failed load.
        TStringTable t;
        EXPECT_TRUE(t.Load(c.lang)) << c.lang;
        EXPECT_EQ(t.GetString("hello"), c.hello) << c.lang;
        EXPECT_EQ(t.GetString("bye"), c.bye) << c.lang;
        EXPECT_EQ(t.GetString("only_en"), "English only") << c.lang;   // English fills the gaps
    }
}

TEST_F(StringTableFiles, MalformedLinesAreLoggedAndSkipped) {
    harness->WriteDataFile("strings/en.txt", "good = yes\nno equals sign here\n = no key\n");
    harness->ClearDebug();
    TStringTable t;
    EXPECT_TRUE(t.Load("en_US.UTF-8"));
    EXPECT_EQ(t.Size(), 1u);
    // Exactly two: the line without an equals sign and the line without a key. English is both the
    // chosen language and the fallback here, and its faults must still be logged only once.
    EXPECT_EQ(harness->DebugCount("strings/en.txt line"), 2u);
    EXPECT_TRUE(harness->DebugContains("line 2"));
    EXPECT_TRUE(harness->DebugContains("line 3"));
}

TEST_F(StringTableFiles, NoTableAtAllIsLoggedAndLeavesKeys) {
    // With English gone and no French table there is nothing to load. The German file is still
    // there but must not be used in its place.
    std::filesystem::remove(harness->DataDir() / "strings/en.txt");
    harness->ClearDebug();
    TStringTable t;
    EXPECT_FALSE(t.Load("fr_FR"));
    EXPECT_TRUE(harness->DebugContains("strings/en.txt"));
    EXPECT_EQ(t.GetString("hello"), "hello");
}

TEST_F(StringTableFiles, ThePlatformsTableFollowsTheDataFolder) {
    EXPECT_EQ(harness->Platform().GetStringTable()->GetString("only_en"), "only_en");   // loaded before the files
    // Load on the platform's own table picks up the files written since it started.
    harness->Platform().GetStringTable()->Load("en");
    EXPECT_EQ(harness->Platform().GetStringTable()->GetString("only_en"), "English only");
}

TEST_F(StringTableFiles, TheLocaleComesFromLanguageThenLcAllThenLcMessagesThenLang) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        const char* locale;
    };
    // A null pointer means the variable is not set, and an empty string means it is set to
    // nothing; both must be passed over. In the case ":de" the empty first entry sends the search
    // on to LANG, so the answer is fr_FR and not de.
    const Case cases[] = {
        {"de_DE:fr:en", "fr_FR.UTF-8", "es_ES", "en_GB", "de_DE"},   // LANGUAGE's first entry
        {nullptr, "fr_FR.UTF-8", "es_ES", "en_GB", "fr_FR.UTF-8"},
        {"", "", "es_ES.UTF-8", "en_GB", "es_ES.UTF-8"},               // empty counts as not set
        {nullptr, nullptr, nullptr, "de_AT.UTF-8", "de_AT.UTF-8"},
        {":de", nullptr, nullptr, "fr_FR", "fr_FR"},                    // LANGUAGE with an empty first entry
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* v = std::getenv(names[i]);
        // Kept apart from the value, so that a variable that was set but empty is not removed at
        // the end, nor an unset one created.
        had[i] = v != nullptr;
        // Copied into a string, because the pointer from getenv may no longer be good after
        // setenv.
        saved[i] = v ? v : "";
    }
    for (const Case& c : cases) {
        // In the same order as names, since the loop pairs the two by index.
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 4; ++i) {
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        EXPECT_EQ(TStringTable::LocaleFromEnvironment(), c.locale) << c.locale;
    }
    // The environment belongs to the whole process, so later tests would see what is left in it.
    // The checks above are EXPECT and not ASSERT, because an ASSERT that fails would return before
    // this loop.
    for (int i = 0; i < 4; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

// Only a table that ships can come out, whatever the environment or the store holds.
TEST_F(StringTableFiles, OnlyALanguageWhoseTableShipsIsChosen) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"DE", "de"}, {"de@euro", "de"}, {"de", "de"},
        {"fr_FR.UTF-8", "en"},         // no French table here
        {"deu", "en"},                 // three letters, but no such table
        {"C.UTF-8", "en"}, {"POSIX", "en"}, {"", "en"}, {"d", "en"}, {"dede", "en"},
        {"../de", "en"}, {"de/../../etc/passwd", "en"}, {"/de", "en"}, {"d\xc3\xa9", "en"}, {"strings/de", "en"},
    };
    for (const auto& [locale, language] : cases) {
        // The static choice and the language of a loaded table are checked side by side, since the
        // two must agree. The choice depends on the files in the data folder: fr_FR gives en only
        // because there is no French table.
        EXPECT_EQ(TStringTable::LanguageOf(locale), language) << locale;
        TStringTable t;
        t.Load(locale);
        EXPECT_EQ(t.GetLanguage(), language) << locale;
    }
}

TEST_F(StringTableFiles, AKeyTheLanguageLacksIsEnglishAndNamedOnce) {
    harness->ClearDebug();
    TStringTable t;
    ASSERT_TRUE(t.Load("de_DE.UTF-8"));
    EXPECT_EQ(t.GetString("only_en"), "English only");
    // Counted after both the load and a lookup of the missing key, which together may log the gap
    // only once.
    EXPECT_EQ(harness->DebugCount("lacks"), 1u);
    EXPECT_TRUE(harness->DebugContains("strings/de.txt lacks 1 texts, shown in English: only_en"));
    // Several are named in one line, in the order of their keys.
    harness->WriteDataFile("strings/de.txt", "hello = Hallo\n");
    harness->ClearDebug();
    ASSERT_TRUE(t.Load("de"));
    EXPECT_EQ(harness->DebugCount("lacks"), 1u);
    EXPECT_TRUE(harness->DebugContains("strings/de.txt lacks 2 texts, shown in English: bye, only_en"));
    // The same table object had "Tschüss" from the load before. Getting English now shows that
    // Load replaces the old texts and does not add to them.
    EXPECT_EQ(t.GetString("bye"), "Goodbye");
    // A table with everything says nothing.
    harness->WriteDataFile("strings/de.txt", "hello = Hallo\nbye = Tschüss\nonly_en = Nicht nur Englisch\n");
    harness->ClearDebug();
    ASSERT_TRUE(t.Load("de"));
    EXPECT_EQ(t.GetString("only_en"), "Nicht nur Englisch");
    EXPECT_EQ(harness->DebugCount("lacks"), 0u);
}

TEST_F(StringTableFiles, ABrokenLineOfALanguageIsSkippedAndTheRestKept) {
    harness->WriteDataFile("strings/de.txt", "hello = Hallo\nbye Tschüss\n");
    harness->ClearDebug();
    TStringTable t;
    ASSERT_TRUE(t.Load("de"));
    EXPECT_EQ(t.GetString("hello"), "Hallo");
    EXPECT_EQ(t.GetString("bye"), "Goodbye");   // the broken line's key stays English
    EXPECT_TRUE(harness->DebugContains("strings/de.txt line 2"));
}

TEST(StringTable, NumbersAreGroupedAsTheLanguageWritesThem) {
    struct Case {
        const char* table;
        long long value;
        const char* shown;
    };
    // The minus sign does not count as a digit. With grouping from five digits, 1234 stays whole
    // and 12345 becomes 12.345. The no-break space is two bytes, so the separator must be kept as
    // a string and survive the trimming of the value. Its expected text is written as two literals
    // because the digits 456 would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"number_groupSeparator = ,\nnumber_groupFrom = 4\n", 1234, "1,234"},
        {"number_groupSeparator = ,\nnumber_groupFrom = 4\n", 999, "999"},
        {"number_groupSeparator = ,\nnumber_groupFrom = 4\n", 1234567, "1,234,567"},
        {"number_groupSeparator = ,\nnumber_groupFrom = 4\n", -98765, "-98,765"},
        {"number_groupSeparator = .\nnumber_groupFrom = 5\n", 1234, "1234"},
        {"number_groupSeparator = .\nnumber_groupFrom = 5\n", 12345, "12.345"},
        {"number_groupSeparator = \xc2\xa0\nnumber_groupFrom = 5\n", 123456, "123\xc2\xa0" "456"},
        {"number_groupSeparator = .\n", 1000, "1.000"},          // no count: from four digits
        {"number_groupFrom = 4\n", 1234567, "1234567"},          // no separator: never grouped
        {"", 0, "0"},
    };
    for (const Case& c : cases) {
        TStringTable t;
        t.Parse(c.table, "test");
        EXPECT_EQ(t.FormatNumber(c.value), c.shown) << c.table << c.value;
    }
}
