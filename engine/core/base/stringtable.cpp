// TStringTable: "key = value" files by language, with English under every other language.
#include "stringtable.h"

#include <cctype>

#include "debug.h"
#include "file.h"

namespace PG50 {

namespace {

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

// The language part of a locale name ("de" of "de_DE.UTF-8"); only letters, so a strange LANG can never
// name a file outside the strings folder.
std::string languageOf(const std::string& locale) {
    std::string lang;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return "en";
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang.size() < 2 || lang.size() > 3) return "en";   // "C", "POSIX" and empty mean English
    return lang;
}

}  // namespace

bool TStringTable::Load(const std::string& languageFromEnv) {
    entries_.clear();
    const std::string lang = languageOf(languageFromEnv);
    bool any = false;
    if (auto english = pfReadFile("strings/en.txt")) {
        Parse(*english, "strings/en.txt");
        any = true;
    } else {
        pfWriteDbg("!E! TStringTable::Load: cannot read strings/en.txt");
    }
    if (lang != "en") {
        const std::string name = "strings/" + lang + ".txt";
        if (auto local = pfReadFile(name)) {
            Parse(*local, name);
            any = true;
        } else {
            pfWriteDbg("!W! TStringTable::Load: no " + str(name) + ", the texts stay English");
        }
    }
    return any;
}

int TStringTable::Parse(const std::string& text, const str& sourceName) {
    int count = 0;
    size_t start = 0;
    if (text.starts_with("\xEF\xBB\xBF")) start = 3;   // a byte order mark some editors write
    for (int lineNo = 1; start <= text.size(); ++lineNo) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? std::string() : trim(std::string_view(line).substr(0, eq));
        if (key.empty()) {
            pfWriteDbg(str::getFormatted("!W! TStringTable: %s line %d is not 'key = value', skipped",
                                         sourceName.c_str(), lineNo));
            continue;
        }
        entries_[key] = unescape(trim(std::string_view(line).substr(eq + 1)));
        ++count;
    }
    return count;
}

bool TStringTable::HasString(const str& key) const { return entries_.count(key.std_str()) != 0; }

str TStringTable::GetString(const str& key, const str& p1, const str& p2, const str& p3, const str& p4,
                            const str& p5) const {
    auto it = entries_.find(key.std_str());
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
        out += value[i];
    }
    return str(std::move(out));
}

}  // namespace PG50
