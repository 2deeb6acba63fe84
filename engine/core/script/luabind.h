// Lua functions bound to one C++ object: a closure with the object's address as its only upvalue.
// A window registers its functions when it is set up and removes them when it goes; removal leaves a
// global alone when a newer object has registered the same name since, so a name always belongs to the
// last object that registered it.
#pragma once

#include <string>

extern "C" {
#include <lua.h>
}

namespace PG50 {

// Sets global `name` to `function` bound to `self`.
void pfRegisterClosure(lua_State* state, const char* name, lua_CFunction function, void* self);
// Sets global `name` to nil if it is still a closure bound to `self`.
void pfUnregisterClosure(lua_State* state, const char* name, void* self);

// Inside a bound function: the object it was registered for.
template <class T>
T* pfClosureSelf(lua_State* state) {
    return static_cast<T*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// Argument readers that never raise a Lua error: a missing or wrong argument gives the fallback.
int pfArgInt(lua_State* state, int index, int fallback = 0);          // number truncated toward zero
double pfArgNumber(lua_State* state, int index, double fallback = 0);
bool pfArgBool(lua_State* state, int index, bool fallback = false);
const char* pfArgString(lua_State* state, int index, const char* fallback = "");

// The arguments of a print() call as Lua's own print writes them: each through the global tostring,
// separated by tabs.
std::string pfPrintArguments(lua_State* state);

}  // namespace PG50
