// The tour of the screens: Lua as the main loop script runs it, the play window's own handlers for moves and
// power-ups.
#include "screen_tour.h"

#include <cstdlib>

#include "board/board.h"
#include "progress/userdata.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana::tour {

namespace {

void lua(const char* text) { PG50::TWindowManager::GetInstance()->GetScript()->DoLuaString(text, -1, 0); }

TGame* findGame(PG50::TWindow* window) {
    if (!window || window->IsClosing()) return nullptr;
    if (window->IsKindOf(PG50::pfClassIdOf(&TGame::Create))) return static_cast<TGame*>(window);
    for (size_t i = 0; i < window->GetChildCount(); ++i)
        if (TGame* found = findGame(window->GetChild(i))) return found;
    return nullptr;
}

}  // namespace

void openMainMenu() {
    lua("whenLoaded(function() if GetNumUsers() == 0 then CreateNewUser('Tour') end; showMainMenu() end)");
}

void openWorldMap() { lua("swapToWorldMap()"); }

void openLevel() {
    if (userData* progress = userData::GetInstance()) progress->setTutorialsEnabled(false);
    lua("swapToGame()");
}

TGame* playWindow() { return findGame(PG50::TWindowManager::GetInstance()->GetScreenWindow()); }

bool settleLevel(const FrameFn& frame, int maxFrames) {
    PG50::TWindowManager* windows = PG50::TWindowManager::GetInstance();
    for (int i = 0; i < maxFrames; ++i) {
        TGame* game = playWindow();
        if (game && windows->GetTopModalWindow() != windows->GetScreenWindow()) {
            windows->PopModal(windows->GetTopModalWindow()->GetID());
        } else if (game && !game->levelRun().firstFrame && !game->isBoardBusy() && !game->animations().simpleFadeInActive) {
            return true;
        }
        frame();
    }
    return false;
}

bool startMove(TGame& game) {
    game.findPossibleMoves();
    if (game.selection().hint.moves.empty()) return false;
    // The moves of the lowest rows first: their runs bring the most of the board down after them.
    const auto& move = game.selection().hint.moves.back();
    return game.startSwap(move.first, move.second);
}

bool waitUntilCalm(TGame& game, const FrameFn& frame, int maxFrames) {
    PG50::TWindowManager* windows = PG50::TWindowManager::GetInstance();
    for (int i = 0; i < maxFrames && game.isBoardBusy(); ++i) {
        // A dialog over the level (a power-up's first use, a challenge) holds it: it is closed as a player
        // closes it.
        if (windows->GetTopModalWindow() != windows->GetScreenWindow()) windows->PopModal(windows->GetTopModalWindow()->GetID());
        frame();
    }
    return !game.isBoardBusy();
}

bool firePowerup(TGame& game, int w) {
    userData* progress = userData::GetInstance();
    if (!progress) return false;
    progress->unlockWeapon(WTYPE(w));
    progress->addWeaponCharge(WTYPE(w));
    lua(PG50::str::getFormatted("weaponButtonPushed(%d)", w).c_str());
    if (Weapons::isTargeted(w)) {
        // The cell nearest the middle of the playfield that the power-up can hit.
        boardPos best{0, 0};
        int bestDistance = 1 << 30;
        for (int col = 1; col < kBoardCols - 1; ++col) {
            for (int row = 1; row < kBoardRows - 1; ++row) {
                if (!TGame::isValidWeaponTarget(w, boardPos{col, row})) continue;
                const int distance = std::abs(col - kBoardCols / 2) + std::abs(row - kBoardRows / 2);
                if (distance < bestDistance) bestDistance = distance, best = boardPos{col, row};
            }
        }
        if (bestDistance == 1 << 30) return false;
        game.fireAt(best);
    }
    return game.powerUps().active;
}

const char* powerupName(int w) {
    switch (w) {
        case EARTHQUAKE: return "earthquake";
        case HURRICANE: return "hurricane";
        case LIGHTNING: return "lightning";
        case TSUNAMI: return "tsunami";
        case LANDSLIDE: return "landslide";
        case CHAINLIGHTNING: return "chain lightning";
        case FREEZETIME: return "freeze time";
        default: return "?";
    }
}

}  // namespace veltrana::tour
