// The launcher's title, slug and address rules.
#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

#include "curtain_text.h"

namespace {

// Capitals are a matter of the locale; each case says which one it is read under.
class LocaleScope {
 public:
  // A null name makes setlocale report the current locale without changing it. The answer is
  // copied into a string at once, because a later setlocale call may overwrite the buffer it
  // points to.
  explicit LocaleScope(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    // setlocale returns null and leaves the locale alone when the system lacks the named one, so a
    // test has to check applied() before it trusts its expectations.
    applied_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  // The locale belongs to the whole process. Restoring it here also covers a test body left early
  // by a failed ASSERT, so the next case does not inherit it.
  ~LocaleScope() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  bool applied() const { return applied_; }

 private:
  std::string saved_;
  bool applied_ = false;
};

struct NameCase {
  const char* label;
  const char* locale;
  const char* exePath;
  const char* title;
  const char* slug;
};

// A capital starts a word, and a digit ends one and drops what follows up to the next capital:
// "Quest2go" gives "Quest", "Quest2Go" gives "Quest Go". The slug has small letters, a hyphen for
// each blank and percent codes for reserved bytes. Blanks already in the name are kept beside the
// inserted one, so two blanks before "Breeze" become three, and then three hyphens.
const NameCase kNameCases[] = {
    {"SunnyHarborTales", "C", "/opt/Sunny Harbor/bin/SunnyHarborTales", "Sunny Harbor Tales", "sunny-harbor-tales"},
    {"ExeIsCut", "C", "C:/Games/RiverTownQuest.exe", "River Town Quest", "river-town-quest"},
    {"NoExeNothingCut", "C", "/usr/games/RiverTownQuest", "River Town Quest", "river-town-quest"},
    {"ShortNameKeepsLastLetters", "C", "/g/AbCd", "Ab Cd", "ab-cd"},
    {"ExeInsideNameStays", "C", "/g/Big.exeFun", "Big.exe Fun", "big.exe-fun"},
    {"DigitsEndWordAndDrop", "C", "/g/Quest2Go.exe", "Quest Go", "quest-go"},
    {"LowerAfterDigitDropped", "C", "/g/Quest2go", "Quest", "quest"},
    {"LowerStartDropped", "C", "/g/myRiverTown", "River Town", "river-town"},
    {"NoCapitals", "C", "/g/riverquest.exe", "", ""},
    {"OnlyDigits", "C", "/g/2048", "", ""},
    {"EmptyBase", "C", "/g/", "", ""},
    {"NoFolder", "C", "MagicMarket", "Magic Market", "magic-market"},
    {"EveryCapitalAWord", "C", "/g/ABC", "A B C", "a-b-c"},
    {"InnerBlanksStay", "C", "/g/Sea  Breeze", "Sea   Breeze", "sea---breeze"},
    {"ReservedCharactersEncoded", "C", "/g/Rock&Roll?Night#1=Yes", "Rock& Roll? Night# Yes",
     "rock%26-roll%3F-night%23-yes"},
    {"PercentAndPlusEncoded", "C", "/g/Half%Off+More", "Half% Off+ More", "half%25-off%2B-more"},
    {"UnreservedKept", "C", "/g/Tidy_Tea~Time.v", "Tidy_ Tea~ Time.v", "tidy_-tea~-time.v"},
    {"Utf8CapitalsStartWords", "C.UTF-8", "/g/ÉtéÀLaMer", "Été À La Mer", "%C3%A9t%C3%A9-%C3%A0-la-mer"},
    {"Utf8LowerStartDropped", "C.UTF-8", "/g/éclairÖlStadt", "Öl Stadt", "%C3%B6l-stadt"},
    {"CLocaleKnowsNoUtf8Capitals", "C", "/g/ÉtéSoleil", "Soleil", "soleil"},
    {"Utf8InsideWordKeptInCLocale", "C", "/g/CaféNoir", "Café Noir", "caf%C3%A9-noir"},
    {"BrokenUtf8Replaced", "C.UTF-8", "/g/Bad\xFFName", "Bad\xEF\xBF\xBD Name", "bad%EF%BF%BD-name"},
};

// GoogleTest finds this overload through the type's namespace and prints the label in place of the
// struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class NameRules : public testing::TestWithParam<NameCase> {};

TEST_P(NameRules, TitleAndSlug) {
  const NameCase& c = GetParam();
  // The named object keeps the locale until the body ends, so title and slug are both made under
  // it.
  LocaleScope locale(c.locale);
  ASSERT_TRUE(locale.applied()) << "locale " << c.locale << " is not available";
  const std::string title = curtain::makeTitleFromExeName(c.exePath);
  EXPECT_EQ(title, c.title);
  // The slug is made from the title just produced, not from the expected one, so the two functions
  // are tested as a chain.
  EXPECT_EQ(curtain::makePageSlug(title), c.slug);
}

// The labels become part of the test names, so they must be unique and hold just ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Curtain, NameRules, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(CurtainSlug, KeepsEveryOtherTitleAsIs) {
  LocaleScope locale("C.UTF-8");
  ASSERT_TRUE(locale.applied());
  EXPECT_EQ(curtain::makePageSlug("River Town Quest"), "river-town-quest");
  // Capital Ä is C3 84 in UTF-8 and small ä is C3 A4, so the expected %C3%A4 shows that letters
  // are lowered before they are encoded.
  EXPECT_EQ(curtain::makePageSlug("ÄÖÜ"), "%C3%A4%C3%B6%C3%BC");
  EXPECT_EQ(curtain::makePageSlug("a/b\\c"), "a%2Fb%5Cc");
  // The length is given because a string built from the bare literal would stop at the zero byte
  // and hold just "a".
  EXPECT_EQ(curtain::makePageSlug(std::string("a\0b", 3)), "a%00b");
}

struct HostCase {
  const char* label;
  const char* environment;  // nullptr: the variable is not set
  const char* builtIn;
  const char* slug;
  const char* address;
};

const HostCase kHostCases[] = {
    {"BuiltInWhenUnset", nullptr, "preloader.kestrova.example", "sunny-harbor-tales",
     "http://preloader.kestrova.example/games/preloader2?g=sunny-harbor-tales"},
    {"BuiltInWhenEmpty", "", "preloader.kestrova.example", "quest-go",
     "http://preloader.kestrova.example/games/preloader2?g=quest-go"},
    {"EnvironmentWins", "127.0.0.1:8080", "preloader.kestrova.example", "quest-go",
     "http://127.0.0.1:8080/games/preloader2?g=quest-go"},
    {"SchemeKept", "https://ads.example.org", "preloader.kestrova.example", "x",
     "https://ads.example.org/games/preloader2?g=x"},
    {"HostNameWithPortIsNoScheme", "localhost:9000", "preloader.kestrova.example", "x",
     "http://localhost:9000/games/preloader2?g=x"},
    {"TrailingSlashDropped", "http://127.0.0.1:8080/", "preloader.kestrova.example", "x",
     "http://127.0.0.1:8080/games/preloader2?g=x"},
    {"EmptySlug", nullptr, "preloader.kestrova.example", "", "http://preloader.kestrova.example/games/preloader2?g="},
};

void PrintTo(const HostCase& c, std::ostream* out) { *out << c.label; }

class HostRules : public testing::TestWithParam<HostCase> {};

TEST_P(HostRules, PageAddress) {
  const HostCase& c = GetParam();
  const std::string host = curtain::resolvePreloaderHost(c.environment, c.builtIn);
  // Just the joined address is compared, so a case does not fix which of the two calls adds the
  // scheme or drops the trailing slash.
  EXPECT_EQ(curtain::makePageAddress(host, c.slug), c.address);
}

INSTANTIATE_TEST_SUITE_P(Curtain, HostRules, testing::ValuesIn(kHostCases),
                         [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.label); });

// The slash stays in the result, so folder and file name joined give back the path; a path with no
// slash has an empty folder.
TEST(CurtainFolder, IsThePathUpToTheLastSlash) {
  EXPECT_EQ(curtain::folderOf("/tmp/with blank/SunnyHarborTales"), "/tmp/with blank/");
  EXPECT_EQ(curtain::folderOf("/Curtain"), "/");
  EXPECT_EQ(curtain::folderOf("Curtain"), "");
}

}  // namespace
