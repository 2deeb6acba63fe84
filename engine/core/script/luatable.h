// TLuaTable: a Lua table held from C++ (a registry reference), read with defaults.
// Layout styles, DisplayDialog arguments and particle settings are such tables. A table that outlives
// its script reads as empty; nothing is ever read from a closed state.
#pragma once

#include <memory>
#include <vector>

#include "base/str.h"

struct lua_State;

namespace PG50 {

class TScript;

class TLuaTable {
public:
    TLuaTable() = default;   // no table: every read gives its fallback
    // The table at stack `index` of the script's state (a non-table gives an invalid object). The stack
    // is left as it was.
    TLuaTable(TScript* script, int index);

    bool IsValid() const;

    // Named fields. A number read as a string is converted, a string read as a number is parsed when it
    // is one; anything else gives the fallback.
    double GetNumber(const str& key, double fallback = 0) const;
    int GetInt(const str& key, int fallback = 0) const;   // truncated toward zero
    str GetString(const str& key, const str& fallback = str()) const;
    bool GetBool(const str& key, bool fallback = false) const;   // nil gives the fallback; 0 is false
    TLuaTable GetTable(const str& key) const;                    // invalid when the field is no table
    bool Has(const str& key) const;                              // the field is not nil

    // The array part, 1-based.
    int GetLength() const;
    double GetNumber(int index, double fallback = 0) const;
    str GetString(int index, const str& fallback = str()) const;
    TLuaTable GetTable(int index) const;

    // Pushes the table (or nil when invalid) onto the state's stack; false when invalid.
    bool Push() const;
    lua_State* GetState() const;
    TScript* GetScript() const;

private:
    struct Ref;
    // Pushes field `key` (or index) and returns its Lua type; LUA_TNONE (-1) when the table is gone.
    int PushField(const str& key) const;
    int PushIndex(int index) const;
    std::shared_ptr<Ref> ref_;
};

}  // namespace PG50
