// TGame: the player's hands. The hover highlight, selecting an item and swapping it by a second click or
// by a drag, the power-up buttons and their states, the cancel gesture of a power-up being aimed, and the
// keys (Escape pauses, 'l' writes the debug dump while logging is on).
#include <cstdlib>

#include "base/event.h"
#include "base/platform.h"
#include "play/game.h"
#include "shell/app_services.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr char kDebugDumpKey = 'l';

bool isTargetedWeapon(int w) { return Weapons::isTargeted(w); }

bool adjacent(boardPos a, boardPos b) {
    return (std::abs(a.col - b.col) == 1 && a.row == b.row) || (std::abs(a.row - b.row) == 1 && a.col == b.col);
}

}  // namespace

int8_t TGame::runningWeaponCursor() const {
    // Freeze time leaves the board to the player: the cursor stays the board's.
    return weapons.activeWeapon.get() == FREEZETIME ? CURSOR_BOARD : CURSOR_WEAPON;
}

void TGame::setCursorKind(int8_t kind) {
    if (appServices* app = appServices::GetInstance()) app->SetCursorKind(kind);
}

bool TGame::isBoardBusy() const {
    // A running freeze time leaves the board open to play. A run that has ended is not over until the
    // next step has settled the board after it.
    return (weapons.active && bonus.weaponWaitingForPosition.get() != FREEZETIME) || weapons.done || anim.swapData.active || anim.fadeOutActive || anim.fallActive || anim.fadeInActive || anim.simpleFadeInActive || anim.simpleFadeOutActive;
}


void TGame::updateHover() {
    if (input.hoverCell == input.mouseCell) return;
    if (tileHoldsItems(input.hoverCell.col, input.hoverCell.row)) resetTileLook(input.hoverCell);
    input.hoverCell = input.mouseCell;
    if (!tileHoldsItems(input.hoverCell.col, input.hoverCell.row)) return;
    boardCell& cell = board[input.hoverCell.col][input.hoverCell.row];
    if (cell.item.flag.get() == IF_LOCKED || !cell.tile.sprite) return;
    highlightTile(input.hoverCell.col, input.hoverCell.row);
}

void TGame::setSelectionLook(boardPos cell, bool selected) {
    if (!isTableCell(cell.col, cell.row)) return;
    itemData& item = board[cell.col][cell.row].item;
    if (!item.sprite) return;
    if (item.type.get() == IT_EXTRA) {
        item.sprite->SetTexture(selected ? extraItems.itemImageHigh : extraItems.itemImageNormal);
        return;
    }
    const int index = item.type.raw() - 1;
    if (index < 0 || index >= static_cast<int>(itemStyles.size())) return;
    const itemStyle& style = itemStyles[index];
    item.sprite->SetTexture(selected ? style.itemImageHigh : style.itemImageNormal);
}

bool TGame::OnMouseMove(const PG50::TVec2& point) {
    input.mouseCell = cellAtPoint(point.x, point.y);
    const int waiting = bonus.weaponWaitingForPosition.raw();
    if (isTargetedWeapon(waiting)) {
        if (weapons.active) weapons.updateMousePos(input.mouseCell.col, input.mouseCell.row);
    } else if (waiting != NO_WEAPON && waiting != FREEZETIME) {
        writeLog(str::getFormatted("!E! Game::OnMouseMove: Unhandled weapon number: %d", waiting), LOG_ERROR);
    }
    if (!isBoardBusy() && !run.gameEnded) updateHover();
    return true;
}

bool TGame::OnMouseDown(const PG50::TVec2& point) {
    if (isBoardBusy() || run.gameEnded) return true;
    const boardPos c = cellAtPoint(point.x, point.y);
    if (canMoveItem(input.selectedCell.col, input.selectedCell.row)) {
        setSelectionLook(input.selectedCell, false);
        if (!canMoveItem(c.col, c.row)) {
            input.selectedCell = kUnsetCell;
        } else if (adjacent(c, input.selectedCell)) {
            resetTileLook(input.hoverCell);
            startSwap(c, input.selectedCell);
            input.selectedCell = kUnsetCell;
        } else if (c == input.selectedCell) {
            input.selectedCell = kUnsetCell;
        } else {
            input.selectedCell = c;
            setSelectionLook(c, true);
        }
        return true;
    }
    if (canMoveItem(c.col, c.row)) {
        input.selectedCell = c;
        setSelectionLook(c, true);
    }
    return true;
}

bool TGame::isValidWeaponTarget(int w, boardPos c) {
    switch (w) {
        case EARTHQUAKE:
            // Any cell of the 3 x 3 block will do, so an empty cell next to the playfield still aims it.
            for (int dc = -TEarthquake::kReach; dc <= TEarthquake::kReach; ++dc)
                for (int dr = -TEarthquake::kReach; dr <= TEarthquake::kReach; ++dr)
                    if (hasPlayfieldTile(c.col + dc, c.row + dr)) return true;
            return false;
        case LIGHTNING:
        case TSUNAMI:
        case LANDSLIDE:
            return hasPlayfieldTile(c.col, c.row);
        default:
            logUnknownTargetedWeapon(w);
            return false;
    }
}

void TGame::logUnknownTargetedWeapon(int w) {
    writeLog(str::getFormatted("!E! Game::OnMouseUp: Unhandled weapon number: %d", w), LOG_ERROR);
}

bool TGame::OnMouseUp(const PG50::TVec2& point) {
    const boardPos c = cellAtPoint(point.x, point.y);
    const int waiting = bonus.weaponWaitingForPosition.raw();
    if (waiting != NO_WEAPON && waiting != FREEZETIME) {
        // A valid target fires the power-up and takes its charge; an invalid click leaves it waiting.
        if (weapons.active)
            fireAt(c);
        else if (!isTargetedWeapon(waiting))
            logUnknownTargetedWeapon(waiting);
        return true;
    }
    if (isBoardBusy() || run.gameEnded || !canMoveItem(input.selectedCell.col, input.selectedCell.row)) return true;
    boardPos target = input.selectedCell;
    if (c.row == input.selectedCell.row && c.col != input.selectedCell.col)
        target.col += c.col < input.selectedCell.col ? -1 : 1;
    else if (c.col == input.selectedCell.col && c.row != input.selectedCell.row)
        target.row += c.row < input.selectedCell.row ? -1 : 1;
    else
        return true;
    if (!canMoveItem(target.col, target.row)) return true;
    resetTileLook(target);
    resetTileLook(input.selectedCell);
    startSwap(target, input.selectedCell);
    setSelectionLook(input.selectedCell, false);
    input.selectedCell = kUnsetCell;
    return true;
}

bool TGame::OnExtendedMouseEvent(const PG50::TVec2& point, int kind) {
    (void)point;
    if (kind != PG50::TPlatform::kMouseRightDown || !weapons.active || !isTargetedWeapon(bonus.weaponWaitingForPosition.raw()))
        return true;
    // No charge was taken, so none is given back.
    cancelAiming("Game::OnExtendedMouseEvent: weapon cancelled, weapon: %d");
    return true;
}

bool TGame::OnChar(const str& text) {
    if (text.empty()) return false;
    const char first = text.c_str()[0];
    if (first == static_cast<char>(PG50::TEvent::kEscape)) {
        pauseButtonPressed();
        return true;
    }
    if (first == kDebugDumpKey && getLogLevel().raw() > 0) {
        writeDebugDump();
        return true;
    }
    return TWindow::OnChar(text);   // on to KeyHit: Space on the board
}

int TGame::weaponButtonState(int w) {
    userData* progress = userData::GetInstance();
    if (!progress || !progress->isWeaponUnlocked(WTYPE(w))) return 0;
    const int charges = progress->getWeaponCharges(WTYPE(w));
    if (w == RESHUFFLE) return charges == 2 ? 3 : (charges == 1 ? 2 : 1);
    return charges > 0 ? 2 : 1;
}

void TGame::refreshWeaponButton(int w) {
    if (w < 0 || w > RESHUFFLE) {
        writeLog(str::getFormatted("!E! Unhandled weapon number: %d", w), LOG_ERROR);
        return;
    }
    const int first = w == NO_WEAPON ? EARTHQUAKE : w;
    const int last = w == NO_WEAPON ? RESHUFFLE : w;
    for (int i = first; i <= last; ++i)
        PG50::TWindowManager::GetInstance()->DoLuaString(
            this, str::getFormatted("enableWeapon( %d, %d )", i, weaponButtonState(i)));
}

void TGame::weaponButtonPushed(int w) {
    writeLog("Game: weaponButtonPushed started", LOG_INFO);
    recorder.powerupPushed(w);
    if (w < EARTHQUAKE || w > FREEZETIME) {
        writeLog("!E! Unhandled weapon number", LOG_ERROR);
        writeLog("Game: weaponButtonPushed exits", LOG_INFO);
        return;
    }
    // A power-up the player holds no charge of does not start (and does not interrupt the one being aimed).
    if (!hasWeaponCharge(w)) {
        writeLog(str::getFormatted("Game: weaponButtonPushed exits, no charge for weapon: %d", w), LOG_INFO);
        return;
    }
    const int waiting = bonus.weaponWaitingForPosition.raw();
    if (isBoardBusy() || weapons.active || run.gameEnded) {
        if (weapons.active && isTargetedWeapon(waiting) && w != waiting) {
            writeLog("Game: weaponButtonPushed, change active weapon", LOG_INFO);
            cancelAiming("Game: weaponButtonPushed, cancelled weapon: %d");
        } else {
            writeLog("Game: weaponButtonPushed exits, no weapon activation", LOG_INFO);
            return;
        }
    }
    const WTYPE weapon(w);
    if (isTargetedWeapon(w)) {
        bonus.weaponWaitingForPosition = weapon;
        weapons.activateWeapon(weapon);
        if (weapons.active) showArmedButton(w);
    } else {
        if (w == FREEZETIME) bonus.weaponWaitingForPosition = weapon;
        exitAllowed = false;
        weapons.activateWeapon(weapon);
    }
    if (weapons.active) {
        setCursorKind(runningWeaponCursor());
        if (!isTargetedWeapon(w)) {
            globe.setPaused(true);
            takeWeaponCharge(weapon);
        }
        if (canMoveItem(input.selectedCell.col, input.selectedCell.row)) setSelectionLook(input.selectedCell, false);
        input.selectedCell = kUnsetCell;
        resetTileLook(input.hoverCell);
        input.hoverCell = kClearedHover;
        writeLog(str::getFormatted("Game: weaponButtonPushed weapon active: %d", w), LOG_INFO);
    } else {
        // It did not start: nothing waits for a target and the player may leave again.
        bonus.weaponWaitingForPosition = NO_WEAPON;
        exitAllowed = true;
    }
    writeLog("Game: weaponButtonPushed exits", LOG_INFO);
}

}  // namespace veltrana
