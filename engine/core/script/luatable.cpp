// TLuaTable: a registry reference to a Lua table, read with defaults.
#include "luatable.h"

#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "script.h"

namespace PG50 {

// Keeps a Lua table reachable through a registry slot and reads its fields with fallbacks. Push
// puts the table on the stack, PushField and PushIndex replace it with one of its values, and each
// getter converts that value and pops it, leaving the stack as it was. The script's life token
// guards every access: once it has expired the state is not touched, the getters return their
// fallbacks, and the slot is not released because its state is gone.
struct TLuaTable::Ref {
    TScript* script = nullptr;
    lua_State* state = nullptr;
    int ref = LUA_NOREF;
    std::weak_ptr<void> life;

    bool Alive() const { return state != nullptr && !life.expired(); }
    ~Ref() {
        if (Alive() && ref != LUA_NOREF) luaL_unref(state, LUA_REGISTRYINDEX, ref);
    }
};

// Anything but a table leaves ref_ empty, so the object is invalid and its getters give fallbacks.
// The stack is unchanged: luaL_ref pops the copy that lua_pushvalue made.
TLuaTable::TLuaTable(TScript* script, int index) {
    if (!script || !script->GetState()) return;
    lua_State* L = script->GetState();
    if (lua_type(L, index) != LUA_TTABLE) return;
    lua_pushvalue(L, index);
    auto ref = std::make_shared<Ref>();
    ref->script = script;
    ref->state = L;
    ref->life = script->GetLifeToken();
    ref->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    ref_ = std::move(ref);
}

bool TLuaTable::IsValid() const { return ref_ && ref_->Alive(); }

lua_State* TLuaTable::GetState() const { return IsValid() ? ref_->state : nullptr; }
TScript* TLuaTable::GetScript() const { return IsValid() ? ref_->script : nullptr; }

// On true the caller owes one pop; on false nothing was pushed.
bool TLuaTable::Push() const {
    if (!IsValid()) return false;
    lua_rawgeti(ref_->state, LUA_REGISTRYINDEX, ref_->ref);
    return true;
}

// LUA_TNONE means nothing was pushed and nothing may be popped. A missing field is different: it
// pushes nil and returns LUA_TNIL, so it still needs its pop.
int TLuaTable::PushField(const str& key) const {
    if (!Push()) return LUA_TNONE;
    lua_State* L = ref_->state;
    lua_getfield(L, -1, key.c_str());
    lua_remove(L, -2);
    return lua_type(L, -1);
}

int TLuaTable::PushIndex(int index) const {
    if (!Push()) return LUA_TNONE;
    lua_State* L = ref_->state;
    // A raw read: unlike lua_getfield in PushField, it does not consult an __index metamethod.
    lua_rawgeti(L, -1, index);
    lua_remove(L, -2);
    return lua_type(L, -1);
}

namespace {

// Reads the value on top of the stack as a number and pops it.
double PopNumber(lua_State* L, int type, double fallback) {
    // An invalid table arrives here with a null state, so this return must come before any Lua
    // call.
    if (type == LUA_TNONE) return fallback;
    double value = fallback;
    if (type == LUA_TNUMBER) {
        value = lua_tonumber(L, -1);
    } else if (type == LUA_TSTRING) {
        const char* text = lua_tostring(L, -1);
        char* end = nullptr;
        const double parsed = std::strtod(text, &end);
        // The whole text must be a number, apart from blanks behind it: "12 " gives 12, while
        // "12px" and an empty string give the fallback.
        if (end != text) {
            while (*end == ' ' || *end == '\t') ++end;
            if (*end == '\0') value = parsed;
        }
    }
    lua_pop(L, 1);
    return value;
}

str PopString(lua_State* L, int type, const str& fallback) {
    if (type == LUA_TNONE) return fallback;
    str value = fallback;
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        size_t length = 0;
        // The explicit length keeps zero bytes inside a Lua string from cutting it short.
        // Converting a number changes only the pushed copy, not the table's own value.
        const char* text = lua_tolstring(L, -1, &length);
        value = str(text, length);
    }
    lua_pop(L, 1);
    return value;
}

}  // namespace

double TLuaTable::GetNumber(const str& key, double fallback) const {
    const int type = PushField(key);
    return PopNumber(GetState(), type, fallback);
}

int TLuaTable::GetInt(const str& key, int fallback) const {
    const double value = GetNumber(key, static_cast<double>(fallback));
    if (!(value > -2147483648.0 && value < 2147483648.0)) return fallback;   // also NaN
    return static_cast<int>(value);
}

str TLuaTable::GetString(const str& key, const str& fallback) const {
    const int type = PushField(key);
    return PopString(GetState(), type, fallback);
}

// Numbers are true unless 0, and strings count only as one of the six listed words; another string
// or nil gives the fallback. Remaining types, such as a table or function, are true by being
// there.
bool TLuaTable::GetBool(const str& key, bool fallback) const {
    const int type = PushField(key);
    if (type == LUA_TNONE) return fallback;
    lua_State* L = GetState();
    bool value = fallback;
    if (type == LUA_TBOOLEAN) value = lua_toboolean(L, -1) != 0;
    else if (type == LUA_TNUMBER) value = lua_tonumber(L, -1) != 0;
    else if (type == LUA_TSTRING) {
        const str text = lua_tostring(L, -1);
        if (text == "true" || text == "1" || text == "yes") value = true;
        else if (text == "false" || text == "0" || text == "no") value = false;
    } else if (type != LUA_TNIL) {
        value = true;
    }
    lua_pop(L, 1);
    return value;
}

TLuaTable TLuaTable::GetTable(const str& key) const {
    const int type = PushField(key);
    if (type == LUA_TNONE) return TLuaTable();
    // The new object takes its own registry slot while the value is still on the stack, so the pop
    // below cannot cost it the table.
    TLuaTable table = type == LUA_TTABLE ? TLuaTable(ref_->script, -1) : TLuaTable();
    lua_pop(ref_->state, 1);
    return table;
}

bool TLuaTable::Has(const str& key) const {
    const int type = PushField(key);
    if (type == LUA_TNONE) return false;
    lua_pop(ref_->state, 1);
    return type != LUA_TNIL;
}

int TLuaTable::GetLength() const {
    if (!Push()) return 0;
    // For a table with holes Lua may report any border, so this is a dependable count only for
    // lists without gaps.
    const int length = static_cast<int>(lua_objlen(ref_->state, -1));
    lua_pop(ref_->state, 1);
    return length;
}

double TLuaTable::GetNumber(int index, double fallback) const {
    const int type = PushIndex(index);
    return PopNumber(GetState(), type, fallback);
}

str TLuaTable::GetString(int index, const str& fallback) const {
    const int type = PushIndex(index);
    return PopString(GetState(), type, fallback);
}

TLuaTable TLuaTable::GetTable(int index) const {
    const int type = PushIndex(index);
    if (type == LUA_TNONE) return TLuaTable();
    TLuaTable table = type == LUA_TTABLE ? TLuaTable(ref_->script, -1) : TLuaTable();
    lua_pop(ref_->state, 1);
    return table;
}

}  // namespace PG50
