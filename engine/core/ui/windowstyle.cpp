// TWindowStyle: typed reads of a window's layout table.
#include "windowstyle.h"

#include <cctype>

extern "C" {
#include <lua.h>
}

namespace PG50 {

// Turns layout table entries into floats and colours, giving the caller's fallback when an entry
// can't be used. GetColor tries the table form first, then passes text to ParseColor.
float TWindowStyle::GetNumber(const str& name, float fallback) const {
    return static_cast<float>(table_.GetNumber(name, fallback));
}

// `out` is written only on success. "#ff8000" gives 1, 128/255 (about 0.5), 0 and alpha 1.
bool TWindowStyle::ParseColor(const str& text, TColor& out) {
    std::string hex = text.std_str();
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    for (char c : hex) {
        // Checked before std::stoi, which throws on text without digits and accepts signs.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = TColor(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f);
    return true;
}

TColor TWindowStyle::GetColor(const str& name, const TColor& fallback) const {
    if (TLuaTable parts = table_.GetTable(name); parts.IsValid()) {
        const int count = parts.GetLength();
        if (count < 3) return fallback;
        float c[4] = {1, 1, 1, 1};
        bool bytes = false;
        for (int i = 0; i < count && i < 4; ++i) {
            c[i] = static_cast<float>(parts.GetNumber(i + 1, i == 3 ? 1 : 0));
            // One value above 1 makes all given parts bytes, so {255, 0, 0, 1} has alpha 1/255,
            // almost invisible.
            if (c[i] > 1) bytes = true;
        }
        if (bytes) {
            // Written as 0..255; an alpha left out stays opaque.
            for (int i = 0; i < count && i < 4; ++i) c[i] /= 255.0f;
        }
        for (float& v : c) v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return TColor(c[0], c[1], c[2], c[3]);
    }
    TColor parsed;
    if (Has(name) && ParseColor(table_.GetString(name), parsed)) return parsed;
    return fallback;
}

}  // namespace PG50
