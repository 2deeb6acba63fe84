// TWindowStyle: the layout table of one window, as its Init and PostChildrenInit read it.
#pragma once

#include "base/pgmath.h"
#include "base/str.h"
#include "script/luatable.h"

namespace PG50 {

class TWindowStyle {
public:
    TWindowStyle() = default;   // an empty style: every read gives its fallback
    explicit TWindowStyle(const TLuaTable& table, const str& file = str()) : table_(table), file_(file) {}

    // A nested table ("loadingbar" = {x = 100, ...}); invalid when there is none.
    TLuaTable GetTable(const str& name) const { return table_.GetTable(name); }
    int GetInt(const str& name, int fallback = 0) const { return table_.GetInt(name, fallback); }
    float GetNumber(const str& name, float fallback = 0) const;
    str GetString(const str& name, const str& fallback = str()) const { return table_.GetString(name, fallback); }
    bool GetBool(const str& name, bool fallback = false) const { return table_.GetBool(name, fallback); }
    // A colour written "rrggbbaa" / "rrggbb" (a leading '#' is allowed) or {r, g, b, a} with 0..1 values
    // (values above 1 are read as 0..255). Missing or unreadable: the fallback (opaque white by default).
    TColor GetColor(const str& name, const TColor& fallback = TColor()) const;
    bool Has(const str& name) const { return table_.Has(name); }

    const TLuaTable& GetLuaTable() const { return table_; }
    // The layout file the style came from (for log lines).
    const str& GetFile() const { return file_; }

    // The colour reader on its own: false when `text` is no colour.
    static bool ParseColor(const str& text, TColor& out);

private:
    TLuaTable table_;
    str file_;
};

}  // namespace PG50
