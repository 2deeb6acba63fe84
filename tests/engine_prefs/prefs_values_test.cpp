// Values of every kind in every section: round trips, defaults, separate sections, odd keys, lengths.
#include <climits>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "prefs_fixture.h"

using PG50::str;
using PG50::TPrefsDB;
using prefs_test::PrefsTest;

namespace {

// Byte i is (i * 131 + seed * 7 + (i >> 8)) mod 256, so the same arguments give the same bytes on
// every run. 131 is odd, so each full block of 256 bytes holds every value once, zero included,
// and i >> 8 shifts the next block by one so that neighbouring blocks differ. Pattern(20, 2)
// starts 14, 145.
std::string Pattern(size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xff);
    return bytes;
}

// Reads in two calls: a null buffer of size 0 asks for the stored length, then a buffer of exactly
// that length receives the bytes. The size must match, because a read of another length copies
// nothing. An absent key gives "<absent>", which keeps it apart from a stored empty value, read
// back as "".
std::string ReadBinary(const TPrefsDB& prefs, const str& key, int user) {
    int length = prefs.GetBinary(key, nullptr, 0, user);
    if (length < 0) return "<absent>";
    std::string bytes(static_cast<size_t>(length), '\0');
    // EXPECT and not ASSERT: the fatal macros return without a value and compile only in functions
    // that return void.
    EXPECT_EQ(prefs.GetBinary(key, bytes.data(), length, user), length);
    return bytes;
}

// Two profiles, the second one current: -2 and 1 name the same section.
class PrefsValuesTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        prefs_ = std::make_unique<TPrefsDB>(true);
        MakeProfiles(*prefs_, {"Ann", "Bob"});
        // A fatal failure here keeps the test body from running, so no test goes on with the wrong
        // current profile.
        ASSERT_TRUE(prefs_->SetCurrentUser(1));
    }
    void TearDown() override {
        // The store is destroyed before the base fixture tears down, the reverse of the order in
        // SetUp.
        prefs_.reset();
        PrefsTest::TearDown();
    }
    // The old store is reset first; assigning the new one directly would construct it while the
    // old one was still open. The current profile is not selected again, so tests that read
    // kCurrentUser after this also need that selection to have been kept.
    void Reopen() {
        prefs_.reset();
        prefs_ = std::make_unique<TPrefsDB>(true);
    }
    std::unique_ptr<TPrefsDB> prefs_;
};

// One section to run the round trips on. The name ends up in the test's name, so it must be unique
// and made of letters, digits or underscores.
struct SectionCase {
    const char* name;
    int user;
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would print the
// raw bytes of the struct.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class PrefsRoundTrip : public PrefsValuesTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(PrefsRoundTrip, EveryKindComesBackInTheSameProcessAndAfterReopening) {
    const int user = GetParam().user;
    const std::vector<int> ints = {0, 1, -1, 750, INT_MAX, INT_MIN};
    // The explicit length 10 keeps the text after the embedded zero; built from the literal alone,
    // the string would end at "nul".
    const std::vector<std::string> strings = {"", "Zoë 🎮", std::string("nul\0inside", 10), std::string(3000, 'x')};
    const std::vector<std::string> blobs = {"", Pattern(1, 1), Pattern(20, 2), Pattern(5440, 3), Pattern(9504, 4)};

    for (size_t i = 0; i < ints.size(); ++i) {
        // The last argument alternates, here true for even i and for the strings below true for
        // odd i. Both forms must be readable at once and after reopening.
        ASSERT_TRUE(prefs_->SetInt(str::getFormatted("int%zu", i), ints[i], user, i % 2 == 0));
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        ASSERT_TRUE(prefs_->SetString(str::getFormatted("string%zu", i), strings[i], user, i % 2 == 1));
    }
    for (size_t i = 0; i < blobs.size(); ++i) {
        ASSERT_TRUE(prefs_->SetBinary(str::getFormatted("binary%zu", i), blobs[i].data(),
                                      static_cast<int>(blobs[i].size()), user, true));
    }

    // Pass 0 reads from the store that did the writing, and the Reopen at its end makes pass 1
    // read from a new one.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same store" : "reopened");
        for (size_t i = 0; i < ints.size(); ++i) {
            // 12345 is not among the written values, so a lost value cannot pass for a stored one.
            EXPECT_EQ(prefs_->GetInt(str::getFormatted("int%zu", i), 12345, user), ints[i]);
        }
        for (size_t i = 0; i < strings.size(); ++i) {
            // "default" is not among the stored strings either; the stored empty string must come
            // back as "" and not as the default.
            EXPECT_EQ(prefs_->GetString(str::getFormatted("string%zu", i), "default", user).std_str(), strings[i]);
        }
        for (size_t i = 0; i < blobs.size(); ++i) {
            EXPECT_EQ(ReadBinary(*prefs_, str::getFormatted("binary%zu", i), user), blobs[i]);
        }
        Reopen();
    }
}

TEST_P(PrefsRoundTrip, AbsentValuesGiveTheDefaultAndLeaveTheBufferAlone) {
    const int user = GetParam().user;
    EXPECT_EQ(prefs_->GetInt("soundlevel", 750, user), 750);
    EXPECT_EQ(prefs_->GetString("title", "none", user).std_str(), "none");
    char buffer[20];
    // The known fill makes any byte written by the failed read visible in the loop below.
    std::memset(buffer, 0x5a, sizeof buffer);
    EXPECT_EQ(prefs_->GetBinary("UserPointsSaveData", buffer, sizeof buffer, user), TPrefsDB::kAbsent);
    for (char c : buffer) EXPECT_EQ(c, 0x5a);
}

TEST_P(PrefsRoundTrip, ALaterWriteReplacesTheValueAndItsKind) {
    const int user = GetParam().user;
    ASSERT_TRUE(prefs_->SetString("musiclevel", "loud", user, true));
    EXPECT_EQ(prefs_->GetInt("musiclevel", 750, user), 750);   // a string is not an int
    EXPECT_TRUE(LogHas("holds a string"));
    ASSERT_TRUE(prefs_->SetInt("musiclevel", 300, user, true));
    // Same key and a different last argument: the later write must win whichever form came first,
    // hence 400 and not 300.
    ASSERT_TRUE(prefs_->SetInt("musiclevel", 400, user, false));
    EXPECT_EQ(prefs_->GetInt("musiclevel", 750, user), 400);
    // The earlier "loud" must be gone, not hidden behind the int: a key holds one value of one
    // kind in a section.
    EXPECT_EQ(prefs_->GetString("musiclevel", "none", user).std_str(), "none");
    EXPECT_EQ(prefs_->GetBinary("musiclevel", nullptr, 0, user), TPrefsDB::kAbsent);
}

// Profile 1 is current in this fixture, so "current" and "second" reach one section by two routes,
// while "first" covers a profile that is not current.
INSTANTIATE_TEST_SUITE_P(Sections, PrefsRoundTrip,
                         ::testing::Values(SectionCase{"shared", TPrefsDB::kSharedUser},
                                           SectionCase{"current", TPrefsDB::kCurrentUser},
                                           SectionCase{"first", 0}, SectionCase{"second", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsValuesTest, SectionsKeepTheirOwnValuesAndCurrentIsTheCurrentProfile) {
    ASSERT_TRUE(prefs_->SetInt("soundlevel", 100, TPrefsDB::kSharedUser, true));
    ASSERT_TRUE(prefs_->SetInt("soundlevel", 200, 0, true));
    ASSERT_TRUE(prefs_->SetInt("soundlevel", 300, TPrefsDB::kCurrentUser, true));
    EXPECT_EQ(prefs_->GetInt("soundlevel", 0, TPrefsDB::kSharedUser), 100);
    EXPECT_EQ(prefs_->GetInt("soundlevel", 0, 0), 200);
    // Written through kCurrentUser and read by index, which shows that both lead to the same
    // section.
    EXPECT_EQ(prefs_->GetInt("soundlevel", 0, 1), 300);

    // Only the selection changes, so the same constant now finds the 200 written to profile 0 and
    // the name "Ann".
    ASSERT_TRUE(prefs_->SetCurrentUser(0));
    EXPECT_EQ(prefs_->GetInt("soundlevel", 0, TPrefsDB::kCurrentUser), 200);
    EXPECT_EQ(prefs_->GetString("name", "", TPrefsDB::kCurrentUser).std_str(), "Ann");
    // A profile's name is a value in its own section, so the shared one has none.
    EXPECT_EQ(prefs_->GetString("name", "", TPrefsDB::kSharedUser).std_str(), "");
}

TEST_F(PrefsValuesTest, BinaryOfAnotherLengthReportsTheStoredLengthAndCopiesNothing) {
    const std::string stored = Pattern(20, 9);
    ASSERT_TRUE(prefs_->SetBinary("UserPointsSaveData", stored.data(), 20, TPrefsDB::kCurrentUser, true));

    struct Ask {
        int size;
        int expected;
        bool copied;
    };
    // Only a request for exactly 20 bytes copies. All four rows return 20, so the return value
    // alone does not tell a caller whether the buffer was filled; it has to be compared with the
    // size asked for.
    const Ask asks[] = {{24, 20, false}, {16, 20, false}, {1, 20, false}, {20, 20, true}};
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.size);
        std::vector<char> buffer(static_cast<size_t>(ask.size), '\x77');
        EXPECT_EQ(prefs_->GetBinary("UserPointsSaveData", buffer.data(), ask.size, TPrefsDB::kCurrentUser),
                  ask.expected);
        if (ask.copied) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.end()), stored);
        } else {
            EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(buffer.size(), '\x77'));
        }
    }
    EXPECT_TRUE(LogHas("holds 20 bytes, 24 asked"));
    EXPECT_EQ(prefs_->GetBinary("UserPointsSaveData", nullptr, 0, TPrefsDB::kCurrentUser), 20);

    // An empty value is present, with length 0.
    ASSERT_TRUE(prefs_->SetBinary("GameFallData", nullptr, 0, TPrefsDB::kCurrentUser, true));
    EXPECT_EQ(prefs_->GetBinary("GameFallData", nullptr, 0, TPrefsDB::kCurrentUser), 0);
}

TEST_F(PrefsValuesTest, RefusedWritesStoreNothing) {
    char data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(prefs_->SetBinary("bad", data, -1, 0, true));
    // A null pointer is refused only with a length above zero; with length 0 it stores an empty
    // value, as the test above does.
    EXPECT_FALSE(prefs_->SetBinary("bad", nullptr, 4, 0, true));
    EXPECT_FALSE(prefs_->SetInt("bad", 1, 3, true));    // profiles 0 and 1 exist; 2 would be the next one
    EXPECT_FALSE(prefs_->SetInt("bad", 1, -3, true));
    EXPECT_TRUE(LogHas("there is no profile 3"));
    EXPECT_EQ(prefs_->GetNumUsers(), 2);
    EXPECT_EQ(prefs_->GetBinary("bad", nullptr, 0, 0), TPrefsDB::kAbsent);

    // Selecting -1 succeeds and leaves no profile current. Writes through kCurrentUser then fail
    // and reads give the default.
    ASSERT_TRUE(prefs_->SetCurrentUser(-1));
    EXPECT_FALSE(prefs_->SetInt("soundlevel", 5, TPrefsDB::kCurrentUser, true));
    EXPECT_TRUE(LogHas("no current profile"));
    EXPECT_EQ(prefs_->GetInt("soundlevel", 750, TPrefsDB::kCurrentUser), 750);
    // Shows that the refused write did not land in some other section instead.
    for (int user : {TPrefsDB::kSharedUser, 0, 1}) EXPECT_EQ(prefs_->GetInt("soundlevel", 750, user), 750);
}

// Keys and values that look like SQL must be stored and found as the plain text they are.
TEST_F(PrefsValuesTest, KeysAndValuesThatLookLikeSqlArePlainData) {
    const std::vector<std::string> texts = {
        "name'; DROP TABLE prefs; --",
        "\"quoted\" and 'single'",
        "a;b;c",
        "' OR '1'='1",
        "x') ; DELETE FROM profiles; --",
        "?1 ?2 :key @v $w",
        "%s%n%d",
        std::string("key\0with nul", 12),
        "name",
    };
    ASSERT_TRUE(prefs_->SetInt("soundlevel", 321, 0, true));
    for (size_t i = 0; i < texts.size(); ++i) {
        // Each text is the key for the next one, and the modulo pairs the last with the first, so
        // every text serves both as key and as value.
        ASSERT_TRUE(prefs_->SetString(texts[i], texts[(i + 1) % texts.size()], TPrefsDB::kSharedUser, true));
        // This renames profile 0 on each turn. The last text is "name", which is why Names expects
        // "name" and "Bob" at the end.
        ASSERT_TRUE(prefs_->SetString("name", texts[i], 0, true));
        EXPECT_EQ(prefs_->GetString("name", "", 0).std_str(), texts[i]);
    }
    Reopen();
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(prefs_->GetString(texts[i], "", TPrefsDB::kSharedUser).std_str(), texts[(i + 1) % texts.size()]);
    }
    // Would find the value of "key\0with nul" if keys were cut at the zero byte.
    EXPECT_EQ(prefs_->GetString("key", "absent", TPrefsDB::kSharedUser).std_str(), "absent");
    // Would match some row if the key were pasted into the query's condition.
    EXPECT_EQ(prefs_->GetString("' OR 1=1 --", "absent", TPrefsDB::kSharedUser).std_str(), "absent");
    EXPECT_EQ(prefs_->GetNumUsers(), 2);
    EXPECT_EQ(Names(*prefs_), (std::vector<std::string>{texts.back(), "Bob"}));
    EXPECT_EQ(prefs_->GetInt("soundlevel", 0, 0), 321);
}

}  // namespace
