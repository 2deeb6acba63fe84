// TScript, TLuaTable and bound closures: errors carry file and line, reads fall back, names stay with their owner.
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "script/luabind.h"
#include "script/luatable.h"
#include "script/script.h"
#include "ui_harness.h"

namespace {

// Runs small Lua sources and checks what reaches the C++ side: return values, globals, table
// reads, stack height and debug lines. The tests build their own TScript, so globals and stack
// start fresh, while the harness supplies data files and the collected log. The last test binds
// one name to two owners in turn and uses CountCall to see which one a call reaches.
class ScriptTest : public vtest::UiHarnessTest {};

struct ErrorCase {
    const char* name;
    const char* source;
    const char* expected;   // what the debug line must hold
};

TEST_F(ScriptTest, ErrorsNameTheFileAndLine) {
    const ErrorCase cases[] = {
        {"syntax", "local a = 1\nlocal b = = 2\n", "scripts/broken.lua:2:"},
        {"runtime", "local t = nil\n\nreturn t.field\n", "scripts/broken.lua:3:"},
        {"inside a C function", "\n\n\nstring.rep()\n", "scripts/broken.lua:4:"},
        {"error()", "error('deliberate')\n", "scripts/broken.lua:1: deliberate"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        PG50::TScript script;
        Write("scripts/broken.lua", c.source);
        harness->ClearDebug();
        EXPECT_FALSE(script.RunScript("scripts/broken.lua"));
        EXPECT_TRUE(harness->DebugContains(c.expected)) << (harness->DebugLines().empty() ? "" : harness->DebugLines().back());
        // A failed run has to take its error message off the stack too, or leftovers would pile
        // up.
        EXPECT_EQ(lua_gettop(script.GetState()), 0);
    }
}

TEST_F(ScriptTest, MissingAndRefusedFilesFailWithALogLine) {
    PG50::TScript script;
    EXPECT_FALSE(script.RunScript("scripts/nowhere.lua"));
    EXPECT_TRUE(harness->DebugContains("scripts/nowhere.lua: cannot be read"));
    EXPECT_FALSE(script.RunScript("../outside.lua"));
}

TEST_F(ScriptTest, DoLuaStringRunsALengthAndLeavesResults) {
    PG50::TScript script;
    // The length 6 cuts the source right after the 7, so the second assignment is not compiled; -1
    // below takes the whole string. The last argument is the number of results left on the stack.
    EXPECT_TRUE(script.DoLuaString("gA = 7; gB = 9", 6, 0));   // only "gA = 7"
    EXPECT_EQ(script.GetGlobalNumber("gA"), 7);
    EXPECT_FALSE(script.HasGlobal("gB"));
    EXPECT_TRUE(script.DoLuaString("return 3, 4", -1, 2));
    ASSERT_EQ(lua_gettop(script.GetState()), 2);
    EXPECT_EQ(lua_tonumber(script.GetState(), 1), 3);
    lua_settop(script.GetState(), 0);
    EXPECT_FALSE(script.DoLuaString("this is not lua", -1, 0));
    EXPECT_TRUE(harness->DebugContains("!E! TScript::DoLuaString:"));
}

TEST_F(ScriptTest, GlobalsFallBackWhenMissingOrOfAnotherType) {
    PG50::TScript script;
    script.DoLuaString("gNumber = 2.5; gText = 'x'; gFlag = false");
    EXPECT_EQ(script.GetGlobalNumber("gNumber"), 2.5);
    EXPECT_EQ(script.GetGlobalNumber("gText", -1), -1);
    EXPECT_EQ(script.GetGlobalNumber("gMissing"), 0);
    EXPECT_EQ(script.GetGlobalString("gText"), PG50::str("x"));
    EXPECT_FALSE(script.GetGlobalBool("gFlag", true));
    EXPECT_TRUE(script.GetGlobalBool("gMissing", true));
}

TEST_F(ScriptTest, LuaTableReadsWithFallbacksAndOutlivesItsScriptSafely) {
    PG50::TLuaTable table;
    {
        PG50::TScript script;
        ASSERT_TRUE(script.DoLuaString("return { x = 12.75, n = '40', s = 5, flag = 0, inner = { y = 3 }, 'a', 'b' }", -1, 1));
        table = PG50::TLuaTable(&script, -1);
        // The table leaves the stack here, so the reads below depend on the handle keeping its own
        // hold on it.
        lua_pop(script.GetState(), 1);
        EXPECT_EQ(table.GetNumber("x"), 12.75);
        EXPECT_EQ(table.GetInt("x"), 12);
        EXPECT_EQ(table.GetNumber("n"), 40);     // a number written as text
        EXPECT_EQ(table.GetString("s"), PG50::str("5"));
        // A numeric 0 reads as false here, although Lua itself treats 0 as true.
        EXPECT_FALSE(table.GetBool("flag", true));
        EXPECT_EQ(table.GetNumber("missing", -3), -3);
        EXPECT_EQ(table.GetTable("inner").GetNumber("y"), 3);
        EXPECT_FALSE(table.GetTable("x").IsValid());
        EXPECT_EQ(table.GetLength(), 2);
        EXPECT_EQ(table.GetString(2), PG50::str("b"));
    }
    // The script died with the block above, so x now gives the fallback 1 instead of 12.75.
    EXPECT_FALSE(table.IsValid());
    EXPECT_EQ(table.GetNumber("x", 1), 1);
}

struct Owner {
    int calls = 0;
};

// Counts the call on the owner bound to the closure and hands back the first argument as an
// integer; the returned 1 tells Lua how many results were pushed.
int CountCall(lua_State* L) {
    PG50::pfClosureSelf<Owner>(L)->calls += 1;
    lua_pushnumber(L, PG50::pfArgInt(L, 1, -1));
    return 1;
}

TEST_F(ScriptTest, AClosureNameBelongsToItsLastOwner) {
    PG50::TScript script;
    Owner first, second;
    PG50::pfRegisterClosure(script.GetState(), "Bound", CountCall, &first);
    PG50::pfRegisterClosure(script.GetState(), "Bound", CountCall, &second);
    // The name has passed to the second owner by now, so this must leave the binding alone, or the
    // call to Bound below would fail.
    PG50::pfUnregisterClosure(script.GetState(), "Bound", &first);   // the first owner goes late
    ASSERT_TRUE(script.DoLuaString("gResult = Bound(4.9)"));
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(script.GetGlobalNumber("gResult"), 4);   // truncated toward zero
    PG50::pfUnregisterClosure(script.GetState(), "Bound", &second);
    EXPECT_FALSE(script.HasGlobal("Bound"));
}

}  // namespace
