// TGame: the move finder (every swap of two neighbours that would make a run, found without touching the
// board), the board generation that insists on a few such moves, the hint that shows one of them after a
// while without activity, and the reshuffle that fades the board out and a new one in.
#include <algorithm>
#include <array>

#include "base/platform.h"
#include "play/game.h"
#include "progress/userdata.h"
#include "shell/app_services.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

int itemTypeAt(int col, int row) { return board[col][row].item.type.raw(); }

void setItemColour(boardPos cell, const PG50::TColor& colour) {
    if (!isTableCell(cell.col, cell.row)) return;
    if (const PG50::TSpriteRef& sprite = board[cell.col][cell.row].item.sprite) sprite->GetDrawSpec().color = colour;
}

// Thirty-five steps of 0.02 run from white to dark grey; the sum of the float steps lands a hair beside the
// bound, which must not cost a thirty-sixth step.
constexpr float kColourSlack = 1e-4f;
bool anyBelow(const PG50::TColor& a, const PG50::TColor& b) {
    return a.r < b.r - kColourSlack || a.g < b.g - kColourSlack || a.b < b.b - kColourSlack;
}
bool anyAbove(const PG50::TColor& a, const PG50::TColor& b) {
    return a.r > b.r + kColourSlack || a.g > b.g + kColourSlack || a.b > b.b + kColourSlack;
}

}  // namespace

bool TGame::takesPartInMoves(int col, int row) {
    if (!isTableCell(col, row)) return false;
    const int type = board[col][row].tile.type.raw();
    return type == TT_SIMPLE || type == TT_DOUBLE || type == TT_TRIPLE;
}

bool TGame::virtualChecker(int x1, int y1, int x2, int y2, int checkCol, int checkRow) const {
    if (!isTableCell(x1, y1) || !isTableCell(x2, y2) || !isTableCell(checkCol, checkRow)) return false;
    if (itemTypeAt(checkCol, checkRow) == IT_NONE) return false;
    const boardPos first{x1, y1}, second{x2, y2}, check{checkCol, checkRow};
    if (!(check == first) && !(check == second)) {
        writeLog(str::getFormatted("!E! Game::virtualChecker: Wrong itemToCheck parameter: %d, %d", checkCol, checkRow),
                 LOG_ERROR);
        return false;
    }
    return swapRunReach(first, second, check).anyRun();
}

runReach TGame::swapRunReach(boardPos first, boardPos second, boardPos moving) const {
    const int t = itemTypeAt(moving.col, moving.row);
    const boardPos target = moving == first ? second : first;
    const bool horizontalSwap = first.row == second.row;
    const int type1 = itemTypeAt(first.col, first.row), type2 = itemTypeAt(second.col, second.row);
    // The side that faces the item's own starting cell would hold the other item after the swap.
    runReach reach = scanRunAround(target.col, target.row, t);
    if (horizontalSwap && t == type1) reach.left = 0;
    if (horizontalSwap && t == type2) reach.right = 0;
    if (!horizontalSwap && t == type1) reach.up = 0;
    if (!horizontalSwap && t == type2) reach.down = 0;
    return reach;
}

bool TGame::wouldSwapMatch(int x1, int y1, int x2, int y2) const {
    return virtualChecker(x1, y1, x2, y2, x1, y1) || virtualChecker(x1, y1, x2, y2, x2, y2);
}

void TGame::findPossibleMoves() { listPossibleMoves(input.hint.moves); }

std::vector<std::pair<boardPos, boardPos>> TGame::possibleMoves() const {
    std::vector<std::pair<boardPos, boardPos>> moves;
    listPossibleMoves(moves);
    return moves;
}

void TGame::listPossibleMoves(std::vector<std::pair<boardPos, boardPos>>& moves) const {
    moves.clear();
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
        for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
            if (!takesPartInMoves(col, row)) continue;
            const int type = itemTypeAt(col, row);
            // Equal neighbours are never tested: their swap changes nothing.
            if (takesPartInMoves(col + 1, row) && type != itemTypeAt(col + 1, row) && wouldSwapMatch(col, row, col + 1, row))
                moves.emplace_back(boardPos{col, row}, boardPos{col + 1, row});
            if (takesPartInMoves(col, row + 1) && type != itemTypeAt(col, row + 1) && wouldSwapMatch(col, row, col, row + 1))
                moves.emplace_back(boardPos{col, row}, boardPos{col, row + 1});
        }
    }
}

void TGame::generateBoard() {
    bool itemCells = false;
    for (int col = 0; col < kBoardCols && !itemCells; ++col)
        for (int row = 0; row < kBoardRows && !itemCells; ++row) itemCells = hasTileAt(col, row);
    if (!itemCells || itemStyles.empty()) {
        // Nothing to choose between: a board without tiles stays empty, one without item styles is reported
        // by fillBoard.
        fillBoard();
        findPossibleMoves();
        return;
    }
    // The best board so far is kept, so a level that can never offer enough moves still plays its best.
    using itemTable = std::array<std::array<itemData, kBoardRows>, kBoardCols>;
    itemTable best;
    size_t bestMoves = 0;
    bool haveBest = false;
    for (int attempt = 0; attempt < kMaxBoardTries; ++attempt) {
        fillBoard();
        findPossibleMoves();
        if (input.hint.moves.size() >= kMinPossibleMoves) return;
        if (!haveBest || input.hint.moves.size() > bestMoves) {
            for (int col = 0; col < kBoardCols; ++col)
                for (int row = 0; row < kBoardRows; ++row) best[col][row] = board[col][row].item;
            bestMoves = input.hint.moves.size();
            haveBest = true;
        }
    }
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) board[col][row].item = best[col][row];
    findPossibleMoves();
    writeLog(str::getFormatted("!E! Game::generateBoard: no board with %d possible moves after %d tries; playing one "
                               "with %d",
                               static_cast<int>(kMinPossibleMoves), kMaxBoardTries, static_cast<int>(bestMoves)),
             LOG_ERROR);
}

void TGame::clearHint() {
    run.idleTime = 0;
    if (!input.hint.hasHint()) return;
    setItemColour(input.hint.hintCell1, PG50::TColor(1, 1, 1, 1));
    setItemColour(input.hint.hintCell2, PG50::TColor(1, 1, 1, 1));
    input.hint.resetHint();
}

void TGame::stepHint() {
    PG50::TColor& c = input.hint.currentColour;
    if (input.hint.rising && anyBelow(c, input.hint.highColour)) {
        c.r += input.hint.colourStep.r;
        c.g += input.hint.colourStep.g;
        c.b += input.hint.colourStep.b;
        if (!anyBelow(c, input.hint.highColour)) input.hint.rising = false;
    } else if (!input.hint.rising && anyAbove(c, input.hint.lowColour)) {
        c.r -= input.hint.colourStep.r;
        c.g -= input.hint.colourStep.g;
        c.b -= input.hint.colourStep.b;
        if (!anyAbove(c, input.hint.lowColour)) input.hint.rising = true;
    }
    setItemColour(input.hint.hintCell1, c);
    setItemColour(input.hint.hintCell2, c);
}

void TGame::stepIdleHint(int32_t realMs) {
    if (run.idleTime <= kIdleHintMs) {
        run.idleTime += realMs;
        return;
    }
    if (input.hint.hasHint()) {
        stepHint();
        return;
    }
    findPossibleMoves();
    if (!input.hint.moves.empty()) {
        // Which move the hint shows changes nothing on the board: it comes from the looks stream.
        const uint32_t index =
            PG50::TPlatform::GetInstance()->GetLooksRandom().Next() % static_cast<uint32_t>(input.hint.moves.size());
        input.hint.hintCell1 = input.hint.moves[index].first;
        input.hint.hintCell2 = input.hint.moves[index].second;
        input.hint.rising = false;
        return;
    }
    // The dialog is modal and this window waits under it; it is opened again only once it has gone.
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    if (manager->FindModal(kNoMoreMatchesName)) return;
    manager->DoLuaString(this, "DoModal('scripts/nomore_matches.lua')");
    writeLog("No more possible matches! Reshuffle surprise.", LOG_INFO);
}

void TGame::doReShuffle(bool useCard) {
    // The second phase comes from the finished fade-out, when the board has just become calm. Freeze time
    // leaves the board open to play but still refuses a reshuffle, as every running power-up does.
    if (isBoardBusy() || weapons.active || run.gameEnded) return;
    if (run.reshufflePending) {
        generateBoard();
        anim.simpleFadeInActive = true;
        run.reshufflePending = false;
        exitAllowed = true;
        run.idleTime = 0;
        input.hint.resetHint();
        refreshWeaponButton(RESHUFFLE);
        flushTraceBuffers();
        writeTrace("[RESHUFFLE]");
        dumpTables();
        return;
    }
    userData* progress = userData::GetInstance();
    if (useCard) {
        if (!progress || progress->getWeaponCharges(RESHUFFLE) == 0) return;
        progress->decWeaponCharge(RESHUFFLE);
        bonus.weaponChargeDelta[RESHUFFLE] -= 1;
        writeLog(str::getFormatted("Game::weaponButtonPushed: remaining charges for this weapon: %d",
                                   progress->getWeaponCharges(RESHUFFLE)),
                 LOG_INFO);
    } else {
        writeLog("Game::weaponButtonPushed: no more matches window called for a reshuffle", LOG_INFO);
    }
    resetTileLook(input.hoverCell);
    input.hoverCell = kClearedHover;
    if (canMoveItem(input.selectedCell.col, input.selectedCell.row)) setSelectionLook(input.selectedCell, false);
    input.selectedCell = kUnsetCell;
    run.reshufflePending = true;
    anim.simpleFadeOutActive = true;
    exitAllowed = false;
    if (useCard && quickTask.isActive()) quickTask.weaponUsed(WTYPE(RESHUFFLE));
}

bool TGame::stepItemAlphas(float delta) {
    bool done = true;
    for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
        for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
            if (!hasTileAt(col, row)) continue;
            const PG50::TSpriteRef& sprite = board[col][row].item.sprite;
            if (!sprite) continue;
            float& alpha = sprite->GetDrawSpec().alpha;
            alpha = std::clamp(alpha + delta, 0.0f, 1.0f);
            if (alpha != (delta < 0 ? 0.0f : 1.0f)) done = false;
        }
    }
    return done;
}

void TGame::simpleFadeOutStep(int32_t dt) {
    if (!stepItemAlphas(-static_cast<float>(dt) * kSimpleFadeSpeed)) return;
    anim.simpleFadeOutActive = false;
    doReShuffle(false);
}

void TGame::simpleFadeInStep(int32_t dt) {
    if (!stepItemAlphas(static_cast<float>(dt) * kSimpleFadeSpeed)) return;
    anim.simpleFadeInActive = false;
    globe.setPaused(false);
}

}  // namespace veltrana
