// worldMap: the hub between levels. It shows the world with one dot per station, the player's totals and
// the six levels of the station in progress, and after each level decides what comes next: the next level,
// the purchase of the station's landmark, or a replay of an earlier level to earn what is missing. It also
// unlocks power-ups on the way, publishes the shop's data to Lua, undoes an abandoned level and fades to
// the outro after the last landmark.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/clock.h"
#include "gfx/assetmap.h"
#include "progress/records.h"
#include "worldmap/worldmap_elements.h"
#include "progress/wtype.h"
#include "ui/window.h"

namespace PG50 {
class TImage;
}

namespace veltrana {

class userData;

// The global level (station * 6 + level) on whose arrival each power-up is unlocked, by WTYPE; the
// reshuffle card is the player's from the first start.
constexpr int weaponUnlockLevels[kWeaponTypeCount] = {0, 78, 18, 6, 54, 66, 30, 42, 0};
// Price in points of one charge of each power-up, by WTYPE (the reshuffle card is not sold).
constexpr int weaponPrices[kWeaponTypeCount] = {0, 14000, 4000, 2000, 10000, 12000, 6000, 8000, 0};

class worldMap : public PG50::TWindow {
public:
    static PG50::TWindow* Create();

    worldMap();
    ~worldMap() override;

    const char* GetTypeName() const override { return "worldMap"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&worldMap::Create) || PG50::TWindow::IsKindOf(id);
    }

    void PostChildrenInit(PG50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    // Left and Right page the stations and Enter plays, as their buttons do while they take input; Tab moves
    // the focus among the map's buttons.
    bool KeyHit(int kind, int key) override;

    // Fills the resource part (the five totals) and the station part (name, six levels and their times) of
    // the info bar.
    void refreshInfoBar(bool resources, bool station);
    // The landmark cost of station `index` (zeros when the map has no such station).
    stationCost getStationCost(int index) const;

    // The six Lua functions.
    void resetLevelInProgress();
    void stopMusic();
    void nextStation();
    void prevStation();
    void nextLevelButtonPressed();
    void nextStationDialogClosed() { unlockCheck = true; }

    // State, for the scripts' tests and the other windows of the map.
    bool isResultPending() const { return resultPending; }
    bool isFinishing() const { return finishing; }
    const mapElementsContainer* getElements() const { return elements.get(); }
    mapElementsContainer* getElements() { return elements.get(); }

    // "23:05" style best time of a level: minutes and seconds, the seconds rounded up.
    static PG50::str formatLevelTime(int32_t ms);
    // The states the shop shows for power-ups 1..7: 2 locked, 0 unlocked with a charge, 1 unlocked without.
    static std::array<int, 7> shopStates(const userData& progress);

private:
    void processLevelResult(userData& progress);
    void buyLandmarkOrReplay(userData& progress);
    void checkUnlocks(userData& progress);
    void publishShopData();
    void registerLuaFunctions();
    void unregisterLuaFunctions();
    // A snippet on the interface's Lua state; dialogs open with this window as their context.
    void runLua(const PG50::str& text);
    void runDialog(const PG50::str& text);
    void playSound(const char* name);
    void setText(const PG50::str& widget, const PG50::str& text);
    void fillStationPart(const userData& progress);
    PG50::TImage* blacknessImage();

    bool finishing = false;
    PG50::TAssetMap assets{true};
    bool infoBarDirty = true;
    PG50::TClockRef clock;
    uint32_t lastFrameTime = 0;
    bool viewMoving = true;   // the view moved at the last Draw (it starts on its way to the station)
    std::unique_ptr<mapElementsContainer> elements;
    bool resultPending = true;
    bool unlockCheck = true;
};

// The world map that was built last; while there is none: a level-2 line and null.
worldMap* getWorldMap();

}  // namespace veltrana
