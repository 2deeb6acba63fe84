// TStringTable: the game's texts by key, from data/strings/<language>.txt.
#pragma once

#include <string>
#include <unordered_map>

#include "str.h"

namespace PG50 {

class TStringTable {
public:
    // Loads data name "strings/<language>.txt" for the language of LANG (for example "de" of
    // "de_DE.UTF-8"), with English filling every key the language lacks.
    bool Load(const std::string& languageFromEnv);
    // Parses one table file's text; later keys replace earlier ones. Returns the number of entries read.
    int Parse(const std::string& text, const str& sourceName);

    // The text of `key` with "%1".."%5" replaced by the parameters; a missing key returns the key.
    str GetString(const str& key, const str& p1 = str(), const str& p2 = str(), const str& p3 = str(),
                  const str& p4 = str(), const str& p5 = str()) const;
    bool HasString(const str& key) const;
    size_t Size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, std::string> entries_;
};

}  // namespace PG50
