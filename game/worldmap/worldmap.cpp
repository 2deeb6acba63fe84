// worldMap: building the map, drawing it, and the decisions it takes after each level.
#include "worldmap/worldmap.h"

#include <cstdlib>

#include "base/event.h"
#include "base/gamestate.h"
#include "base/platform.h"
#include "shell/menu_music.h"
#include "shell/app_services.h"
#include "worldmap/stations.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr int kFinishedStation = kStationCount;   // highestStationId once every landmark is bought
// Levels count from 0, so with six levels this is 5.
constexpr int kSixthLevel = kLevelsPerStation - 1;
// The final fade: "blackness" grows this much opaquer each animation step (about 143 steps).
constexpr float kBlacknessStep = 0.007f;
constexpr uint32_t kAnimationMs = 16;
constexpr float kFirstStepMs = 16.0f;   // the first step of a move after the map stood still
constexpr int kAnimationRepeat = 3;

constexpr const char* kStationBoughtSound = "audio/sfx/station_unlocked_dialog_snd.ogg";
constexpr const char* kStationNotBoughtSound = "audio/sfx/station_not_unlocked_dialog_snd.ogg";
constexpr const char* kWeaponUnlockedSound = "audio/sfx/weapon_unlocked_dialog_snd.ogg";

// Not an owning pointer: the constructor sets it and the destructor clears it, so it can be null
// at any call from outside.
worldMap* gWorldMap = nullptr;

}  // namespace

PG50::TWindow* worldMap::Create() { return new worldMap(); }

// Callers must test the result, as null is returned, with a log line, while there is no map.
worldMap* getWorldMap() {
    if (!gWorldMap) writeLog("!E! worldMap is not yet created!", LOG_ERROR);
    return gWorldMap;
}

// Builds everything the first Draw depends on. Without user data both station ids are 0, so only
// the first station gets the open dot.
worldMap::worldMap() {
    writeLog("--- worldMap Constructor ---", LOG_INFO);
    exitAllowed = true;
    if (appServices* app = appServices::GetInstance()) app->SetCursorKind(CURSOR_MENU);
    playMenuMusic();
    PG50::TGameState::GetInstance()->SetState("++PlayedVeltrana", 0);

    userData* progress = userData::GetInstance();
    const int highest = progress ? progress->getHighestStationId() : 0;
    const int current = progress ? progress->getCurrentStationId() : 0;
    // Must stand before loadStations, which asks this asset map for its pictures by name.
    assets.SetAutoLoad(true);
    // A failure is only logged and the window lives on, which is why the other methods test
    // elements before using it.
    if (!loadStations(stationsFile::kFileName, assets, highest, current, elements))
        writeLog("!E! worldMap::worldMap: Asset Loading Failed!", LOG_ERROR);

    registerLuaFunctions();
    clock = PG50::TClock::Create();
    lastFrameTime = clock->GetTime();
    // Set last, so that getWorldMap hands out the map only once its elements, Lua functions and
    // clock are in place.
    gWorldMap = this;
}

// The Lua functions go first, so that no script can call into a window that is being taken apart.
worldMap::~worldMap() {
    writeLog("--- worldMap Destructor ---", LOG_INFO);
    unregisterLuaFunctions();
    // The elements hold pictures taken from the asset map, so they are released before it is
    // cleared.
    elements.reset();
    assets.Clear();
    // If another map was created before this one went away, the pointer already belongs to that
    // one and must stay.
    if (gWorldMap == this) gWorldMap = nullptr;
}

void worldMap::runLua(const str& text) {
    PG50::TWindowManager::GetInstance()->GetScript()->DoLuaString(text, -1, 0);
}

// Unlike runLua, which hands text straight to the script, this passes the map window along with
// it; the DoModal calls go this way.
void worldMap::runDialog(const str& text) { PG50::TWindowManager::GetInstance()->DoLuaString(this, text); }

// A sound that cannot be found is skipped without a log line.
void worldMap::playSound(const char* name) {
    if (PG50::TSoundRef sound = assets.GetSound(name)) sound->Play(false, 0);
}

// Tells the scripts the state of the game once the child windows exist. Without user data the game
// counts as neither in progress nor finished.
void worldMap::PostChildrenInit(PG50::TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    userData* progress = userData::GetInstance();
    const bool inProgress = progress && progress->isLevelStarted();
    const bool finished = progress && progress->getHighestStationId() == kFinishedStation;
    runLua(inProgress ? "setPlayButton( true )" : "setPlayButton( false )");
    runLua(inProgress ? "gLevelInProgress = true;" : "gLevelInProgress = false;");
    runLua(finished ? "gGameFinished = true;" : "gGameFinished = false;");
    // Stays false until the level result has been dealt with in processLevelResult, which sets it
    // to true.
    runLua("gWorldMapInitDone = false;");
    StartWindowAnimation(kAnimationMs, kAnimationRepeat);
    FindParentModal()->SetDefaultFocus(this);
}

// The keys work by clicking the matching button, so a key does just what the button does. If the
// button is absent or takes no input at the moment, the key goes on to the base window.
bool worldMap::KeyHit(int kind, int key) {
    const char* button = nullptr;
    if (kind == kKeyOther) {
        if (key == PG50::TEvent::kLeft) button = "prevStation";
        else if (key == PG50::TEvent::kRight) button = "nextStation";
        else if (key == PG50::TEvent::kEnter) button = "play";
    }
    PG50::TWindow* target = button ? GetChildWindow(button) : nullptr;
    // The kind is checked here because the cast below does not check it.
    if (!target || !target->TakesInput() || !target->IsKindOf(PG50::TButton::ClassId)) return TWindow::KeyHit(kind, key);
    static_cast<PG50::TButton*>(target)->Click();
    return true;
}

stationCost worldMap::getStationCost(int index) const {
    if (!elements) return stationCost();
    return elements->getStationCost(index);
}

// The order matters: the level result is handled first, as it can turn on both the unlock check
// and the info bar refresh, and both then happen in this same draw. The map elements come last and
// so show the station the result led to.
void worldMap::Draw() {
    showPendingMessages();
    TWindow::Draw();
    userData* progress = userData::GetInstance();
    if (progress) {
        if (resultPending) processLevelResult(*progress);
        if (unlockCheck) checkUnlocks(*progress);
    }
    if (infoBarDirty) {
        refreshInfoBar(true, true);
        infoBarDirty = false;
    }
    const uint32_t now = clock->GetTime();
    if (elements) {
        // After the map stood still, a move starts with one frame's step, not with the time since the
        // last picture (which may be minutes ago).
        float elapsed = static_cast<float>(now - lastFrameTime);
        // Here viewMoving still holds the answer of the previous frame. After 5000 ms at rest the
        // first step is 16 ms; during a move a frame of 40 ms counts in full.
        if (!viewMoving) elapsed = std::min(elapsed, kFirstStepMs);
        viewMoving = elements->updateView(elapsed);
        elements->draw();
        // While the view moves, every frame shows the next step of it.
        if (viewMoving) PG50::TWindowManager::GetInstance()->InvalidateScreen();
    }
    lastFrameTime = now;
}

// Decides what follows a finished level: buying the landmark or a replay when the highest
// station's sixth level is done, otherwise the next level. Records that do not fit together are
// logged and left unchanged.
void worldMap::processLevelResult(userData& progress) {
    // Cleared before the work, so one result is handled once even though Draw runs again and
    // again.
    resultPending = false;
    unlockCheck = true;
    const bool gameFinished = progress.getHighestStationId() == kFinishedStation;
    runLua(gameFinished ? "enablePrevNextStationButtons( true )" : "enablePrevNextStationButtons( false )");
    if (!progress.isLevelStarted() && progress.isLevelFinished() && !gameFinished) {
        const int highest = progress.getHighestStationId();
        const int station = progress.getCurrentStationId();
        const int level = progress.getCurrentLevel();
        const int highestLevel = progress.getCurrentHighestLevel();
        // Nothing played can lie beyond the highest station or level reached, so such records are
        // only reported.
        if (highest < station || highestLevel < level) {
            writeLog(str::getFormatted("!E! worldMap::Draw: unhandled values. Station: %d Level: %d", station, level),
                     LOG_ERROR);
        } else if (progress.getStationHighestLevel(static_cast<int8_t>(highest)) == kSixthLevel) {
            // The test looks at the highest station, not at the one just played. A player who was
            // short of resources therefore gets another try at the landmark after each replayed
            // level.
            buyLandmarkOrReplay(progress);
        } else if (highest == station && highestLevel == level) {
            // The newest level was just finished: after level 2 comes level 3. The sixth level was
            // caught by the branch above, so the sum stays within the station.
            writeLog("worldMap::Draw: just moving to the next level.", LOG_INFO);
            progress.setNextLevel(static_cast<int8_t>(station), static_cast<int8_t>(highestLevel + 1));
            progress.saveUserData();
        } else {
            writeLog(str::getFormatted("!E! worldMap::Draw: straightforward going but current station/level is wrong.\n"
                                       " Current Station: %d \n Highest Station: %d \n Current Highest Level: %d \n"
                                       " Current level: %d",
                                       station, highest, highestLevel, level),
                     LOG_ERROR);
        }
    }
    // Stands after the decisions, so the shop is given the figures left by a purchase.
    publishShopData();
    // After the last landmark the flag stays false, because the fade to the outro is about to take
    // over.
    if (!finishing) runLua("gWorldMapInitDone = true;");
    infoBarDirty = true;
}

// Tries to pay for the landmark of the highest station. If that works the game moves on; if not, a
// random level is set up so that the player can earn more. Both ways store the progress and open
// the same dialog, whose texts are set through Lua globals beforehand.
void worldMap::buyLandmarkOrReplay(userData& progress) {
    const int station = progress.getHighestStationId();
    writeLog(str::getFormatted("worldMap::Draw: last level finished in station: %d", station), LOG_INFO);
    const stationCost cost = getStationCost(station);
    // The number is padded to two digits: station 3 gives building_icon_03.
    runLua(str::getFormatted("gNextStationImage = \"%s\"",
                             str::getFormatted("buildings/icons/building_icon_%.2d", station).c_str()));
    runLua(str::getFormatted("gNextBuildingName = \"BuildingName%d\"", station));
    // Filled by isStationAffordable; a negative entry is the amount missing of that resource.
    std::array<int32_t, 4> remainder{};
    if (progress.isStationAffordable(cost.money, cost.food, cost.stone, cost.wood, true, remainder)) {
        writeLog(str::getFormatted("worldMap::Draw: Station bought, station: %d", station), LOG_INFO);
        progress.setCurrentStation(static_cast<int8_t>(station));
        // The level passed is 6, one past the last. The variable station keeps the value from
        // before the purchase, so the highest station is asked for again in the lines below.
        progress.setNextLevel(static_cast<int8_t>(station), static_cast<int8_t>(kLevelsPerStation));
        // The map elements keep a highest station of their own, which has to be raised before
        // nextStation moves on.
        if (elements) elements->setHighestStationId(progress.getHighestStationId());
        nextStation();
        progress.saveUserData();
        runLua("gNextStationDescription = \"nextStation_BuildingBuiltText\"");
        if (progress.getHighestStationId() == kFinishedStation) {
            runLua("enablePrevNextStationButtons( true )");
            runLua("gGameFinished = true;");
            // From here on OnTaskAnimate runs the fade. The black picture is made visible but
            // fully transparent, so the dialog can still be read.
            finishing = true;
            if (PG50::TImage* blackness = blacknessImage()) {
                blackness->SetVisible(true);
                blackness->SetAlpha(0);
            }
            writeLog("worldMap::Draw: Game Finished! Outro should start soon", LOG_INFO);
        }
        playSound(kStationBoughtSound);
    } else {
        writeLog(str::getFormatted("worldMap::Draw: not enough money, station: %d, shuffle a previous level.", station),
                 LOG_INFO);
        const int current = progress.getCurrentStationId();
        const int currentLevel = progress.getCurrentLevel();
        PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
        int s = 0, l = 0;
        // Draws again until the pick differs from the level just played. This ends even at station
        // 0, where the station is always 0, because the level can still differ.
        do {
            s = platform->RandRange(0, station);
            l = platform->RandRange(0, kSixthLevel);
        } while (s == current && l == currentLevel);
        progress.setNextLevel(static_cast<int8_t>(s), static_cast<int8_t>(l));
        progress.saveUserData();
        runLua("gNextStationDescription = \"nextStation_DontHaveMoneyText\"");
        // The remainder comes in the order money, food, stone, wood; only what is short is published.
        if (remainder[1] < 0) runLua(str::getFormatted("gFoodNbr = %d", std::abs(remainder[1])));
        // The sign is dropped for display: a remainder of -120 is published as 120.
        if (remainder[0] < 0) runLua(str::getFormatted("gMoneyNbr = %d", std::abs(remainder[0])));
        if (remainder[2] < 0) runLua(str::getFormatted("gStoneNbr = %d", std::abs(remainder[2])));
        if (remainder[3] < 0) runLua(str::getFormatted("gWoodNbr = %d", std::abs(remainder[3])));
        playSound(kStationNotBoughtSound);
    }
    // processLevelResult turned this on just before. Clearing it keeps the weapon dialog from
    // opening in the same draw as the dialog below.
    unlockCheck = false;
    runDialog("DoModal(\"scripts/next_station_dialog.lua\");");
}

// Unlocks each power-up tied to the level now current, and gives its first charge.
void worldMap::checkUnlocks(userData& progress) {
    unlockCheck = false;
    if (progress.getHighestStationId() == kFinishedStation) return;
    // Within a draw this runs after processLevelResult, so station and level are those that
    // setNextLevel left behind.
    const int global = globalLevelIndex(progress.getCurrentStationId(), progress.getCurrentLevel());
    for (int w = EARTHQUAKE; w <= RESHUFFLE; ++w) {
        const WTYPE weapon(w);
        // The second test keeps a replayed level from unlocking the same power-up again. The loop
        // does not stop at a match, so two power-ups tied to one level are both unlocked.
        if (weaponUnlockLevels[w] != global || progress.isWeaponUnlocked(weapon)) continue;
        progress.unlockWeapon(weapon);
        playSound(kWeaponUnlockedSound);
        runLua(str::getFormatted("gWeaponUnlockedDescription = \"weaponUnlockedDescription0%d\"", w));
        runLua(str::getFormatted("gWeaponUnlockedIcon = \"pics/weapons/weapon_icons/w%d_icon\"", w));
        runDialog("DoModal(\"scripts/weapon_unlocked.lua\");");
        // The free charge is given only at a count of 0; charges that are already there are logged
        // and kept.
        const int charges = progress.getWeaponCharges(weapon);
        if (charges != 0) {
            writeLog(str::getFormatted("!E! worldMap::Draw: Weapon just unlocked but already had charges according to "
                                       "UserData. Weapon num: %d, Charges num: %d",
                                       w, charges),
                     LOG_ERROR);
        } else {
            progress.addWeaponCharge(weapon);
            writeLog(str::getFormatted("worldMap::Draw: Weapon just unlocked. Weapon num: %d, Charges num: %d", w,
                                       progress.getWeaponCharges(weapon)),
                     LOG_INFO);
        }
        // Saved after the charge is added, so the unlock and its charge are stored together.
        progress.saveWeaponRelatedInfo();
    }
}

// Returns null both when there is no such child and when it is not an image, so callers need a
// single test.
PG50::TImage* worldMap::blacknessImage() {
    PG50::TWindow* window = GetChildWindow("blackness", -1);
    if (!window || !window->IsKindOf(PG50::TImage::ClassId)) return nullptr;
    return static_cast<PG50::TImage*>(window);
}

bool worldMap::OnTaskAnimate() {
    if (userData* progress = userData::GetInstance()) {
        // This is asked on every animation step; keeping the dialog to one showing is left to the
        // called method.
        if (progress->getCurrentStationId() == 0) progress->showOneTimeDialogOnce(ONETIME_NAMES(12));
        if (!finishing && progress->getHighestStationId() == kFinishedStation)
            progress->showOneTimeDialogOnce(ONETIME_NAMES(16));
    }
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    // The fade waits for the script to report that the dialog about the last landmark has been
    // closed.
    if (finishing && manager->GetScript()->GetGlobalNumber("gNextStationDialogClosed") == 1) {
        PG50::TImage* blackness = blacknessImage();
        // Without the picture there is nothing to fade, so the outro starts at once. Clearing
        // finishing first makes sure that swapToOutro is run only once.
        if (!blackness) {
            writeLog("!E! worldMap::OnTaskAnimate: blackness not found!!", LOG_ERROR);
            finishing = false;
            runLua("swapToOutro( )");
        } else {
            blackness->SetVisible(true);
            // Alpha grows from 0 by 0.007 a step and passes 1 after about 143 steps (143 x 0.007 =
            // 1.001); the step after that starts the outro.
            if (blackness->GetAlpha() >= 1) {
                writeLog("worldMap::OnTaskAnimate: next Station Dialog Closed", LOG_INFO);
                finishing = false;
                runLua("swapToOutro( )");
            } else {
                blackness->SetAlpha(blackness->GetAlpha() + kBlacknessStep);
            }
        }
    }
    // Only the fade to the outro moves by itself here; everything else on the map asks for its own frame
    // (input, the view's move, dialogs opening and closing), so a map left alone is not drawn again.
    if (finishing) manager->InvalidateScreen();
    return true;
}

}  // namespace veltrana
