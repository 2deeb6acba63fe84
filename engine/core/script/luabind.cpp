// Closures bound to C++ objects, and argument readers that never raise Lua errors.
#include "luabind.h"

#include <cmath>

namespace PG50 {

// Binds a C function to an object by storing the object's address as a light userdata in upvalue
// 1, which is also how pfUnregisterClosure recognises its own closure before clearing the global.
// The argument readers check the Lua type first and return the fallback otherwise. Lua does not
// own the object, so it must unregister before it is destroyed.
void pfRegisterClosure(lua_State* state, const char* name, lua_CFunction function, void* self) {
    if (!state || !name || !function) return;
    lua_pushlightuserdata(state, self);
    lua_pushcclosure(state, function, 1);
    lua_setglobal(state, name);
}

void pfUnregisterClosure(lua_State* state, const char* name, void* self) {
    if (!state || !name) return;
    lua_getglobal(state, name);
    bool mine = false;
    // lua_getupvalue pushes a value only when it succeeds, so its pop belongs inside this branch.
    if (lua_iscfunction(state, -1) && lua_getupvalue(state, -1, 1)) {
        mine = lua_islightuserdata(state, -1) && lua_touserdata(state, -1) == self;
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    if (!mine) return;
    lua_pushnil(state);
    lua_setglobal(state, name);
}

int pfArgInt(lua_State* state, int index, int fallback) {
    if (lua_type(state, index) != LUA_TNUMBER) return fallback;
    const double value = lua_tonumber(state, index);
    // Written so that NaN fails as well. Both bounds are exclusive.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return fallback;
    return static_cast<int>(std::trunc(value));
}

double pfArgNumber(lua_State* state, int index, double fallback) {
    return lua_type(state, index) == LUA_TNUMBER ? lua_tonumber(state, index) : fallback;
}

bool pfArgBool(lua_State* state, int index, bool fallback) {
    if (lua_isnoneornil(state, index)) return fallback;
    return lua_toboolean(state, index) != 0;
}

const char* pfArgString(lua_State* state, int index, const char* fallback) {
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return fallback;
    // A number is turned into a string in its stack slot, so pfArgInt on the same index would then
    // return its fallback. The pointer is good while that value stays on the stack.
    return lua_tostring(state, index);
}

std::string pfPrintArguments(lua_State* state) {
    const int count = lua_gettop(state);
    std::string line;
    lua_getglobal(state, "tostring");
    for (int i = 1; i <= count; ++i) {
        // Each round leaves the stack as it was, with tostring on top.
        lua_pushvalue(state, -1);
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
        const char* text = lua_tostring(state, -1);
        if (i > 1) line += '\t';
        line += text ? text : "";
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return line;
}

}  // namespace PG50
