// TChoosePlayer: the list of players for the chooser's script and the selected player.
#include "frontend/chooseplayer.h"

#include <algorithm>
#include <vector>

#include "shell/app_services.h"
#include "shell/log.h"
#include "ui/button.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

// The registered Lua functions are plain C functions with no object pointer, so each one finds its
// window through the Lua state before forwarding the call.
TChoosePlayer* self(lua_State* L) { return PG50::TWindow::FromLua<TChoosePlayer>(L); }

int luaSetPlayerChoices(lua_State* L) {
    self(L)->setPlayerChoices();
    return 0;
}
int luaGetCurrentSelectedUser(lua_State* L) {
    lua_pushnumber(L, self(L)->getCurrentSelectedUser());
    return 1;
}
int luaGetSelectedPlayerName(lua_State* L) {
    const str name = self(L)->getSelectedPlayerName();
    // Passing the length keeps a name with a NUL byte whole, and Lua makes its own copy, so the
    // local string may go afterwards.
    lua_pushlstring(L, name.c_str(), name.length());
    return 1;
}

}  // namespace

PG50::TWindow* TChoosePlayer::Create() { return new TChoosePlayer(); }

TChoosePlayer::TChoosePlayer() {
    writeLog("--- TChoosePlayer Constructor ---", LOG_INFO);
    RegisterLuaFunction("SetPlayerChoices", luaSetPlayerChoices);
    RegisterLuaFunction("GetCurrentSelectedUser", luaGetCurrentSelectedUser);
    RegisterLuaFunction("GetSelectedPlayerName", luaGetSelectedPlayerName);
}

TChoosePlayer::~TChoosePlayer() {
    writeLog("--- TChoosePlayer Destructor ---", LOG_INFO);
    UnregisterLuaFunction("SetPlayerChoices");
    UnregisterLuaFunction("GetCurrentSelectedUser");
    UnregisterLuaFunction("GetSelectedPlayerName");
}

void TChoosePlayer::PostChildrenInit(PG50::TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    // This runs script code at once, so UpdatePlayerChoices must already be defined in the script
    // by now.
    setPlayerChoices();
}

// Names are spliced into Lua source, so a quote or backslash must not end or alter the literal:
// O'Neil becomes 'O\'Neil', and a final backslash is doubled lest it escape the closing quote.
str TChoosePlayer::luaLiteral(const str& text) {
    str literal = "'";
    for (size_t i = 0; i < text.length(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\'': literal += "\\'"; break;
            case '\\': literal += "\\\\"; break;
            // A line break or a NUL would end or cut the literal. Three digits, so a digit after it stays a digit.
            case '\n': literal += "\\n"; break;
            case '\r': literal += "\\r"; break;
            case '\0': literal += "\\000"; break;
            default: literal += c; break;
        }
    }
    literal += "'";
    return literal;
}

str TChoosePlayer::playerChoicesCall(int current, int count, const std::vector<str>& names) {
    str list = "{";
    // Lua accepts the comma left after the last entry, so Ann and Bob give {'Ann','Bob',} and no
    // names give {}.
    for (const str& name : names) list += luaLiteral(name) + ",";
    list += "}";
    return str::getFormatted("UpdatePlayerChoices( %d, %d, %s )", current, count, list.c_str());
}

void TChoosePlayer::setPlayerChoices() {
    appServices* settings = appServices::GetInstance();
    if (!settings) return;
    const int n = settings->GetNumUsers();
    std::vector<str> names;
    for (int i = 0; i < std::min(n, kMaxShownPlayers); ++i) names.push_back(settings->GetUserName(i));
    // The count is the full number of users although the names stop at the limit: with 12 users
    // the script gets 12 and ten names.
    const str call = playerChoicesCall(settings->GetCurrentUserIndex(), n, names);
    PG50::TWindowManager::GetInstance()->GetScript()->DoLuaString(call, static_cast<int>(call.length()), 0);
}

int TChoosePlayer::getCurrentSelectedUser() const {
    for (int i = 0; i < kMaxShownPlayers; ++i) {
        // Button i stands for user i, as the names are listed in index order. The kind is checked
        // before the cast, so a missing child or one of another kind is skipped.
        PG50::TWindow* child = GetChildWindow(str::getFormatted("button%d", i), -1);
        if (child && child->IsKindOf(PG50::TButton::ClassId) && static_cast<PG50::TButton*>(child)->GetOn()) return i;
    }
    // Index 0 is also the first player, so callers cannot tell "none pressed" from "first
    // pressed".
    return 0;
}

str TChoosePlayer::getSelectedPlayerName() const {
    appServices* settings = appServices::GetInstance();
    return settings ? settings->GetUserName(getCurrentSelectedUser()) : str();
}

}  // namespace veltrana
