// TGame: the power-ups from the play window's side. Their charges, aiming and cancelling, the target click,
// and settling the board after a run. The power-ups themselves live in the power-up library.
#include "play/game.h"
#include "progress/userdata.h"
#include "shell/app_services.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

bool TGame::hasWeaponCharge(int w) {
    userData* progress = userData::GetInstance();
    return progress && w >= EARTHQUAKE && w <= FREEZETIME && progress->getWeaponCharges(WTYPE(w)) > 0;
}

bool TGame::takeWeaponCharge(WTYPE w) {
    userData* progress = userData::GetInstance();
    if (!progress || !progress->decWeaponCharge(w)) return false;
    // Only a charge really taken is noted, so a restart gives back exactly what was spent.
    bonus.weaponChargeDelta[w.raw()] -= 1;
    writeLog(str::getFormatted("Game::weaponButtonPushed: remaining charges for this weapon: %d",
                               progress->getWeaponCharges(w)),
             LOG_INFO);
    refreshWeaponButton(w.raw());
    return true;
}

void TGame::addEarnings(const resourceSet& prize) {
    run.earnings += prize;
    updatePointLabels();
}

void TGame::cancelAiming(const char* logLine) {
    writeLog(str::getFormatted(logLine, bonus.weaponWaitingForPosition.raw()), LOG_INFO);
    exitAllowed = true;
    weapons.cancelActiveWeapon();
    weapons.active = weapons.done = false;
    bonus.weaponWaitingForPosition = NO_WEAPON;
    setCursorKind(CURSOR_BOARD);
    showArmedButton(NO_WEAPON);
}

void TGame::showArmedButton(int w) {
    // Only the play screen's layout draws the ring; a bare play window has none to show.
    PG50::TWindowManager::GetInstance()->DoLuaString(
        this, str::getFormatted("if showWeaponArmed then showWeaponArmed( %d ) end", w));
}

void TGame::fireAt(boardPos cell) {
    const WTYPE w = bonus.weaponWaitingForPosition;
    if (!isValidWeaponTarget(w.raw(), cell) || !hasWeaponCharge(w.raw())) return;
    // The power-up strikes the cell that was clicked, whatever the mouse did before.
    weapons.updateMousePos(cell.col, cell.row);
    weapons.mouseClicked(true);
    if (!weapons.fired) return;
    takeWeaponCharge(w);
    bonus.weaponWaitingForPosition = NO_WEAPON;
    showArmedButton(NO_WEAPON);
    globe.setPaused(true);
    exitAllowed = false;
}

void TGame::finishWeaponRun() {
    dumpTables();
    exitAllowed = true;
    setCursorKind(CURSOR_BOARD);
    collectSweptExtraItems(weapons.extraItemPos);
    globe.setPaused(false);
    weapons.active = weapons.done = false;
    if (weapons.activeWeapon.get() != FREEZETIME) {
        recountTiles();
        settleBoard();
    }
    bonus.weaponWaitingForPosition = NO_WEAPON;
    if (!isBoardBusy()) updateHover();
}

void TGame::endWeaponForLevelEnd() {
    if (!weapons.active) return;
    writeLog(str::getFormatted("Game::OnTaskAnimate: level complete, weapon ended: %d", weapons.activeWeapon.raw()),
             LOG_INFO);
    weapons.stopActiveWeapon();
    weapons.active = weapons.done = false;
    bonus.weaponWaitingForPosition = NO_WEAPON;
    showArmedButton(NO_WEAPON);
    exitAllowed = true;
    setCursorKind(CURSOR_BOARD);
}

}  // namespace veltrana
