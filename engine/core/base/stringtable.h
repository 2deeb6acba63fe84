// TStringTable: the game's texts by key, from data/strings/<language>.txt.
#pragma once

#include <string>
#include <unordered_map>

#include "str.h"

namespace PG50 {

class TStringTable {
public:
    // The locale the player's environment asks for: the first entry of LANGUAGE, else LC_ALL, else
    // LC_MESSAGES, else LANG (the first of them that is set and not empty); "" when none is.
    static std::string LocaleFromEnvironment();
    // The table a locale name or language code picks: the lower-cased letters before "_", "." or "@"
    // ("de" of "de_DE.UTF-8"), when they are 2 or 3 letters a-z and strings/<them>.txt exists; else "en".
    // Nothing else can come out, so no name reaches a file outside the strings folder.
    static std::string LanguageOf(const std::string& locale);

    // Loads "strings/en.txt", then the table of LanguageOf(locale) over it: English fills every key the
    // language lacks (one warning line names them).
    bool Load(const std::string& locale);
    // Parses one table file's text; later keys replace earlier ones. Returns the number of entries read.
    int Parse(const std::string& text, const str& sourceName);

    // The text of `key` with "%1".."%5" replaced by the parameters; a missing key returns the key.
    str GetString(const str& key, const str& p1 = str(), const str& p2 = str(), const str& p3 = str(),
                  const str& p4 = str(), const str& p5 = str()) const;
    bool HasString(const str& key) const;
    size_t Size() const { return entries_.size(); }
    // The language Load settled on ("en" before any load).
    const std::string& GetLanguage() const { return language_; }

    // A whole number as the language writes it: groups of three digits parted by "number_groupSeparator"
    // once the number has at least "number_groupFrom" digits (no separator: no grouping).
    str FormatNumber(long long value) const;

private:
    std::unordered_map<std::string, std::string> entries_;
    std::string language_ = "en";
};

}  // namespace PG50
