// levelChooserMenu: the station's six best times, and the choice of the level to replay.
#include "worldmap/level_chooser.h"

#include "base/platform.h"
#include "base/stringtable.h"
#include "progress/userdata.h"
#include "worldmap/worldmap.h"
#include "script/luabind.h"
#include "shell/child_text.h"
#include "shell/log.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

constexpr const char* kLuaLevelChoosen = "levelChoosen";
// A number that no level has: what a call without a usable number is taken as.
constexpr int kNoLevel = -1;

int luaLevelChoosen(lua_State* L) {
    PG50::TWindow::FromLua<levelChooserMenu>(L)->levelChoosen(PG50::pfArgInt(L, 1, kNoLevel));
    return 0;
}

}  // namespace

PG50::TWindow* levelChooserMenu::Create() { return new levelChooserMenu(); }

levelChooserMenu::levelChooserMenu() {
    writeLog("--- levelChooserMenu Constructor ---", LOG_INFO);
    RegisterLuaFunction(kLuaLevelChoosen, luaLevelChoosen);
}

levelChooserMenu::~levelChooserMenu() {
    writeLog("--- levelChooserMenu Destructor ---", LOG_INFO);
    UnregisterLuaFunction(kLuaLevelChoosen);
}

void levelChooserMenu::PostChildrenInit(PG50::TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    const userData* progress = userData::GetInstance();
    if (!progress) return;
    PG50::TStringTable* strings = PG50::TPlatform::GetInstance()->GetStringTable();
    const str name = strings->GetString(str::getFormatted("StationName%d", progress->getCurrentStationId()));
    setChildText(this, "stationName", str::getFormatted("<u>%s<\\u>", name.c_str()));
    for (int i = 0; i < kLevelsPerStation; ++i) {
        const int32_t best = progress->getCurrentLevelRecord(static_cast<int8_t>(i)).stats.timeMs;
        setChildText(this, str::getFormatted("bestTimeValue%d", i + 1).c_str(), worldMap::formatLevelTime(best));
    }
}

void levelChooserMenu::levelChoosen(int level) {
    // The whole number is checked, so a large one cannot wrap round onto a level.
    if (level < 0 || level >= kLevelsPerStation) {
        writeLog(str::getFormatted("!E! levelChooserMenu::levelChoosen: received level number is not OK: %d", level),
                 LOG_ERROR);
        return;
    }
    userData* progress = userData::GetInstance();
    if (!progress) return;
    progress->setNextLevel(progress->getCurrentStationId(), static_cast<int8_t>(level));
}

}  // namespace veltrana
