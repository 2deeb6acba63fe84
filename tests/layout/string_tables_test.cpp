// The string tables as they ship: every language holds every English key, and each of its texts keeps the
// English text's numbered parameters, markup tags and line breaks, key by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kTranslations[] = {"de", "fr", "es"};

std::string DataDir() {
    const char* env = std::getenv("VELTRANA_DATA");
    return env && *env ? env : "data";
}

// The table as "key = value" lines, read the way the engine reads it (comments and blank lines skipped).
std::map<std::string, std::string> ReadTable(const std::string& language) {
    std::map<std::string, std::string> table;
    std::ifstream in(DataDir() + "/strings/" + language + ".txt");
    std::string line;
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t\r") + 1);
        return s;
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        table[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return table;
}

// What a translation must keep of its English text: the parameters, the tags and the line breaks, in a
// sorted list (a language may order its sentence differently).
std::vector<std::string> Fixed(const std::string& text) {
    static const std::regex kFixed(R"(%[1-5]|<[^<>]*>|\\n)");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kFixed); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return "[" + out + "]";
}

TEST(StringTables, EveryLanguageHoldsEveryEnglishKeyAndNoOther) {
    const auto english = ReadTable("en");
    ASSERT_GT(english.size(), 300u) << "no English table under " << DataDir();
    for (const char* language : kTranslations) {
        const auto table = ReadTable(language);
        for (const auto& [key, text] : english)
            EXPECT_TRUE(table.count(key)) << language << " lacks " << key;
        for (const auto& [key, text] : table)
            EXPECT_TRUE(english.count(key)) << language << " has " << key << ", which English does not";
    }
}

TEST(StringTables, EachTextKeepsTheEnglishParametersMarkupAndLineBreaks) {
    const auto english = ReadTable("en");
    for (const char* language : kTranslations) {
        const auto table = ReadTable(language);
        for (const auto& [key, text] : table) {
            auto it = english.find(key);
            if (it == english.end()) continue;
            EXPECT_EQ(Joined(Fixed(text)), Joined(Fixed(it->second))) << language << ": " << key;
        }
    }
}

// A text that is the same as the English one is either a name or untranslated; only names may be.
TEST(StringTables, OnlyNamesAndFiguresStayAsInEnglish) {
    const auto english = ReadTable("en");
    static const std::regex kNamesAndFigures(
        R"(windowtitle|credits_file|number_.*|zeroNumber|infoBar_LevelTimeEmpty|common_ok|common_no|StationName\d+|StationName\d+infoPage|BuildingName\d+|shop_price|)"
        R"(station(00|01|08|07|11|12|15|17)LongText|weaponName4|hud_points|hud_menu|pause_title|menu_options|)"
        R"(options_title|pause_options|map_menu|infoPage_level|options_voice|infoBar_Level\dText|levelChooser_level|)"
        R"(result_timePassed|infoPage_time|credits_title|menu_credits)");
    for (const char* language : kTranslations) {
        const auto table = ReadTable(language);
        for (const auto& [key, text] : table) {
            auto it = english.find(key);
            if (it == english.end() || it->second != text) continue;
            EXPECT_TRUE(std::regex_match(key, kNamesAndFigures)) << language << ": " << key << " is still English";
        }
    }
}

}  // namespace
