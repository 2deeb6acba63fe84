// TStringTable: "key = value" files by language, with English under every other language.
#include "stringtable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "debug.h"
#include "file.h"

namespace PG50 {

namespace {

// Loads text tables by language and looks up, fills in and formats their entries. Load picks a
// language from the locale name, reads English first, then parses the local table into an emptied
// map and adds the English entries it lacks. GetString, HasString and FormatNumber read that one
// merged map, so number grouping is set by entries in the same files as the texts. Until a Load or
// Parse has filled the map, GetString returns the key itself.
std::string trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
    return std::string(text.substr(b, e - b));
}

// "\n" becomes a line break and "\\" a backslash; any other backslash stays as written.
std::string unescape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == '\\')) {
            out += value[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// A null pointer, which getenv gives for an unset variable, becomes an empty string. With no
// colon, find gives npos and substr keeps the whole value.
std::string firstEntry(const char* value) {
    if (!value) return std::string();
    std::string text(value);
    return text.substr(0, text.find(':'));   // LANGUAGE lists languages by preference: "de_DE:de:en"
}

}  // namespace

std::string TStringTable::LocaleFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = firstEntry(std::getenv(name));
        // A variable that is set but empty is passed over, as is a LANGUAGE that begins with a
        // colon.
        if (!value.empty()) return value;
    }
    return std::string();
}

std::string TStringTable::LanguageOf(const std::string& locale) {
    std::string lang;
    for (char c : locale) {
        // Country, encoding and modifier are dropped here: "de_DE.UTF-8" stops at "_" with "de".
        if (c == '_' || c == '.' || c == '@') break;
        // Any other character, such as "/" or a digit, ends in English at once, so only letters
        // can get into the file name built below.
        if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) return "en";
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang.size() < 2 || lang.size() > 3) return "en";   // "C", "POSIX" and empty mean English
    // English is accepted without looking for its file; Load reports it if that cannot be read.
    if (lang != "en" && !pfFileExists("strings/" + lang + ".txt")) return "en";
    return lang;
}

bool TStringTable::Load(const std::string& locale) {
    // A repeated Load starts from nothing, and language_ stays "en" unless a local table is really
    // read.
    entries_.clear();
    language_ = "en";
    bool any = false;
    if (auto english = pfReadFile("strings/en.txt")) {
        Parse(*english, "strings/en.txt");
        any = true;
    } else {
        pfWriteDbg("!E! TStringTable::Load: cannot read strings/en.txt");
    }
    const std::string lang = LanguageOf(locale);
    if (lang == "en") {
        if (!locale.empty() && locale[0] != 'C' && !locale.starts_with("POSIX") && !locale.starts_with("en"))
            pfWriteDbg("!W! TStringTable::Load: no table for the language of '" + str(locale) +
                       "', the texts stay English");
        return any;
    }
    const std::string name = "strings/" + lang + ".txt";
    auto local = pfReadFile(name);
    if (!local) {
        pfWriteDbg("!W! TStringTable::Load: cannot read " + str(name) + ", the texts stay English");
        // entries_ still holds the English texts here, because they are moved aside only after the
        // local file has been read.
        return any;
    }
    std::unordered_map<std::string, std::string> english;
    // The swap leaves entries_ empty, so after Parse a key found in it must come from the local
    // table.
    english.swap(entries_);
    Parse(*local, name);
    // What the language lacks is shown in English, and said once, naming every key.
    std::vector<std::string> lacking;
    for (auto& [key, value] : english) {
        if (entries_.count(key)) continue;
        lacking.push_back(key);
        // Moving the value out is fine because `english` is thrown away after this loop; the key
        // is const in the map and is copied.
        entries_.emplace(key, std::move(value));
    }
    if (!lacking.empty()) {
        std::sort(lacking.begin(), lacking.end());   // the same line on every run
        std::string list;
        for (const std::string& key : lacking) list += (list.empty() ? "" : ", ") + key;
        pfWriteDbg(str::getFormatted("!W! TStringTable::Load: %s lacks %d texts, shown in English: %s", name.c_str(),
                                     static_cast<int>(lacking.size()), list.c_str()));
    }
    language_ = lang;
    // True even if English could not be read, since the local table alone gives texts.
    return true;
}

int TStringTable::Parse(const std::string& text, const str& sourceName) {
    int count = 0;
    size_t start = 0;
    if (text.starts_with("\xEF\xBB\xBF")) start = 3;   // a byte order mark some editors write
    // "<=" lets an empty text or the part after a last line break pass as one empty line, which is
    // skipped. When no line break is left, start becomes text.size() + 1 and the loop ends.
    for (int lineNo = 1; start <= text.size(); ++lineNo) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        // Only the first "=" splits, so a value may contain more. A line without one and a line
        // such as "= text" both give an empty key and are skipped with a warning.
        const std::string key = eq == std::string::npos ? std::string() : trim(std::string_view(line).substr(0, eq));
        if (key.empty()) {
            pfWriteDbg(str::getFormatted("!W! TStringTable: %s line %d is not 'key = value', skipped",
                                         sourceName.c_str(), lineNo));
            continue;
        }
        // Trimming comes before unescaping, so a line break written as "\n" at the end of a value
        // is kept.
        entries_[key] = unescape(trim(std::string_view(line).substr(eq + 1)));
        // Counts lines, not distinct keys: a key given twice adds 2 here but leaves one entry.
        ++count;
    }
    return count;
}

str TStringTable::FormatNumber(long long value) const {
    std::string digits = std::to_string(value);
    const bool negative = value < 0;
    // The sign is cut off as text instead of negating the value, which would overflow for the
    // smallest long long.
    if (negative) digits.erase(0, 1);
    auto find = [this](const char* key) {
        auto it = entries_.find(key);
        return it == entries_.end() ? std::string() : it->second;
    };
    const std::string separator = find("number_groupSeparator");
    // A missing entry reads as 0, and the max with 4 below then makes four digits the least that
    // are grouped. With 5 in the table, 1234 stays whole and 12345 is parted.
    const int from = str(find("number_groupFrom")).to_int();
    if (!separator.empty() && static_cast<int>(digits.size()) >= std::max(from, 4)) {
        std::string grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            // Counts the digits still to come: in 1234567 a separator goes in before i = 1 (6
            // left) and i = 4 (3 left), giving 1, 234 and 567. The i > 0 test keeps one from
            // leading a number such as 123456.
            if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
            grouped += digits[i];
        }
        digits = std::move(grouped);
    }
    return str(negative ? "-" + digits : digits);
}

bool TStringTable::HasString(const str& key) const { return entries_.count(key.std_str()) != 0; }

str TStringTable::GetString(const str& key, const str& p1, const str& p2, const str& p3, const str& p4,
                            const str& p5) const {
    auto it = entries_.find(key.std_str());
    // The key comes back as it is, without any "%1" in it being replaced.
    if (it == entries_.end()) return key;
    const str* params[5] = {&p1, &p2, &p3, &p4, &p5};
    const std::string& value = it->second;
    std::string out;
    out.reserve(value.size());
    // One pass: a parameter's own text is never read again, so "%1" inside a player's name stays as typed.
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 1 < value.size()) {
            const char n = value[i + 1];
            if (n >= '1' && n <= '5') {
                // '1' to '5' map to indexes 0 to 4. A parameter the caller left out is an empty
                // string, so its mark vanishes.
                out += params[n - '1']->std_str();
                ++i;
                continue;
            }
            if (n == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        // Reached also by a "%" that starts no known mark, as in "50% off", which therefore stays
        // as written.
        out += value[i];
    }
    return str(std::move(out));
}

}  // namespace PG50
