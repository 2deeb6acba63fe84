// TGame: the keyboard and the pad on the board. Each key does what the mouse would: the frame stands for the
// pointer, and Enter for a click on the cell under it, so the rules of a pick, a swap and a shot stay the
// mouse's own. The frame and the chosen power-up are drawn by a small window over the board.
#include <cstdlib>

#include "base/event.h"
#include "base/platform.h"
#include "play/game.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "ui/button.h"
#include "ui/focus.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr PG50::TColor kFrameColour(1.0f, 0.78f, 0.30f, 1.0f);
constexpr PG50::TColor kFrameHalo(1.0f, 0.78f, 0.30f, 0.35f);
constexpr PG50::TColor kPickedColour(1.0f, 0.95f, 0.75f, 1.0f);
constexpr int kFrameWidth = 3;

PG50::TWindowManager& windows() { return *PG50::TWindowManager::GetInstance(); }

void invalidate() { windows().InvalidateScreen(); }

PG50::TButton* weaponButton(TGame& game, int w) {
    PG50::TWindow* window = game.GetChildWindow(str::getFormatted("weapon%d", w));
    return window && window->IsKindOf(PG50::TButton::ClassId) ? static_cast<PG50::TButton*>(window) : nullptr;
}

// Over the board and the power-up buttons, taking no input: the keyboard frame on its cell and the glow of
// the power-up the shoulders chose.
class TBoardCursorView : public PG50::TWindow {
public:
    explicit TBoardCursorView(TGame& game) : game_(game) { SetFlags(kShown); }
    const char* GetTypeName() const override { return "TBoardCursorView"; }
    void Draw() override {
        if (!game_.keysInUse()) return;
        const boardPos cell = game_.selection().keys.cursor;
        if (isPlayfieldCell(cell)) {
            const PG50::TVec2 centre = cellCentre(cell.col, cell.row);
            const int half = kCellSize / 2;
            const PG50::TRect r(static_cast<int>(centre.x) - half, static_cast<int>(centre.y) - half,
                                static_cast<int>(centre.x) + half, static_cast<int>(centre.y) + half);
            PG50::pfDrawOutline(PG50::TRect(r.x1 - 2, r.y1 - 2, r.x2 + 2, r.y2 + 2), 2, kFrameHalo);
            PG50::pfDrawOutline(r, kFrameWidth, cell == game_.selection().selectedCell ? kPickedColour : kFrameColour);
        }
        if (PG50::TButton* chosen = game_.selection().keys.chosenWeapon ? weaponButton(game_, game_.selection().keys.chosenWeapon) : nullptr)
            PG50::pfDrawFocusGlow(chosen->GetScreenRect());
    }

private:
    TGame& game_;
};

}  // namespace

bool TGame::keysInUse() const { return windows().GetInputDevice() != PG50::TInputDevice::kMouse; }

void TGame::attachKeyCursorView() {
    PG50::TWindow* view = AddChild(new TBoardCursorView(*this));
    if (view) view->SetParentRelativeRect(PG50::TRect(0, 0, GetWindowWidth(), GetWindowHeight()));
}

void TGame::placeKeyCursor() {
    // The first cell of the playfield that holds an item, in reading order.
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
        for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
            if (tileHoldsItems(col, row)) {
                input.keys.cursor = boardPos{col, row};
                return;
            }
        }
    }
}

boardPos TGame::keyCursorStep(boardPos from, int dx, int dy) {
    // The board is not a rectangle: the frame goes on to the next cell that way that has a playfield tile.
    for (boardPos next{from.col + dx, from.row + dy}; isPlayfieldCell(next);
         next = boardPos{next.col + dx, next.row + dy}) {
        if (hasPlayfieldTile(next.col, next.row)) return next;
    }
    return from;
}

void TGame::moveKeyCursor(int dx, int dy) { input.keys.cursor = keyCursorStep(input.keys.cursor, dx, dy); }

void TGame::keyClick(bool release) {
    const PG50::TVec2 at = cellCentre(input.keys.cursor.col, input.keys.cursor.row);
    if (release) OnMouseUp(at);
    else OnMouseDown(at);
}

void TGame::showHintNow() {
    if (isBoardBusy() || run.gameEnded) return;
    if (!input.hint.hasHint()) {
        run.idleTime = kIdleHintMs + 1;
        stepIdleHint(0);
    }
    if (input.hint.hasHint()) input.keys.cursor = input.hint.hintCell1;
}

void TGame::chooseWeapon(int step) {
    // Only the buttons that hold a charge are offered, the reshuffle card's among them (a pad has no key 8);
    // none held, none chosen.
    const userData* progress = userData::GetInstance();
    int w = input.keys.chosenWeapon;
    for (int tries = 0; tries < RESHUFFLE; ++tries) {
        w += step;
        if (w > RESHUFFLE) w = EARTHQUAKE;
        if (w < EARTHQUAKE) w = RESHUFFLE;
        PG50::TButton* button = weaponButton(*this, w);
        if (button && button->TakesInput() && progress && progress->getWeaponCharges(WTYPE(w)) > 0) {
            input.keys.chosenWeapon = w;
            return;
        }
    }
    input.keys.chosenWeapon = NO_WEAPON;
}

bool TGame::pressWeaponButton(int w) {
    PG50::TButton* button = weaponButton(*this, w);
    if (!button || !button->TakesInput()) return false;
    button->Click();
    return true;
}

bool TGame::KeyHit(int kind, int key) {
    // Space types a character; it is Enter's twin on the board.
    if (kind == kKeyChar) {
        if (key != ' ') return TWindow::KeyHit(kind, key);
        key = PG50::TEvent::kEnter;
    }
    const bool aiming = weapons.active && Weapons::isTargeted(bonus.weaponWaitingForPosition.raw());
    const bool picked = canMoveItem(input.selectedCell.col, input.selectedCell.row);
    int dx = 0, dy = 0;
    switch (key) {
        case PG50::TEvent::kLeft: dx = -1; break;
        case PG50::TEvent::kRight: dx = 1; break;
        case PG50::TEvent::kUp: dy = -1; break;
        case PG50::TEvent::kDown: dy = 1; break;
        case PG50::TEvent::kEnter:
            if (!isPlayfieldCell(input.keys.cursor)) placeKeyCursor();
            if (input.keys.chosenWeapon != NO_WEAPON && !aiming) {
                const int w = input.keys.chosenWeapon;
                input.keys.chosenWeapon = NO_WEAPON;
                pressWeaponButton(w);
            } else if (isPlayfieldCell(input.keys.cursor)) {
                keyClick(aiming);   // a shot goes on the release, as the mouse's does
            }
            invalidate();
            return true;
        case PG50::TEvent::kEscape:
            if (aiming) {
                OnExtendedMouseEvent(cellCentre(input.keys.cursor.col, input.keys.cursor.row), PG50::TPlatform::kMouseRightDown);
            } else if (input.keys.chosenWeapon != NO_WEAPON) {
                input.keys.chosenWeapon = NO_WEAPON;
            } else if (picked) {
                OnMouseDown(cellCentre(input.selectedCell.col, input.selectedCell.row));   // the second click puts it down
            } else {
                return TWindow::KeyHit(kind, key);   // Escape's own meaning: the pause menu
            }
            invalidate();
            return true;
        case PG50::TEvent::kPadStart:
            pauseButtonPressed();
            return true;
        case PG50::TEvent::kPadPrevious:
        case PG50::TEvent::kPadNext:
            chooseWeapon(key == PG50::TEvent::kPadNext ? 1 : -1);
            invalidate();
            return true;
        case 'h':
            showHintNow();
            invalidate();
            return true;
        default:
            if (key >= '1' && key <= '8') {
                pressWeaponButton(key - '0');
                invalidate();
                return true;
            }
            return TWindow::KeyHit(kind, key);
    }
    // An arrow.
    if (!isPlayfieldCell(input.keys.cursor)) {
        placeKeyCursor();
    } else if (picked && !aiming && input.selectedCell == input.keys.cursor) {
        // A picked item goes to its neighbour that way: the second click of the mouse's swap.
        const boardPos from = input.keys.cursor;
        moveKeyCursor(dx, dy);
        const boardPos to = input.keys.cursor;
        if (std::abs(to.col - from.col) + std::abs(to.row - from.row) == 1) {
            OnMouseDown(cellCentre(to.col, to.row));
        } else {
            input.keys.cursor = from;   // no neighbour that way: nothing moves
        }
    } else {
        moveKeyCursor(dx, dy);
    }
    // The pointer's stand-in: the hover and an aimed power-up's highlight follow the frame.
    OnMouseMove(cellCentre(input.keys.cursor.col, input.keys.cursor.row));
    invalidate();
    return true;
}

}  // namespace veltrana
