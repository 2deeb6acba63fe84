// TScript: one Lua 5.1 state and the ways the engine runs Lua in it. Every failure (a missing file, a
// syntax error, a runtime error) is written to the debug output with the file and line, and the
// caller gets false: a broken script never stops the game.
#pragma once

#include <memory>

#include "base/str.h"

struct lua_State;

namespace PG50 {

class TScript {
public:
    // A fresh state with Lua's standard libraries.
    TScript();
    // Wraps a state made elsewhere; its owner closes it (after this object is gone).
    explicit TScript(lua_State* borrowed);
    virtual ~TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    lua_State* GetState() const { return state_; }

    // Runs a data file ("scripts/mainloop.lua"): the name resolves in the data tree through pfReadFile.
    bool RunScript(const str& file);
    // The same, leaving `results` values of the chunk on the stack (nothing is left when it fails).
    bool RunScriptResults(const str& file, int results);
    // Runs Lua source text. `length` -1: the whole text, else its first `length` bytes. `results`: values
    // the chunk leaves on the stack for the caller (0: none).
    bool DoLuaString(const str& text, int length = -1, int results = 0);

    // Calls the function below `args` arguments on the stack, protected; errors are logged with the
    // first Lua file and line on the stack, prefixed by `where`. On failure nothing is left.
    bool Call(int args, int results, const char* where);

    // Globals. Missing or of another type: the fallback.
    double GetGlobalNumber(const str& name, double fallback = 0) const;
    str GetGlobalString(const str& name, const str& fallback = str()) const;
    bool GetGlobalBool(const str& name, bool fallback = false) const;   // nil/false false, else true
    bool HasGlobal(const str& name) const;                               // not nil
    void SetGlobalNumber(const str& name, double value);
    void SetGlobalString(const str& name, const str& value);
    void SetGlobalBool(const str& name, bool value);
    void ClearGlobal(const str& name);                                   // sets it to nil

    // The text of the last error (file:line: message), empty after a success.
    const str& GetLastError() const { return lastError_; }
    // Lives exactly as long as this object: tables that outlive the script check it before they touch the state.
    std::weak_ptr<void> GetLifeToken() const { return life_; }

protected:
    // Compiles a chunk; `chunkName` is what error messages show ("@file" shows the file name).
    bool Load(const char* bytes, size_t length, const str& chunkName, const char* where);
    void Fail(const str& message, const char* where);

private:
    lua_State* state_ = nullptr;
    bool owned_ = false;
    str lastError_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace PG50
