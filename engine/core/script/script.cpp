// TScript: a Lua 5.1 state, with every failure logged and turned into false.
#include "script.h"

#include <cstring>
#include <optional>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "base/debug.h"
#include "base/file.h"

namespace PG50 {

namespace {

// The first Lua frame with a known line ("scripts/x.lua:12"), for errors raised inside C functions.
str FirstLuaLocation(lua_State* L) {
    lua_Debug ar;
    // Level 0 is the running function, here the message handler itself. C functions report a
    // currentline of -1, so the walk passes over them and stops at the innermost Lua frame.
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar)) continue;
        if (ar.currentline > 0) return str::getFormatted("%s:%d", ar.short_src, ar.currentline);
    }
    return str();
}

// The message handler of every protected call: adds the location when the message has none.
int ErrorHandler(lua_State* L) {
    // lua_tostring gives null for an error value that is neither a string nor a number, such as a
    // table passed to error(), so a fixed text stands in.
    const char* message = lua_tostring(L, 1);
    str text = message ? str(message) : str("(error object is not a string)");
    const str where = FirstLuaLocation(L);
    if (!where.empty() && !text.starts_with(where.std_str())) {
        // Messages raised by Lua code already start with "file:line:"; ones from C functions do not.
        const size_t colon = text.find(":");
        // A digit right after the first colon is taken as a line number: "scripts/x.lua:12: bad"
        // is left alone, while "cannot open: foo" gets the location in front.
        const bool located = colon != str::npos && colon + 1 < text.size() && text[colon + 1] >= '0' &&
                             text[colon + 1] <= '9';
        if (!located) text = where + ": " + text;
    }
    // The string returned here replaces the error value that lua_pcall leaves for Call. The
    // location has to be added now, because the failing frames are unwound by the time lua_pcall
    // returns.
    lua_pushstring(L, text.c_str());
    return 1;
}

}  // namespace

TScript::TScript() : state_(luaL_newstate()), owned_(true) {
    if (state_) {
        luaL_openlibs(state_);
    } else {
        pfWriteDbg("!E! TScript: Lua could not make a state (out of memory)");
    }
}

TScript::TScript(lua_State* borrowed) : state_(borrowed), owned_(false) {}

TScript::~TScript() {
    life_.reset();   // tables holding references stop touching the state before it closes
    if (owned_ && state_) lua_close(state_);
}

void TScript::Fail(const str& message, const char* where) {
    // The text stays until a later Call succeeds; loading a chunk without running it does not
    // clear it.
    lastError_ = message;
    pfWriteDbg(str("!E! TScript::") + where + ": " + message);
}

bool TScript::Load(const char* bytes, size_t length, const str& chunkName, const char* where) {
    if (!state_) return false;
    // luaL_loadbuffer pushes one value either way: the compiled chunk, left in place as the
    // function for Call, or the error message.
    if (luaL_loadbuffer(state_, bytes, length, chunkName.c_str()) != 0) {
        const char* message = lua_tostring(state_, -1);
        Fail(message ? message : "syntax error", where);
        // Popped only after Fail has copied the text, since Lua may collect a string that is no
        // longer on the stack.
        lua_pop(state_, 1);
        return false;
    }
    return true;
}

bool TScript::Call(int args, int results, const char* where) {
    if (!state_) return false;
    // With 5 values on the stack and 2 arguments, the function is at 3. The handler goes in at 3
    // and pushes the function to 4, so any results start at 4 and slide down to 3 once the handler
    // is removed.
    const int base = lua_gettop(state_) - args;   // the function's index
    lua_pushcfunction(state_, ErrorHandler);
    lua_insert(state_, base);
    const int status = lua_pcall(state_, args, results, base);
    // Removed by absolute index before the status is looked at, so it works the same above one
    // error message or any number of results.
    lua_remove(state_, base);
    if (status != 0) {
        const char* message = lua_tostring(state_, -1);
        Fail(message ? message : "error", where);
        lua_pop(state_, 1);
        return false;
    }
    lastError_ = str();
    return true;
}

bool TScript::RunScriptResults(const str& file, int results) {
    if (!state_) return false;
    const std::optional<std::string> text = pfReadFile(file);
    if (!text) {
        Fail(file + ": cannot be read", "RunScript");
        return false;
    }
    if (!Load(text->data(), text->size(), "@" + file, "RunScript")) return false;
    return Call(0, results, "RunScript");
}

bool TScript::RunScript(const str& file) { return RunScriptResults(file, 0); }

bool TScript::DoLuaString(const str& text, int length, int results) {
    if (!state_) return false;
    size_t size = text.size();
    // For a text of 10 bytes, a length of 4 runs the first 4; -1 or 50 runs all 10.
    if (length >= 0 && static_cast<size_t>(length) < size) size = static_cast<size_t>(length);
    if (!Load(text.c_str(), size, text.substr(0, size), "DoLuaString")) return false;
    // Any negative count keeps every value the chunk returns.
    return Call(0, results < 0 ? LUA_MULTRET : results, "DoLuaString");
}

double TScript::GetGlobalNumber(const str& name, double fallback) const {
    if (!state_) return fallback;
    lua_getglobal(state_, name.c_str());
    // The type is compared exactly, because lua_isnumber would also accept a string such as "12".
    const double value = lua_type(state_, -1) == LUA_TNUMBER ? lua_tonumber(state_, -1) : fallback;
    lua_pop(state_, 1);
    return value;
}

str TScript::GetGlobalString(const str& name, const str& fallback) const {
    if (!state_) return fallback;
    lua_getglobal(state_, name.c_str());
    str value = fallback;
    if (lua_type(state_, -1) == LUA_TSTRING || lua_type(state_, -1) == LUA_TNUMBER) {
        size_t length = 0;
        // For a number this converts the stack slot in place; the global itself keeps its type
        // because only the pushed copy changes.
        const char* text = lua_tolstring(state_, -1, &length);
        value = str(text, length);
    }
    lua_pop(state_, 1);
    return value;
}

bool TScript::GetGlobalBool(const str& name, bool fallback) const {
    if (!state_) return fallback;
    lua_getglobal(state_, name.c_str());
    // Lua's own truth rules apply: only false and nil are false, so a global set to 0 or "" reads
    // as true.
    const bool value = lua_isnil(state_, -1) ? fallback : lua_toboolean(state_, -1) != 0;
    lua_pop(state_, 1);
    return value;
}

bool TScript::HasGlobal(const str& name) const {
    if (!state_) return false;
    lua_getglobal(state_, name.c_str());
    const bool present = !lua_isnil(state_, -1);
    lua_pop(state_, 1);
    return present;
}

void TScript::SetGlobalNumber(const str& name, double value) {
    if (!state_) return;
    lua_pushnumber(state_, value);
    lua_setglobal(state_, name.c_str());
}

void TScript::SetGlobalString(const str& name, const str& value) {
    if (!state_) return;
    lua_pushlstring(state_, value.c_str(), value.size());
    lua_setglobal(state_, name.c_str());
}

void TScript::SetGlobalBool(const str& name, bool value) {
    if (!state_) return;
    lua_pushboolean(state_, value ? 1 : 0);
    lua_setglobal(state_, name.c_str());
}

void TScript::ClearGlobal(const str& name) {
    if (!state_) return;
    lua_pushnil(state_);
    lua_setglobal(state_, name.c_str());
}

}  // namespace PG50
