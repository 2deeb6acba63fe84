// TSettings: preferences, player profiles, display, volumes and cursor, and the menus' Lua functions.
#include "app/settings.h"

#include <algorithm>
#include <cmath>

#include "base/display.h"
#include "base/gamestate.h"
#include "base/platform.h"
#include "app/cursor.h"
#include "prefs/prefsdb.h"
#include "progress/userdata.h"
#include "script/luabind.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" {
#include <lua.h>
}

using PG50::str;
using PG50::TPlatform;
using PG50::TPrefsDB;

namespace veltrana {

// Null until settingsStartup has run and again after pfShutdown, so callers test what GetInstance
// gives them. CreateInstance and DestroyInstance alone change it, and each change is passed on
// through Register.
TSettings* TSettings::instance = nullptr;

namespace {

// The hot spot of the cursor pictures: their tip sits one pixel in from the top-left corner.
constexpr PG50::TVec2 kCursorHotSpot(1, 1);
// A key of the platform configuration, not of the preferences: no player's profile can change it.
constexpr const char* kVoiceOverActive = "voiceoveractive";

// Gives back the object that RegisterLuaFunctions bound to the closure. The functions below
// therefore work on that object and not on TSettings::instance, which is still null while the
// constructor registers them.
TSettings* self(lua_State* L) { return PG50::pfClosureSelf<TSettings>(L); }

// In this and the functions below, the number returned tells Lua how many of the pushed values are
// results; it must match the pushes.
int luaCheatsEnabled(lua_State* L) {
    lua_pushboolean(L, self(L)->CheatsEnabled());
    return 1;
}
// The result says whether the display accepted the switch, not whether it is full screen now; a
// script asks IsFullScreen for that.
int luaToggleFullScreen(lua_State* L) {
    lua_pushboolean(L, self(L)->ToggleFullScreen());
    return 1;
}
int luaIsFullScreen(lua_State* L) {
    lua_pushboolean(L, self(L)->IsFullScreen());
    return 1;
}
int luaToggleLetterbox(lua_State* L) {
    lua_pushboolean(L, self(L)->ToggleLetterbox());
    return 1;
}
int luaToggleMouseCursor(lua_State* L) {
    self(L)->ToggleMouseCursor();
    return 0;
}
int luaToggleTutorials(lua_State* L) {
    self(L)->ToggleTutorials();
    return 0;
}
int luaToggleSoundMute(lua_State* L) {
    self(L)->ToggleSoundMute();
    return 0;
}
int luaSetCurrentGameMode(lua_State* L) {
    self(L)->SetCurrentGameMode(PG50::pfArgInt(L, 1));
    return 0;
}
int luaGetNumUsers(lua_State* L) {
    lua_pushnumber(L, self(L)->GetNumUsers());
    return 1;
}
int luaCreateNewUser(lua_State* L) {
    self(L)->CreateNewUser(PG50::pfArgString(L, 1));
    return 0;
}
// The index goes on as it stands, so scripts count players from 0 and not from 1 as Lua tables do.
int luaSetCurrentUser(lua_State* L) {
    self(L)->SetCurrentUser(PG50::pfArgInt(L, 1));
    return 0;
}
int luaChangeCurrentUserName(lua_State* L) {
    self(L)->ChangeCurrentUserName(PG50::pfArgString(L, 1));
    return 0;
}
int luaDeleteUser(lua_State* L) {
    self(L)->DeleteUser(PG50::pfArgInt(L, 1));
    return 0;
}
int luaIsNameInUse(lua_State* L) {
    lua_pushboolean(L, self(L)->IsNameInUse(PG50::pfArgString(L, 1)));
    return 1;
}
int luaQuitToMainMenu(lua_State* L) {
    self(L)->QuitToMainMenu();
    return 0;
}
int luaGetPFGameModeName(lua_State* L) {
    lua_pushstring(L, "");
    return 1;
}
int luaIsVoiceOverActive(lua_State* L) {
    lua_pushboolean(L, self(L)->IsVoiceOverActive());
    return 1;
}

int luaSetLanguage(lua_State* L) {
    lua_pushboolean(L, self(L)->SetLanguage(PG50::pfArgString(L, 1)));
    return 1;
}
// The local string keeps the bytes alive until lua_pushlstring has made Lua's own copy of them.
int luaGetLanguage(lua_State* L) {
    const str language = self(L)->GetLanguage();
    lua_pushlstring(L, language.c_str(), language.size());
    return 1;
}

// One row of the table that both RegisterLuaFunctions and UnregisterLuaFunctions walk, so a
// function added there is also taken away again at the end.
struct LuaFunction {
    const char* name;
    lua_CFunction function;
};
// In the order they are registered.
constexpr LuaFunction kLuaFunctions[] = {
    {"CheatsEnabled", luaCheatsEnabled},
    {"ToggleFullScreen", luaToggleFullScreen},
    {"IsFullScreen", luaIsFullScreen},
    {"ToggleLetterbox", luaToggleLetterbox},
    {"ToggleMouseCursor", luaToggleMouseCursor},
    {"ToggleTutorials", luaToggleTutorials},
    {"ToggleSoundMute", luaToggleSoundMute},
    {"SetCurrentGameMode", luaSetCurrentGameMode},
    {"GetNumUsers", luaGetNumUsers},
    {"CreateNewUser", luaCreateNewUser},
    {"SetCurrentUser", luaSetCurrentUser},
    {"ChangeCurrentUserName", luaChangeCurrentUserName},
    {"DeleteUser", luaDeleteUser},
    {"IsNameInUse", luaIsNameInUse},
    {"QuitToMainMenu", luaQuitToMainMenu},
    {"GetPFGameModeName", luaGetPFGameModeName},
    {"IsVoiceOverActive", luaIsVoiceOverActive},
    {"SetLanguage", luaSetLanguage},
    {"GetLanguage", luaGetLanguage},
};

// A stored or asked-for language is only ever a table's own name: two or three letters a-z whose table
// ships. Checked before it is used, so a damaged store cannot point the game at another file.
bool isShippedLanguage(const str& language) {
    const std::string& code = language.std_str();
    // The length goes first: "e" and "engl" fail here, "en" goes on to the letter test.
    if (code.size() < 2 || code.size() > 3) return false;
    // Letters a-z only, which keeps out dots, slashes and capitals before the code is used to look
    // for a table.
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
    // LanguageOf has to answer with the very code it was asked for; any other answer counts as a
    // language that does not ship.
    return PG50::TStringTable::LanguageOf(code) == code;
}

// Null when there is no window script. It does not ask whether the window manager exists, so a
// caller that may run during shutdown checks that first, as UnregisterLuaFunctions does.
lua_State* interfaceLuaState() {
    PG50::TWindowScript* script = PG50::TWindowManager::GetInstance()->GetScript();
    return script ? script->GetState() : nullptr;
}

}  // namespace

// The old object is gone before the new one is built, so the two never hold the preferences or the
// Lua names together. While the constructor runs, instance is still null: code reached from there
// must not rely on GetInstance.
void TSettings::CreateInstance() {
    delete instance;
    instance = nullptr;
    Register(nullptr);
    instance = new TSettings();
    Register(instance);
}

// May be called with no instance, since deleting null does nothing.
void TSettings::DestroyInstance() {
    delete instance;
    instance = nullptr;
    Register(nullptr);
}

// Returns null, with an error line in the log for each such call, when there is no instance.
TSettings* TSettings::GetInstance() {
    if (!instance) writeLog("!E! Settings::GetInstance: is not instantinated yet!", LOG_ERROR);
    return instance;
}

TSettings::TSettings() {
    writeLog("--- TSettings Constructor ---", LOG_INFO);
    appInactive = false;
    // Makes the SetCurrentUser call below stop after the volumes; InitGameToSettings clears it.
    initialising = true;
    RegisterLuaFunctions();
    prefs = new TPrefsDB(true);
    gameMode = 0;
    // Selects the stored player again through the range checks of SetCurrentUser, which needs
    // prefs to be open already.
    SetCurrentUser(prefs->GetCurrentUser());
    // Not too late here: with initialising set, SetCurrentUser returns before UpdateCursor could
    // read this pointer.
    cursorWindow = nullptr;
}

TSettings::~TSettings() {
    writeLog("--- TSettings Destructor ---", LOG_INFO);
    // The closures hold a pointer to this object, so they go before anything they use is deleted.
    UnregisterLuaFunctions();
    if (cursorWindow && PG50::TWindowManager::Exists()) {
        // The manager deletes its overlays when it goes first; only a cursor it still holds is ours to delete.
        PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
        const auto& overlays = manager->GetOverlayWindows();
        if (std::find(overlays.begin(), overlays.end(), cursorWindow) != overlays.end()) {
            cursorWindow->setCursorSprite(PG50::TSpriteRef(), kCursorHotSpot);
            // Taken out of the manager's overlays before the delete, so that the manager is not
            // left with a pointer to a deleted window.
            manager->OrphanOverlayWindow(cursorWindow);
            delete cursorWindow;
        }
    }
    cursorWindow = nullptr;
    delete prefs;
    prefs = nullptr;
}

void TSettings::RegisterLuaFunctions() {
    lua_State* L = interfaceLuaState();
    if (!L) return;
    // `this` is both the object the functions work on and the owner named when they are
    // unregistered.
    for (const LuaFunction& f : kLuaFunctions) PG50::pfRegisterClosure(L, f.name, f.function, this);
}

void TSettings::UnregisterLuaFunctions() {
    // After the window manager is gone there is no state left that could call us.
    if (!PG50::TWindowManager::Exists()) return;
    lua_State* L = interfaceLuaState();
    if (!L) return;
    for (const LuaFunction& f : kLuaFunctions) PG50::pfUnregisterClosure(L, f.name, this);
}

// An empty language is valid and means the one of the environment; it is stored empty, which
// ApplyLanguage reads as no choice made. A refused language changes neither the store nor the
// loaded texts. The choice is shared by all players.
bool TSettings::SetLanguage(const str& language) {
    if (!language.empty() && !isShippedLanguage(language)) {
        writeLog("!W! Settings::SetLanguage: there is no language '" + language + "'", LOG_WARNING);
        return false;
    }
    prefs->SetString(kPrefLanguage, language, TPrefsDB::kSharedUser, true);
    PG50::TStringTable* strings = TPlatform::GetInstance()->GetStringTable();
    strings->Load(language.empty() ? PG50::TStringTable::LocaleFromEnvironment() : language.std_str());
    writeLog("Settings::SetLanguage: the texts are now in '" + str(strings->GetLanguage()) + "'", LOG_INFO);
    return true;
}

str TSettings::GetLanguage() const { return str(TPlatform::GetInstance()->GetStringTable()->GetLanguage()); }

// The stored value is checked again because the store can change outside SetLanguage. When it is
// empty or refused, the texts already loaded stay, and the store is left as it is.
void TSettings::ApplyLanguage() {
    const str stored = prefs->GetString(kPrefLanguage, "", TPrefsDB::kSharedUser);
    if (stored.empty()) return;
    if (!isShippedLanguage(stored)) {
        writeLog("!W! Settings::ApplyLanguage: the stored language '" + stored + "' does not ship; the "
                 "environment's is used", LOG_WARNING);
        return;
    }
    PG50::TStringTable* strings = TPlatform::GetInstance()->GetStringTable();
    // Spares a second load when the table is already in the stored language.
    if (strings->GetLanguage() != stored.std_str()) strings->Load(stored.std_str());
}

void TSettings::InitGameToSettings() {
    // From here on SetCurrentUser also sets the cursor.
    initialising = false;
    ApplyLanguage();
    // Only a stored 1 means on; without a stored value the game starts in full screen and without
    // letterbox.
    const bool full = prefs->GetInt(kPrefFullscreen, 1, TPrefsDB::kSharedUser) == 1;
    const bool box = prefs->GetInt(kPrefLetterbox, 0, TPrefsDB::kSharedUser) == 1;
    TPlatform::GetInstance()->SetDisplay(PG50::kDisplayWidth, PG50::kDisplayHeight, full, box, 0);
    // With no player yet, the constructor's SetCurrentUser has not touched the volumes, so they
    // are set here in that case too.
    ApplyVolumes();
    // A second call keeps the window it has instead of adding another overlay. The new window
    // draws nothing until UpdateCursor gives it a picture.
    if (!cursorWindow) {
        cursorWindow = new TCustomCursor();
        PG50::TWindowManager::GetInstance()->AdoptOverlayWindow(cursorWindow);
    }
}

// With three players, -1 becomes 0 and 3 is ignored. With none, 0 is ignored, while -1 reaches the
// store and leaves the volumes alone.
void TSettings::SetCurrentUser(int index) {
    const int n = GetNumUsers();
    if (index < 0 && n > 0) index = 0;
    if (index >= n) return;
    prefs->SetCurrentUser(index);
    if (index >= 0) ApplyVolumes();
    // The cursor pictures are not loaded yet when the game starts: going on would have
    // setCustom(true) refused and a 0 written over the player's own choice.
    if (initialising) return;
    // A stored 1 stands for the custom cursor drawn by the overlay window, any other value for the
    // platform's own.
    if (prefs->GetInt(kPrefHwMouseCursor, 1, TPrefsDB::kCurrentUser) != 1) {
        cursorSet.setCustom(false);
    } else if (!cursorSet.setCustom(true)) {
        // A picture is missing, so the preference is brought in line with the cursor the player
        // really gets.
        prefs->SetInt(kPrefHwMouseCursor, 0, TPrefsDB::kCurrentUser, true);
        writeLog("!E! Settings::SetCurrentUser: can't set custom mouse to true!", LOG_ERROR);
    }
    UpdateCursor();
}

// Reads the current player's values, so it has to run again whenever that player changes. Muting
// acts on the overall volume only, which leaves the three levels intact for when the sound comes
// back.
void TSettings::ApplyVolumes() {
    const int sound = prefs->GetInt(kPrefSoundLevel, kDefaultAudioLevel, TPrefsDB::kCurrentUser);
    const int music = prefs->GetInt(kPrefMusicLevel, kDefaultAudioLevel, TPrefsDB::kCurrentUser);
    const int voice = GetVoiceOverLevel();
    PG50::TSoundManager* sounds = PG50::TSoundManager::GetInstance();
    sounds->SetTypeVolume(PG50::kSoundEffect, LevelToGain(sound));
    sounds->SetTypeVolume(PG50::kSoundMusic, LevelToGain(music));
    sounds->SetTypeVolume(PG50::kSoundVoice, LevelToGain(voice));
    sounds->SetVolume(prefs->GetInt(kPrefSoundOff, 0, TPrefsDB::kCurrentUser) != 0 ? 0 : 1);
}

// Shows either the overlay or the platform's cursor, never both. It has to follow each change to
// cursorSet, since the window keeps the sprite it was last given. Before InitGameToSettings there
// is no window and nothing happens.
void TSettings::UpdateCursor() {
    if (!cursorWindow) return;
    if (cursorSet.isCustom()) {
        cursorWindow->setCursorSprite(cursorSet.currentSprite(), kCursorHotSpot);
        cursorWindow->enabled = true;
        TPlatform::GetInstance()->ShowCursor(false);
    } else {
        cursorWindow->enabled = false;
        TPlatform::GetInstance()->ShowCursor(true);
    }
}

void TSettings::SetCursorKind(int8_t kind) {
    // Kept even while the custom cursor is off, so that switching it on later shows the right
    // picture.
    cursorSet.kind = kind;
    UpdateCursor();
}

bool TSettings::IsCustomCursor() const { return cursorSet.isCustom(); }

// Stores what the display reports, not what was asked for. Main::pfEvent calls it when the display
// mode changes, so a switch made outside ToggleFullScreen is remembered too.
void TSettings::StoreFullscreenState() {
    prefs->SetInt(kPrefFullscreen, TPlatform::GetInstance()->IsFullscreen() ? 1 : 0, TPrefsDB::kSharedUser, true);
}

str TSettings::GetUserName(int index) const { return prefs->GetString(kPrefName, str(), index); }
str TSettings::GetCurrentUserName() const { return prefs->GetString(kPrefName, str(), TPrefsDB::kCurrentUser); }
int TSettings::GetCurrentUserIndex() const { return prefs->GetCurrentUser(); }
int TSettings::GetNumUsers() const { return prefs->GetNumUsers(); }

int TSettings::GetVoiceOverLevel() const {
    // Level 0 silences the voices without touching the stored level.
    if (!IsVoiceOverActive()) return 0;
    return prefs->GetInt(kPrefVoiceOverLevel, kDefaultAudioLevel, TPrefsDB::kCurrentUser);
}

bool TSettings::IsFullScreen() const { return TPlatform::GetInstance()->IsFullscreen(); }
bool TSettings::IsLetterbox() const { return TPlatform::GetInstance()->IsLetterbox(); }
bool TSettings::CheatsEnabled() const { return TPlatform::GetInstance()->IsEnabled(TPlatform::kCheatMode); }

bool TSettings::IsVoiceOverActive() const {
    // A missing entry counts as active; any value other than "1" turns voice-over off.
    return TPlatform::GetInstance()->GetConfig(kVoiceOverActive, "1") == "1";
}

// The display may refuse, so the state is read back after the request. The preference changes only
// on success, and false tells the caller that nothing was switched.
bool TSettings::ToggleFullScreen() {
    TPlatform* platform = TPlatform::GetInstance();
    const bool wanted = !platform->IsFullscreen();
    platform->SetFullscreen(wanted);
    const bool accepted = platform->IsFullscreen() == wanted;
    if (accepted) prefs->SetInt(kPrefFullscreen, wanted ? 1 : 0, TPrefsDB::kSharedUser, true);
    return accepted;
}

bool TSettings::ToggleLetterbox() {
    TPlatform* platform = TPlatform::GetInstance();
    const bool wanted = !platform->IsLetterbox();
    platform->SetLetterbox(wanted);
    const bool accepted = platform->IsLetterbox() == wanted;
    if (accepted) {
        prefs->SetInt(kPrefLetterbox, wanted ? 1 : 0, TPrefsDB::kSharedUser, true);
        // A full-screen display is built anew so that the new letterbox state takes effect.
        if (platform->IsFullscreen()) {
            // Only the display is cycled here; the stored full-screen preference is not written.
            platform->SetFullscreen(false);
            platform->SetFullscreen(true);
        }
    }
    return accepted;
}

void TSettings::ToggleMouseCursor() {
    cursorSet.setCustom(!cursorSet.isCustom());
    // setCustom refuses while a picture is missing, so the state is read back: a refused switch-on
    // stores 0, not the 1 that was wanted.
    prefs->SetInt(kPrefHwMouseCursor, cursorSet.isCustom() ? 1 : 0, TPrefsDB::kCurrentUser, true);
    UpdateCursor();
}

void TSettings::ToggleTutorials() {
    // This choice lives in the player's progress, not in the preferences; without progress data
    // the call does nothing.
    if (userData* progress = userData::GetInstance()) progress->setTutorialsEnabled(!progress->areTutorialsEnabled());
}

void TSettings::ToggleSoundMute() {
    // (old + 1) modulo 2, without a negative remainder for a damaged stored value.
    const int old = prefs->GetInt(kPrefSoundOff, 0, TPrefsDB::kCurrentUser);
    // 0 gives 1, 1 gives 0, and a damaged -2 gives 1, where (-2 + 1) % 2 would be -1.
    const int muted = old % 2 == 0 ? 1 : 0;
    PG50::TGameState* state = PG50::TGameState::GetInstance();
    state->SetState(PG50::TGameState::kMute, muted);
    prefs->SetInt(kPrefSoundOff, muted, TPrefsDB::kCurrentUser, true);
    // The volume follows the game state's answer rather than `muted`, so the new flag has to be
    // set there first.
    PG50::TSoundManager::GetInstance()->SetVolume(state->QueryMuteGame() ? 0 : 1);
}

void TSettings::SetCurrentGameMode(int mode) {
    // Any other mode is ignored and the current one stays.
    if (mode == 0 || mode == 1) gameMode = mode;
}

// Stores the outcome, not the wish. It does not refresh the cursor window: the caller follows it
// with UpdateCursor.
void TSettings::SwitchCustomCursorOn(const char* failureLine) {
    if (cursorSet.setCustom(true)) {
        prefs->SetInt(kPrefHwMouseCursor, 1, TPrefsDB::kCurrentUser, true);
    } else {
        prefs->SetInt(kPrefHwMouseCursor, 0, TPrefsDB::kCurrentUser, true);
        writeLog(failureLine, LOG_ERROR);
    }
}

void TSettings::CreateNewUser(const str& name) {
    // The count is also the first free index: with players 0 and 1, the new one becomes 2.
    const int n = GetNumUsers();
    // Storing the name comes first because a failure here must leave the current player and all
    // settings as they were.
    if (!prefs->SetString(kPrefName, name, n, true)) {
        writeLog("!E! Settings::CreateNewUser: the new player could not be stored", LOG_ERROR);
        return;
    }
    // The new player starts with the current player's audio settings.
    const int sound = prefs->GetInt(kPrefSoundLevel, kDefaultAudioLevel, TPrefsDB::kCurrentUser);
    const int music = prefs->GetInt(kPrefMusicLevel, kDefaultAudioLevel, TPrefsDB::kCurrentUser);
    const int voice = GetVoiceOverLevel();
    const int soundOff = prefs->GetInt(kPrefSoundOff, 0, TPrefsDB::kCurrentUser);
    // These copies come before SetCurrentUser(n): afterwards kCurrentUser means the new player,
    // and the volumes are applied from what is stored for n.
    prefs->SetInt(kPrefSoundLevel, sound, n, true);
    prefs->SetInt(kPrefMusicLevel, music, n, true);
    prefs->SetInt(kPrefVoiceOverLevel, voice, n, true);
    prefs->SetInt(kPrefSoundOff, soundOff, n, true);
    SetCurrentUser(n);
    // SetCurrentUser does not reset this shared counter, so a change of profile does it here and
    // in DeleteUser.
    allTimeSpent = 0;
    SwitchCustomCursorOn("!E! Settings::InitGameToSettings: can't set custom mouse to true!");
    UpdateCursor();
    if (userData* progress = userData::GetInstance()) {
        progress->initUserData();
        progress->saveUserData();
    }
}

void TSettings::ChangeCurrentUserName(const str& name) {
    // The name is stored as given; a caller that wants unique names asks IsNameInUse first.
    prefs->SetString(kPrefName, name, TPrefsDB::kCurrentUser, true);
}

void TSettings::DeleteUser(int index) {
    // A refused deletion must not move the player to another profile as if it had happened.
    if (!prefs->DeleteUser(index)) {
        writeLog(str::getFormatted("!E! Settings::DeleteUser: no player to delete at index %d", index), LOG_ERROR);
        return;
    }
    // The player before the deleted one takes over: deleting 2 selects 1. Deleting 0 selects the
    // last one left, counted after the deletion, so with two left that is 1. Deleting the only
    // player gives -1, which SetCurrentUser passes to the store.
    int next = index - 1;
    if (next < 0) next = GetNumUsers() - 1;
    allTimeSpent = 0;
    SetCurrentUser(next);
}

// Compares with each stored player, the current one included, so a player's own unchanged name is
// reported as in use.
bool TSettings::IsNameInUse(const str& name) const {
    const int n = GetNumUsers();
    for (int i = 0; i < n; ++i)
        if (GetUserName(i) == name) return true;
    return false;
}

// Closes modal windows from the top down until the top one has no parent or none is left. The top
// is fetched again each round because PopModal changes it.
void TSettings::QuitToMainMenu() {
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    for (PG50::TModalWindow* top = manager->GetTopModalWindow(); top && top->GetParent();
         top = manager->GetTopModalWindow()) {
        // A refused pop leaves the same window on top, and without the break the loop would never
        // end.
        if (!manager->PopModal(top->GetID())) break;
    }
}

// pfInit calls this before it runs the main script, so the Lua functions are registered by the
// time that script can call them.
void settingsStartup() {
    TSettings::CreateInstance();
    TSettings::GetInstance()->InitGameToSettings();
}

void cursorStartup() {
    // Switched off before the pictures are replaced, so that a cursor left on by an earlier start
    // does not count as on if loading now fails.
    cursorSet.setCustom(false);
    cursorSet.loadCursors();
    TSettings* settings = TSettings::GetInstance();
    if (!settings) return;
    // Unlike SetCurrentUser, a refusal here leaves the preference at 1, so the next start tries
    // the custom cursor again.
    if (settings->GetPrefs()->GetInt(kPrefHwMouseCursor, 1, TPrefsDB::kCurrentUser) == 1 && !cursorSet.setCustom(true))
        writeLog("!E! Settings::InitGameToSettings: can't set custom mouse to true!", LOG_ERROR);
    // Needed in either case: it hands the loaded picture to the overlay window or shows the
    // platform's cursor.
    settings->UpdateCursor();
}

}  // namespace veltrana
