// TWindowScript: the interface's Lua state, the engine's Lua API for layouts and dialogs, and layout building.
#include "windowscript.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "base/debug.h"
#include "base/engine.h"
#include "base/platform.h"
#include "button.h"
#include "image.h"
#include "modalwindow.h"
#include "script/luabind.h"
#include "text.h"
#include "textedit.h"
#include "windowmanager.h"

namespace PG50 {

namespace {

constexpr const char* kDefaultDialog = "scripts/engine/dialog.lua";

TWindowManager& Manager() { return *TWindowManager::GetInstance(); }

// Null when a plain snippet is running or the calling window is closing, so callers test the
// result before using it.
TWindow* Context() { return Manager().GetScript()->GetContextWindow(); }

// A window by name for the API functions; a name that finds nothing is logged once.
TWindow* Lookup(const char* caller, const char* name) {
    TWindow* window = Manager().FindWindow(name, Context());
    // The log key holds the window name but not the caller, so SetText and SetBitmap missing the
    // same name share one log line.
    if (!window) Manager().LogOnce(str("window:") + name, str("!W! ") + caller + ": no window named '" + name + "'");
    return window;
}

// Reads a string or number argument; any other type, nil or a missing argument gives an empty
// string, which callers treat as "not given". lua_tolstring turns a number into a string in its
// stack slot, which leaves tables alone because their values are pushed as copies first.
str ArgString(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER
                           ? lua_tolstring(L, index, &length)
                           : nullptr;
    return text ? str(text, length) : str();
}

// Returns true to Lua when a window was built. An empty name is refused here with its own log
// line, before the manager is asked.
int LuaDoModal(lua_State* L) {
    const str file = ArgString(L, 1);
    if (file.empty()) {
        pfWriteDbg("!E! DoModal: no layout file given");
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushboolean(L, Manager().DoModal(file) != nullptr);
    return 1;
}

// Takes a table or a plain file name; the plain form leaves title and body empty. In a table, slot
// 1 wins over the "file" key. DisplayDialog{body = "k"} finds neither, so `file` stays empty and
// the default dialog opens with body "k".
int LuaDisplayDialog(lua_State* L) {
    str file, title, body;
    if (lua_istable(L, 1)) {
        // Each value is pushed, copied into a str and popped again, so the table stays at index 1
        // and the stack is level for the next read.
        lua_rawgeti(L, 1, 1);
        file = ArgString(L, -1);
        lua_pop(L, 1);
        if (file.empty()) {
            lua_getfield(L, 1, "file");
            file = ArgString(L, -1);
            lua_pop(L, 1);
        }
        lua_getfield(L, 1, "title");
        title = ArgString(L, -1);
        lua_pop(L, 1);
        lua_getfield(L, 1, "body");
        body = ArgString(L, -1);
        lua_pop(L, 1);
    } else {
        file = ArgString(L, 1);
    }
    if (file.empty()) file = kDefaultDialog;
    lua_pushboolean(L, Manager().DisplayDialog(file, title, body) != nullptr);
    return 1;
}

// Only a real Lua number selects a modal by id. A numeric string such as "3" has the string type,
// so it counts as no id and the top modal is popped.
int LuaPopModal(lua_State* L) {
    const bool popped = lua_type(L, 1) == LUA_TNUMBER ? Manager().PopModal(pfArgInt(L, 1)) : Manager().PopModal();
    lua_pushboolean(L, popped);
    return 1;
}

// Picks the target in order: the named window, the one that holds the caller, the topmost modal,
// and last the screen's content. Lua gets true when a target was found and handed to the manager.
int LuaCloseWindow(lua_State* L) {
    TWindowManager& manager = Manager();
    TWindow* target = nullptr;
    // A name that finds nothing leaves the target null; it does not fall back to the caller's
    // window, so a misspelt name closes nothing.
    if (lua_type(L, 1) == LUA_TSTRING) {
        target = Lookup("CloseWindow", lua_tostring(L, 1));
    } else if (TWindow* context = Context()) {
        target = context->FindParentModal();
        if (target == manager.GetScreenWindow()) {
            // Inside the screen: the screen's content that holds the caller.
            TWindow* w = context;
            while (w->GetParent() && w->GetParent() != target) w = w->GetParent();
            // With screen > menu > panel > button and the button calling, the walk goes button,
            // panel, menu and stops there, since menu's parent is the screen. If the walk ends on
            // the screen itself the target becomes null, so this branch never closes the screen.
            target = w == target ? nullptr : w;
        }
    } else if (manager.GetModalCount() > 1) {
        target = manager.GetTopModalWindow();
    } else {
        TModalWindow* screen = manager.GetScreenWindow();
        // Goes from the last child to the first; three children are tried as 2, 1, 0, and with
        // none the body never runs. Children already closing are passed over, so a second call in
        // the same handler reaches the next one instead of the same one again.
        for (size_t i = screen->GetChildCount(); i-- > 0 && !target;) {
            if (!screen->GetChild(i)->IsClosing()) target = screen->GetChild(i);
        }
    }
    if (target) manager.CloseWindow(target);
    lua_pushboolean(L, target != nullptr);
    return 1;
}

// An empty file name returns false without reaching the manager and, unlike in DoModal, without a
// log line.
int LuaShowScreen(lua_State* L) {
    const str file = ArgString(L, 1);
    lua_pushboolean(L, !file.empty() && Manager().ShowScreen(file) != nullptr);
    return 1;
}

int LuaSetBitmap(lua_State* L) {
    const char* name = pfArgString(L, 1, "");
    const str texture = ArgString(L, 2);
    const float scale = static_cast<float>(pfArgNumber(L, 3, 1.0));
    TWindow* window = Lookup("SetBitmap", name);
    if (!window) return 0;
    // The static_cast below is valid only after this check, as any window type can bear the name.
    if (!window->IsKindOf(TImage::ClassId)) {
        Manager().LogOnce(str("notimage:") + name, str("!W! SetBitmap: '") + name + "' is no image");
        return 0;
    }
    // A missing or empty texture name sets an empty reference, which takes the picture away.
    static_cast<TImage*>(window)->SetTexture(texture.empty() ? TTextureRef() : TTexture::Get(texture), scale);
    return 0;
}

int LuaSetWindowVisible(lua_State* L) {
    if (TWindow* window = Lookup("SetWindowVisible", pfArgString(L, 1, ""))) window->SetVisible(pfArgBool(L, 2));
    return 0;
}

int LuaSetWindowEnabled(lua_State* L) {
    if (TWindow* window = Lookup("SetWindowEnabled", pfArgString(L, 1, ""))) {
        pfArgBool(L, 2) ? window->AddFlags(TWindow::kEnabled) : window->RemoveFlags(TWindow::kEnabled);
    }
    return 0;
}

// The window's kind decides what is set: a text's or an edit field's text, or a button's label.
// Each cast depends on the IsKindOf test before it. A missing second argument sets empty text.
int LuaSetText(lua_State* L) {
    const char* name = pfArgString(L, 1, "");
    const str text = ArgString(L, 2);
    TWindow* window = Lookup("SetText", name);
    if (!window) return 0;
    if (window->IsKindOf(TText::ClassId)) static_cast<TText*>(window)->SetText(text);
    else if (window->IsKindOf(TButton::ClassId)) static_cast<TButton*>(window)->SetLabel(text);
    else if (window->IsKindOf(TTextEdit::ClassId)) static_cast<TTextEdit*>(window)->SetText(text);
    else Manager().LogOnce(str("notext:") + name, str("!W! SetText: '") + name + "' shows no text");
    return 0;
}

int LuaGetString(lua_State* L) {
    const str key = ArgString(L, 1);
    str p[5];
    // Lua arguments 2 to 6 become p[0] to p[4]; those not given are empty strings. Without a
    // platform the key itself is returned.
    for (int i = 0; i < 5; ++i) p[i] = ArgString(L, i + 2);
    TPlatform* platform = TPlatform::GetInstance();
    const str text = platform ? platform->GetStringTable()->GetString(key, p[0], p[1], p[2], p[3], p[4]) : key;
    lua_pushlstring(L, text.c_str(), text.size());
    return 1;
}

// FormatNumber(n): a whole number as the current language writes it ("12.345" in German).
int LuaFormatNumber(lua_State* L) {
    const double n = lua_isnumber(L, 1) ? lua_tonumber(L, 1) : 0;
    // Casting a NaN or an out-of-range double to long long is undefined, so non-finite input
    // becomes 0 and the rest is clamped first. The bound lies below 2^53, where doubles still hold
    // every whole number exactly. The cast cuts towards zero: 12.9 gives 12, -0.5 gives 0.
    const long long value = std::isfinite(n) ? static_cast<long long>(std::clamp(n, -9e15, 9e15)) : 0;
    TPlatform* platform = TPlatform::GetInstance();
    const str text = platform ? platform->GetStringTable()->FormatNumber(value) : str(std::to_string(value));
    lua_pushlstring(L, text.c_str(), text.size());
    return 1;
}

int LuaPreloadAssets(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    TAssetMap& assets = Manager().GetGUIAssets();
    const int count = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 1, i);
        const str name = ArgString(L, -1);
        lua_pop(L, 1);
        // An entry that is neither string nor number reads as empty and is skipped; the rest of
        // the list is still queued.
        if (!name.empty()) assets.AddAsset(name);
    }
    return 0;
}

// GetInputDevice(): what the player used last, "mouse", "keys" or "pad", so a layout can make room for what
// only one of them shows.
int LuaGetInputDevice(lua_State* L) {
    const TInputDevice device = Manager().GetInputDevice();
    // Anything that is neither pad nor keys reports as "mouse".
    lua_pushstring(L, device == TInputDevice::kPad ? "pad" : device == TInputDevice::kKeys ? "keys" : "mouse");
    return 1;
}

int LuaQuit(lua_State*) {
    if (TEngine* engine = TEngine::GetInstance()) engine->Quit();
    else pfWriteDbg("!W! Quit: no main loop is running");
    return 0;
}

}  // namespace

TWindowScript::TWindowScript() { RegisterApi(); }

TWindowScript::~TWindowScript() = default;

void TWindowScript::RegisterApi() {
    lua_State* L = GetState();
    if (!L) return;
    // The table needs no closing null entry, because the loop below walks the array by its own
    // size.
    static const luaL_Reg api[] = {
        {"DoModal", LuaDoModal},
        {"DisplayDialog", LuaDisplayDialog},
        {"PopModal", LuaPopModal},
        {"CloseWindow", LuaCloseWindow},
        {"ShowScreen", LuaShowScreen},
        {"SetBitmap", LuaSetBitmap},
        {"SetWindowVisible", LuaSetWindowVisible},
        {"SetWindowEnabled", LuaSetWindowEnabled},
        {"SetText", LuaSetText},
        {"GetString", LuaGetString},
        {"FormatNumber", LuaFormatNumber},
        {"PreloadAssets", LuaPreloadAssets},
        {"GetInputDevice", LuaGetInputDevice},
        {"Quit", LuaQuit},
    };
    for (const luaL_Reg& entry : api) lua_register(L, entry.name, entry.func);
    // The queue exists from the start, so scripts can append to it before the first
    // RunCommandQueue.
    lua_newtable(L);
    lua_setglobal(L, kCommandQueue);
}

// The top window is kept as an id, not a pointer: once the window is destroyed the lookup finds
// nothing, and the top modal window stands in.
TWindow* TWindowScript::GetTopWindow() const {
    TWindowManager& manager = Manager();
    TWindow* window = manager.FindWindowById(topWindowId_);
    if (window && manager.IsOpen(window)) return window;
    return manager.GetTopModalWindow();
}

// 0 stands for no window, as ids start at 1.
void TWindowScript::SetTopWindow(TWindow* window) { topWindowId_ = window ? window->GetID() : 0; }

// The innermost entry alone decides. If its window is gone or closing the result is null, not the
// window of an outer call.
TWindow* TWindowScript::GetContextWindow() const {
    for (auto it = context_.rbegin(); it != context_.rend(); ++it) {
        if (*it == 0) return nullptr;   // a plain snippet inside a window's command has no context
        TWindow* window = Manager().FindWindowById(*it);
        return window && !window->IsClosing() ? window : nullptr;
    }
    return nullptr;
}

// The context is a stack because a command can run further Lua for another window before it
// returns. A null window pushes 0, which hides the outer contexts; the pop must follow on success
// and failure alike.
bool TWindowScript::DoLuaStringFor(TWindow* window, const str& text) {
    context_.push_back(window ? window->GetID() : 0);
    const bool ok = DoLuaString(text, -1, 0);
    context_.pop_back();
    return ok;
}

int TWindowScript::RunCommandQueue() {
    lua_State* L = GetState();
    if (!L) return 0;
    lua_getglobal(L, kCommandQueue);
    // A script may have overwritten the global with something else; a new table is put back so
    // that later appends work.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_setglobal(L, kCommandQueue);
        return 0;
    }
    const int count = static_cast<int>(lua_objlen(L, -1));
    if (count == 0) {
        lua_pop(L, 1);
        return 0;
    }
    // A fresh queue first: what the commands queue now runs next frame.
    lua_newtable(L);
    // Setting the global pops the new table and leaves the old one on top of the stack, which also
    // keeps it from being collected while its functions run.
    lua_setglobal(L, kCommandQueue);
    int ran = 0;
    for (int i = 1; i <= count; ++i) {
        // Index -1 must be the old queue in each round, so the entry above it has to be gone by
        // then: popped if it is no function, otherwise consumed by Call. A queue of {f, 5, g} runs
        // f, logs entry 2, runs g and returns 2.
        lua_rawgeti(L, -1, i);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            pfWriteDbg(str::getFormatted("!E! gCommandQueue: entry %d is no function", i));
            continue;
        }
        // The 0 gives queued functions no calling window, so a CloseWindow() without a name goes
        // by the topmost modal.
        context_.push_back(0);
        Call(0, 0, "gCommandQueue");
        context_.pop_back();
        ++ran;
    }
    lua_pop(L, 1);
    return ran;
}

// --- layouts -----------------------------------------------------------------------------------------------

TWindowScript::LayoutBuild::LayoutBuild(TWindowScript& script) : script_(script) { ++script_.buildDepth_; }

// A build left early may still be collecting; ending it here keeps collector_ from pointing at a
// destroyed object.
TWindowScript::LayoutBuild::~LayoutBuild() {
    if (collecting_) EndHooks();
    --script_.buildDepth_;
}

// The constructor has already counted this build, so exactly kMaxNestedBuilds of them may be open
// inside one another and the next is refused before its file runs.
bool TWindowScript::LayoutBuild::Load(const str& file, const char* caller, TLuaTable& out) {
    if (script_.buildDepth_ > TWindowManager::kMaxNestedBuilds) {
        pfWriteDbg(str("!E! ") + caller + ": " + file + " opens layouts inside layouts too deep (a loop?); not opened");
        return false;
    }
    lua_State* L = script_.GetState();
    if (!script_.RunScriptResults(file, 1)) return false;   // the error is logged with file and line
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        pfWriteDbg(str("!E! ") + caller + ": " + file + " returned no layout table");
        return false;
    }
    // `out` must take hold of the table while it is still on the stack, so the pop comes after.
    out = TLuaTable(&script_, -1);
    lua_pop(L, 1);
    return true;
}

TWindow* TWindowScript::LayoutBuild::Create(const TLuaTable& table, const str& file) {
    TWindowManager& manager = Manager();
    const str type = table.GetString("type");
    if (type.empty()) {
        manager.LogOnce("notype:" + file + ":" + table.GetString("name"),
                        "!E! Layout: a window without a type in " + file + " (name '" + table.GetString("name") +
                            "')");
        return nullptr;
    }
    if (!manager.HasWindowType(type)) {
        // Keyed by type alone, so an unknown type used in several files is reported once, with the
        // first file.
        manager.LogOnce("type:" + type, "!E! Layout: unknown window type '" + type + "' in " + file);
        return nullptr;
    }
    return manager.CreateWindowOfType(type);
}

// Remembers the build that was collecting, so nested builds form a chain. They must end in reverse
// order, as EndHooks puts back whatever was saved here.
void TWindowScript::LayoutBuild::BeginHooks() {
    outer_ = script_.collector_;
    script_.collector_ = this;
    collecting_ = true;
}

void TWindowScript::LayoutBuild::EndHooks() {
    script_.collector_ = outer_;
    collecting_ = false;
}

// Runs Init, then builds the children, then PostChildrenInit, and records the window's "onopen"
// last. Hooks therefore stand children first: a parent P with children A and B gives A, B, P.
void TWindowScript::LayoutBuild::InitTree(TWindow* window, const TLuaTable& table, const str& file, int depth) {
    const int id = window->GetID();
    TWindowStyle style(table, file);
    window->Init(style);
    const int count = table.GetLength();
    for (int i = 1; i <= count; ++i) {
        TLuaTable child = table.GetTable(i);
        if (!child.IsValid()) {
            Manager().LogOnce(str::getFormatted("child:%s:%d", file.c_str(), i),
                              str::getFormatted("!E! Layout: entry %d of '%s' in %s is no window table", i,
                                                window->GetName().c_str(), file.c_str()));
            continue;
        }
        // The result is ignored: a child that cannot be built is left out while its siblings and
        // the parent go on.
        Build(child, window, file, depth + 1);
    }
    window->PostChildrenInit(style);
    // The build collecting now, which need not be this one: a window's Init may build a layout of its own.
    if (script_.collector_ && table.Has("onopen")) script_.collector_->hooks_.push_back(OpenHook{id, table});
}

// Recurses with InitTree, one depth step per level of tables. The limit also ends a table that
// contains itself, which the count of nested builds would not notice.
TWindow* TWindowScript::LayoutBuild::Build(const TLuaTable& table, TWindow* parent, const str& file, int depth) {
    if (depth > TWindowManager::kMaxLayoutDepth) {
        Manager().LogOnce("depth:" + file, "!E! Layout: " + file + " nests windows too deep; the rest is skipped");
        return nullptr;
    }
    TWindow* window = Create(table, file);
    if (!window) return nullptr;
    // The window joins its parent before it is initialised, so its Init can already reach the
    // parent.
    parent->AddChild(window);
    InitTree(window, table, file, depth);
    return window;
}

// Call it after EndHooks: while this build still collects, a window initialised by a hook could
// append to hooks_ and invalidate the loop.
void TWindowScript::LayoutBuild::RunOpenHooks() {
    TWindowManager& manager = Manager();
    lua_State* L = script_.GetState();
    for (OpenHook& hook : hooks_) {
        // Looked up afresh for each hook, since an earlier one may have closed or destroyed this
        // window.
        TWindow* window = manager.FindWindowById(hook.windowId);
        if (!window || window->IsClosing()) continue;
        if (!hook.table.Push()) continue;
        lua_getfield(L, -1, "onopen");
        // Takes the table out from under the value, leaving just the hook on the stack for Call or
        // the pop below.
        lua_remove(L, -2);
        if (lua_isfunction(L, -1)) {
            // No context is pushed here, so unlike the string form a function does not get its
            // window as the calling window.
            script_.Call(0, 0, "onopen");
        } else {
            // The text is copied before the pop, after which Lua may free its own string. A value
            // that is neither function, string nor number gives empty text and is ignored.
            const str text = lua_isstring(L, -1) ? str(lua_tostring(L, -1)) : str();
            lua_pop(L, 1);
            if (!text.empty()) manager.DoLuaString(window, text);
        }
    }
}

}  // namespace PG50
