// infoPage: the station pages and the paging through the open stations.
#include "worldmap/info_page.h"

#include "base/platform.h"
#include "base/stringtable.h"
#include "gfx/texture.h"
#include "progress/userdata.h"
#include "worldmap/worldmap.h"
#include "shell/child_text.h"
#include "shell/log.h"
#include "ui/image.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

// Shows one station at a time with its texts, pictures, landmark cost and level statistics, and
// pages through the open stations from two functions registered with Lua. The constructor saves
// the player's current station and the destructor puts it back; in between, that shared value
// serves as the page's cursor. Paging moves it together with shownStation, because some of the
// page is chosen by one and some by the other. Each step ends in refreshPage, which fills the
// widgets again.
constexpr int kFinishedStation = kStationCount;
constexpr uint32_t kAnimationMs = 16;
constexpr int kAnimationRepeat = 3;
constexpr const char* kLuaNext = "nextStationInfo";
constexpr const char* kLuaPrev = "prevStationInfo";

int luaNextStationInfo(lua_State* L) {
    PG50::TWindow::FromLua<infoPage>(L)->nextStationInfo();
    return 0;
}
int luaPrevStationInfo(lua_State* L) {
    PG50::TWindow::FromLua<infoPage>(L)->prevStationInfo();
    return 0;
}

str text(const str& key) { return PG50::TPlatform::GetInstance()->GetStringTable()->GetString(key); }

void runLua(const str& snippet) { PG50::TWindowManager::GetInstance()->GetScript()->DoLuaString(snippet, -1, 0); }

// The switch is a Lua function called by name, so the scripts must keep defining
// showStationCostRelatedStuff with one boolean argument.
void showCostRelatedStuff(bool on) {
    runLua(str::getFormatted("showStationCostRelatedStuff( %s )", on ? "true" : "false"));
}

}  // namespace

PG50::TWindow* infoPage::Create() { return new infoPage(); }

// The current station is saved before it is changed, since the destructor restores it from
// previousStation. Once the game is finished, the highest id equals kStationCount, which has no
// page of its own, so the current station is left as it was.
infoPage::infoPage() {
    writeLog("--- infoPage Constructor ---", LOG_INFO);
    if (userData* progress = userData::GetInstance()) {
        previousStation = progress->getCurrentStationId();
        // Until the game is finished the page opens on the station whose landmark is to be bought next.
        if (progress->getHighestStationId() != kFinishedStation)
            progress->setCurrentStation(progress->getHighestStationId());
    }
    RegisterLuaFunction(kLuaNext, luaNextStationInfo);
    RegisterLuaFunction(kLuaPrev, luaPrevStationInfo);
}

infoPage::~infoPage() {
    writeLog("--- infoPage Destructor ---", LOG_INFO);
    if (userData* progress = userData::GetInstance()) progress->setCurrentStation(previousStation);
    UnregisterLuaFunction(kLuaNext);
    UnregisterLuaFunction(kLuaPrev);
}

void infoPage::Init(PG50::TWindowStyle& style) {
    StartWindowAnimation(kAnimationMs, kAnimationRepeat);
    FindParentModal()->SetDefaultFocus(this);
    TWindow::Init(style);
}

// The first fill waits until here because it looks up child widgets by name, and they exist only
// after the children are built. shownStation takes over the station the constructor chose.
void infoPage::PostChildrenInit(PG50::TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    userData* progress = userData::GetInstance();
    if (!progress) return;
    shownStation = progress->getCurrentStationId();
    if (progress->getHighestStationId() == 0) {
        // Only the first station is open: there is nothing to page to.
        PG50::TWindow* root = layoutRoot();
        for (const char* name : {"NextStationInfoButton", "PrevStationInfoButton"})
            if (PG50::TWindow* button = root->GetChildWindow(name, -1)) button->SetFlags(button->GetFlags() & ~0x200u);
    }
    refreshPage();
}

void infoPage::Draw() {}

bool infoPage::OnTaskAnimate() {
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
    return true;
}

// Stepping back from station 0 wraps to the last open page. With highest 3, 0 becomes -1 and then
// 3; in a finished game the highest id is one past the last page, so kStationCount - 1 is used
// instead.
void infoPage::prevStationInfo() {
    userData* progress = userData::GetInstance();
    if (!progress) return;
    shownStation = static_cast<int8_t>(shownStation - 1);
    if (shownStation < 0) {
        const int highest = progress->getHighestStationId();
        shownStation = static_cast<int8_t>(highest == kFinishedStation ? kStationCount - 1 : highest);
    }
    progress->setCurrentStation(shownStation);
    refreshPage();
}

void infoPage::nextStationInfo() {
    userData* progress = userData::GetInstance();
    if (!progress) return;
    shownStation = static_cast<int8_t>(shownStation + 1);
    // With highest 3, stepping on from 3 gives 4 and wraps to 0. In a finished game the last step
    // reaches kFinishedStation, which is not above the highest id, so the second test is what
    // catches it.
    if (shownStation > progress->getHighestStationId() || shownStation == kFinishedStation) shownStation = 0;
    progress->setCurrentStation(shownStation);
    refreshPage();
}

PG50::TWindow* infoPage::layoutRoot() {
    // The page is built inside its layout's modal window; the layout's other widgets are found from there.
    return FindParentModal();
}

void infoPage::setPicture(const char* widget, const str& texture) {
    PG50::TWindow* window = GetChildWindow(widget, -1);
    // The class test is what makes the cast below valid; a widget that is absent or is not an
    // image is left alone.
    if (!window || !window->IsKindOf(PG50::TImage::ClassId)) return;
    static_cast<PG50::TImage*>(window)->SetTexture(PG50::TTexture::Get(texture), 1.0f);
}

void infoPage::refreshPage() {
    fillCostInfo();
    fillStatisticsData();
    const userData* progress = userData::GetInstance();
    if (progress && progress->isCurrentStationBought()) showCostRelatedStuff(false);
}

// The name and the bought state follow the player's current station, while the long text and
// pictures follow shownStation, so both must be set before this runs. The keys differ in padding:
// station 3 uses "StationName3infoPage" but "station03LongText".
void infoPage::fillStationInfo() {
    const userData* progress = userData::GetInstance();
    if (!progress) return;
    setChildText(this, "infoPage_stationName",
                 text(str::getFormatted("StationName%dinfoPage", progress->getCurrentStationId())));
    setChildText(this, "stationlongtext",
                 progress->isCurrentStationBought() ? text(str::getFormatted("station%.2dLongText", shownStation))
                                                    : text("stationBuyMeLongText"));
    setPicture("infoPage_stationPic", str::getFormatted("buildings/icons/building_icon_%.2d", shownStation));
    setPicture("infoPage_stationTextBackground",
               str::getFormatted("buildings/menu_backgrounds/menu_bcg_%.2d", shownStation));
}

// Fills the station's texts and pictures first, so they appear even when the cost is hidden. The
// cost widgets are switched on or off on every path, because paging may arrive from a station in
// the other state.
void infoPage::fillCostInfo() {
    fillStationInfo();
    const userData* progress = userData::GetInstance();
    if (!progress) return;
    if (progress->isCurrentStationBought()) {
        showCostRelatedStuff(false);
        return;
    }
    const worldMap* map = getWorldMap();
    if (!map) {
        // Without the map there is no cost to show; the page says the landmark waits, without numbers.
        showCostRelatedStuff(false);
        return;
    }
    showCostRelatedStuff(true);
    const stationCost cost = map->getStationCost(shownStation);
    // A double holds every int32_t exactly, so "%.0f" prints the amount unrounded and without
    // decimals: 1500 gives "1500".
    auto amount = [](int32_t n) { return str::getFormatted("%.0f", static_cast<double>(n)); };
    setChildText(this, "FoodCostNumber", amount(cost.food));
    setChildText(this, "MoneyCostNumber", amount(cost.money));
    setChildText(this, "StoneCostNumber", amount(cost.stone));
    setChildText(this, "WoodCostNumber", amount(cost.wood));
}

// maxLevel becomes the number of rows filled from records; the rows after it get placeholders. It
// is brought into 0 to kLevelsPerStation first, as both loops use it as a bound for record and
// widget indexes.
void infoPage::fillStatisticsData() {
    const userData* progress = userData::GetInstance();
    if (!progress) return;
    int maxLevel = progress->getCurrentHighestLevel();
    if (maxLevel > kLevelsPerStation) {
        // There are six level records; a larger number is taken as all six, never read past them.
        writeLog(str::getFormatted("!E! infoPage::fillStatisticsData: maxLevel too big: %d", maxLevel), LOG_ERROR);
        maxLevel = kLevelsPerStation;
    }
    if (maxLevel < 0) maxLevel = 0;
    // The highest level alone does not tell whether the last level has been played, so a nonzero
    // time in its record decides. With six levels and a value of 5, a time of 0 fills rows 0 to 4,
    // and any other time fills all six.
    if (maxLevel == kLevelsPerStation - 1 && progress->getCurrentLevelRecord(kLevelsPerStation - 1).stats.timeMs != 0)
        maxLevel = kLevelsPerStation;
    // These widgets are looked up from the layout's root and not from the page, unlike the cost
    // numbers.
    PG50::TWindow* root = layoutRoot();
    auto set = [root](const char* pattern, int i, const str& value) {
        setChildText(root, str::getFormatted(pattern, i).c_str(), value);
    };
    for (int i = 0; i < maxLevel; ++i) {
        const levelStats s = progress->getCurrentLevelRecord(static_cast<int8_t>(i)).stats;
        set("infoPage_TimePassedValue%d", i, worldMap::formatLevelTime(s.timeMs));
        set("infoPage_AllItemsValue%d", i, localNumber(s.allItems));
        set("infoPage_ItemsMatch3Value%d", i, localNumber(s.itemsMatch3));
        set("infoPage_ItemsMatch4Value%d", i, localNumber(s.itemsMatch4));
        set("infoPage_ItemsMatch5pValue%d", i, localNumber(s.itemsMatch5p));
        set("infoPage_LevelTriesValue%d", i, localNumber(s.levelTries));
    }
    const str emptyTime = text("infoBar_LevelTimeEmpty");
    const str zero = text("zeroNumber");
    // The remaining rows must be written too, or they would keep the numbers of the station shown
    // before.
    for (int i = maxLevel; i < kLevelsPerStation; ++i) {
        set("infoPage_TimePassedValue%d", i, emptyTime);
        for (const char* pattern : {"infoPage_AllItemsValue%d", "infoPage_ItemsMatch3Value%d",
                                    "infoPage_ItemsMatch4Value%d", "infoPage_ItemsMatch5pValue%d",
                                    "infoPage_LevelTriesValue%d"})
            set(pattern, i, zero);
    }
}

}  // namespace veltrana
