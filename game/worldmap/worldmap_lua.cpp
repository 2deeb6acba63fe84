// worldMap's side of its scripts: the six Lua functions, the shop's data and the reset of an abandoned level.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "shell/menu_music.h"
#include "progress/userdata.h"
#include "worldmap/worldmap.h"
#include "shell/log.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

// Connects the map window to its Lua scripts in both directions. Small C functions find the window
// from the Lua state and call the matching method, while publishShopData and
// nextLevelButtonPressed write Lua globals through runLua. The button methods, apart from
// stopMusic, do nothing of substance while resultPending is set, so a script cannot change the
// progress before the level's result has been handled. Changes to the progress go through the
// shared userData instance.
constexpr int kFinishedStation = kStationCount;
constexpr float kMusicFadeSeconds = 0.5f;

worldMap* self(lua_State* L) { return PG50::TWindow::FromLua<worldMap>(L); }

// Returns 0 like the other five wrappers: the number of Lua results, so the script gets no value
// back.
int luaResetLevelInProgress(lua_State* L) {
    self(L)->resetLevelInProgress();
    return 0;
}
int luaStopMusic(lua_State* L) {
    self(L)->stopMusic();
    return 0;
}
int luaNextStation(lua_State* L) {
    self(L)->nextStation();
    return 0;
}
int luaPrevStation(lua_State* L) {
    self(L)->prevStation();
    return 0;
}
int luaNextLevelButtonPressed(lua_State* L) {
    self(L)->nextLevelButtonPressed();
    return 0;
}
int luaNextStationDialogClosed(lua_State* L) {
    self(L)->nextStationDialogClosed();
    return 0;
}

struct LuaFunction {
    const char* name;
    lua_CFunction function;
};
// Registering and unregistering both walk this table, so a function added here is covered by both.
constexpr LuaFunction kLuaFunctions[] = {
    {"resetLevelInProgress", luaResetLevelInProgress},
    {"stopMusic", luaStopMusic},
    {"nextStation", luaNextStation},
    {"prevStation", luaPrevStation},
    {"nextLevelButtonPressed", luaNextLevelButtonPressed},
    {"nextStationDialogClosed", luaNextStationDialogClosed},
};

}  // namespace

void worldMap::registerLuaFunctions() {
    for (const LuaFunction& f : kLuaFunctions) RegisterLuaFunction(f.name, f.function);
}

void worldMap::unregisterLuaFunctions() {
    for (const LuaFunction& f : kLuaFunctions) UnregisterLuaFunction(f.name);
}

std::array<int, 7> worldMap::shopStates(const userData& progress) {
    std::array<int, 7> states{};
    for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) {
        const WTYPE weapon(w);
        // Locked is tested first, so charges held for a locked power-up do not show. An unlocked
        // one with 3 charges gives 0, with none 1.
        if (!progress.isWeaponUnlocked(weapon))
            states[w - 1] = 2;
        else
            states[w - 1] = progress.getWeaponCharges(weapon) > 0 ? 0 : 1;
    }
    return states;
}

void worldMap::publishShopData() {
    userData* progress = userData::GetInstance();
    if (!progress) return;
    const std::array<int, 7> s = shopStates(*progress);
    // Lua tables count from 1, so entry w belongs to power-up w although s starts at 0.
    runLua(str::getFormatted("gWUnlockArray = { %d, %d, %d, %d, %d, %d, %d };", s[0], s[1], s[2], s[3], s[4], s[5],
                             s[6]));
    // Entries 1 to 7 keep the order of the states above, so gWCostArray[1] is 14000; the unsold
    // entries 0 and 8 are left out.
    const int* p = weaponPrices;
    runLua(str::getFormatted("gWCostArray = { %d, %d, %d, %d, %d, %d, %d };", p[1], p[2], p[3], p[4], p[5], p[6],
                             p[7]));
    runLua(str::getFormatted("gUserWeaponPoints = %d;", progress->getPoints()));
}

void worldMap::resetLevelInProgress() {
    if (resultPending) {
        writeLog("worldMap::resetLevelInProgress: pressed too early", LOG_INFO);
        return;
    }
    writeLog("worldMap::resetLevelInProgress: reset level in progress", LOG_INFO);
    userData* progress = userData::GetInstance();
    if (!progress) return;
    // A level left without a usable stored game changes no charge.
    std::array<int8_t, kWeaponTypeCount> deltas{};
    // The deltas are undone one charge at a time: +2 takes two charges away, -1 gives one back.
    progress->readSnapshotChargeDeltas(deltas);
    for (int w = 0; w < kWeaponTypeCount; ++w) {
        const int d = deltas[w];
        const WTYPE weapon(w);
        for (int i = 0; i < std::abs(d); ++i) {
            if (d > 0)
                progress->decWeaponCharge(weapon);
            else
                progress->addWeaponCharge(weapon);
        }
    }
    // Published only after the charges are restored, since the states depend on them; the save
    // comes last so that it holds both the charges and the cleared level mark.
    publishShopData();
    progress->setLevelStarted(false);
    progress->saveUserData();
}

void worldMap::stopMusic() {
    writeLog("worldMap::stopMusic: start", LOG_INFO);
    MenuMusic& music = menuMusic();
    // A running tune fades out over half a second. The reference is dropped in either case, and
    // the progress is saved even when nothing was playing.
    if (music.instance && !music.instance->IsDonePlaying()) music.instance->Kill(kMusicFadeSeconds);
    music.instance.reset();
    if (userData* progress = userData::GetInstance()) progress->saveUserData();
}

void worldMap::nextStation() {
    if (resultPending) return;
    // The selection goes first because it sets the player's current station, which refreshInfoBar
    // reads. Until the game is finished the bar still shows the station in progress.
    if (elements) elements->selectNext();
    refreshInfoBar(false, true);
}

void worldMap::prevStation() {
    if (resultPending) return;
    if (elements) elements->selectPrev();
    refreshInfoBar(false, true);
}

void worldMap::nextLevelButtonPressed() {
    if (resultPending) {
        writeLog("worldMap::nextLevelButtonPressed: PLAY pressed too early!", LOG_INFO);
        return;
    }
    writeLog("worldMap::nextLevelButtonPressed: PLAY button pressed", LOG_INFO);
    userData* progress = userData::GetInstance();
    if (progress && progress->getHighestStationId() == kFinishedStation) {
        // Hands the script the first global level of the chosen station, for example 3 * 6 = 18.
        // Before the game is finished, the press is only logged here.
        runLua(str::getFormatted("gLvlNumber = %d;", progress->getCurrentStationId() * kLevelsPerStation));
        writeLog("worldMap::nextLevelButtonPressed: showing level chooser window", LOG_INFO);
    }
}

}  // namespace veltrana
