// TGame: the end of the level's time (the time-ran-out dialog and the resource lock), and the tile count
// that decides when the level is complete.
#include "play/game.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

const PG50::TColor kLockedLabelColour(0, 0, 0, 0.8f);

}  // namespace

void TGame::lockResources() {
    writeLog("Game::lockResources: time ran out", LOG_INFO);
    PG50::TWindowManager::GetInstance()->DoLuaString(this, "setLockVisible( true )");
    for (pointLabel& label : pointLabels)
        if (label.text) label.text->SetColor(kLockedLabelColour);
    // Extra items on the board would turn into ordinary ones here; they come with the extra item controller.
}

void TGame::recountTiles() {
    const int32_t count = tileHitsLeft();
    if (remainingTiles < count) {
        writeLog(str::getFormatted("!E! Game::OnTaskAnimate: remTiles > remaining Tiles: %d, %d", count, remainingTiles),
                 LOG_ERROR);
        return;
    }
    // A power-up may have worn tiles down without going through hitTile.
    remainingTiles = count;
}

void TGame::handleTimeOut() {
    if (!globe.isTimeOver() || timeOver) return;
    if (boardAnimsActive() || simpleFadeInActive || simpleFadeOutActive) return;
    // A targeted power-up still waiting for its click is put away without taking its charge.
    if (weapons.active && Weapons::isTargeted(weaponWaitingForPosition.raw()))
        cancelAiming("Game::OnTaskAnimate: weapon cancelled, weapon: %d");
    if (weapons.active) return;
    PG50::TWindowManager::GetInstance()->DoLuaString(
        this, "DisplayDialog{\"scripts/ok.lua\", body =\"timeRanOutDescription\", title = \"timeRanOutTitle\"};");
    lockResources();
    timeOver = true;
}

}  // namespace veltrana
