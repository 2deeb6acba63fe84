// TGame: the swap of two neighbouring items, the run test and its removal, filling a new board without
// runs, and the sweep that removes the runs a power-up leaves behind.
#include <utility>

#include "base/platform.h"
#include "play/game.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr float kCellDistance = static_cast<float>(kCellSize);   // one pass of a swap
// With fewer than three item types a run cannot always be avoided; the new item is kept after this many
// draws instead of drawing for ever.
constexpr int kMaxFillDraws = 64;

// The innermost watch of removed runs; none while no tool watches.
removedRunWatch* innermostWatch = nullptr;

}  // namespace

removedRunWatch::removedRunWatch(std::function<void(const removedRun&)> observer)
    : observer_(std::move(observer)), outer_(innermostWatch) {
    innermostWatch = this;
}

removedRunWatch::~removedRunWatch() { innermostWatch = outer_; }

void removedRunWatch::tell(const removedRun& run) {
    if (innermostWatch && innermostWatch->observer_) innermostWatch->observer_(run);
}

bool TGame::startSwap(boardPos a, boardPos b) {
    if (anim.swapData.active || a == b) return false;
    if (!isTableCell(a.col, a.row) || !isTableCell(b.col, b.row)) return false;
    if (a.row == b.row) {
        anim.swapData.upDownSwap = false;
        anim.swapData.item1 = a.col > b.col ? a : b;
        anim.swapData.item2 = a.col > b.col ? b : a;
    } else {
        anim.swapData.upDownSwap = true;
        anim.swapData.item1 = a.row > b.row ? a : b;
        anim.swapData.item2 = a.row > b.row ? b : a;
    }
    anim.swapData.i1currpos = board[anim.swapData.item1.col][anim.swapData.item1.row].pos;
    anim.swapData.i2currpos = board[anim.swapData.item2.col][anim.swapData.item2.row].pos;
    anim.swapData.swapDistance = 0;
    anim.swapData.swapBackHappens = false;
    anim.swapData.active = true;
    playSound(SND_SWAP);
    traceBufferPair(a.col, a.row, LB_SWAPS, false);
    traceBufferPair(b.col, b.row, LB_SWAPS, false);
    board[a.col][a.row].item.flag = IF_SWAPPING;
    board[b.col][b.row].item.flag = IF_SWAPPING;
    return true;
}

void TGame::swapStep(int32_t dt) {
    const boardPos one = anim.swapData.item1, two = anim.swapData.item2;
    if (anim.swapData.swapDistance == 0) {
        // Only a playfield tile can carry the highlight the swap takes away.
        for (const boardPos cell : {input.hoverCell, input.mouseCell, one, two})
            if (hasPlayfieldTile(cell.col, cell.row)) resetTileLook(cell);
        input.hoverCell = kClearedHover;
    }
    const float d = static_cast<float>(dt) * kSwapSpeed;
    anim.swapData.swapDistance += d;
    if (anim.swapData.upDownSwap) {
        anim.swapData.i1currpos.y -= d;
        anim.swapData.i2currpos.y += d;
    } else {
        anim.swapData.i1currpos.x -= d;
        anim.swapData.i2currpos.x += d;
    }
    if (anim.swapData.swapDistance < kCellDistance) {
        placeSprite(board[one.col][one.row].item.sprite, anim.swapData.i1currpos);
        placeSprite(board[two.col][two.row].item.sprite, anim.swapData.i2currpos);
        return;
    }

    boardCell& cell1 = board[one.col][one.row];
    boardCell& cell2 = board[two.col][two.row];
    std::swap(cell1.item, cell2.item);
    cell1.item.flag = IF_IDLE;
    cell2.item.flag = IF_IDLE;
    placeSprite(board[one.col][one.row].item.sprite, cell1.pos);
    placeSprite(board[two.col][two.row].item.sprite, cell2.pos);
    // Both cells are checked even when the first one already made a run.
    const bool matchedAt1 = checkMatchesAt(one, true);
    const bool matchedAt2 = checkMatchesAt(two, true);
    const bool matched = matchedAt1 || matchedAt2;
    if (!matched && !anim.swapData.swapBackHappens) playSound(SND_MATCHFAIL);

    if (anim.swapData.swapBackHappens || matched) {
        if (anim.swapData.swapBackHappens && tileHoldsItems(input.hoverCell.col, input.hoverCell.row)) {
            if (const PG50::TSpriteRef& sprite = board[input.hoverCell.col][input.hoverCell.row].tile.sprite) {
                sprite->GetDrawSpec().alpha = kHoverAlpha;
                sprite->GetDrawSpec().color = kHoverTileColour;
            }
        }
        anim.swapData.active = false;
        if (!anim.fadeInActive && !anim.fallActive && !anim.fadeOutActive) updateHover();
    } else {
        // No run: the exchanged items travel back the same way.
        anim.swapData.swapBackHappens = true;
        cell1.item.flag = IF_SWAPPING;
        cell2.item.flag = IF_SWAPPING;
        anim.swapData.i1currpos = cell1.pos;
        anim.swapData.i2currpos = cell2.pos;
    }
    anim.swapData.swapDistance = 0;
}

void TGame::removeRun(int col1, int row1, int col2, int row2) {
    const int itemType = board[col1][row1].item.type.raw();
    const resourceSet before = run.earnings;
    for (int col = col1; col <= col2; ++col)
        for (int row = row1; row <= row2; ++row) addToFadeOutVector(col, row, false, TC_MATCH);
    addPointsLocal(col1, row1, col2, row2);
    removedRunWatch::tell(removedRun{boardPos{col1, row1}, boardPos{col2, row2}, itemType, before, run.earnings});
    queueFallAbove(col1, row1, col2, row2);
}

bool TGame::checkMatchesAt(int col, int row, bool apply) {
    if (!isTableCell(col, row)) return false;
    const int type = board[col][row].item.type.raw();
    if (type == IT_NONE) return false;
    const runReach reach = scanRunAround(col, row, type);
    if (!reach.anyRun()) return false;
    if (!apply) return true;
    // An L, T or cross is two runs through this cell, each removed and scored on its own.
    if (reach.horizontalRun()) removeRun(col - reach.left, row, col + reach.right, row);
    if (reach.verticalRun()) removeRun(col, row - reach.up, col, row + reach.down);
    return true;
}

void TGame::fillBoard() {
    const int count = static_cast<int>(itemStyles.size());
    if (count == 0) {
        writeLog("!E! Game::fillBoard: the level has no item styles", LOG_ERROR);
        return;
    }
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    if (!platform) return;
    bool runKept = false;
    // Column by column from the top, so only the left and upper neighbours can complete a run.
    for (int col = 0; col <= kLastPlayCol; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            if (!hasTileAt(col, row)) continue;
            boardCell& cell = board[col][row];
            const itemStyle* style = nullptr;
            int draws = 0;
            do {
                const int8_t lowByte = static_cast<int8_t>(platform->Rand() & 0xFF);
                const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(lowByte)) % static_cast<uint32_t>(count);
                style = &itemStyles[index];
                cell.item.type = style->type;
                cell.item.flag = isLockTile(cell.tile.type.raw()) ? IF_LOCKED : IF_IDLE;
            } while (checkMatchesAt(col, row, false) && ++draws < kMaxFillDraws);
            if (draws == kMaxFillDraws) runKept = true;
            cell.item.sprite = PG50::TSprite::Create(0, style->itemImageNormal);
            PG50::TDrawSpec& spec = cell.item.sprite->GetDrawSpec();
            spec.matrix = PG50::TMat3::Identity();
            spec.SetPosition(cell.pos);
            spec.alpha = 0;   // the new board fades in
        }
    }
    if (runKept)
        writeLog(str::getFormatted("!E! Game::fillBoard: %d item styles are too few to fill the board without runs", count),
                 LOG_ERROR);
}

void TGame::sweepBoard() {
    // The sweep asks no flags: it runs after a power-up has finished, when nothing falls or fades. A row's
    // run takes the cells with a tile and an item of its type; a column's run the cells below with that type.
    auto holdsItem = [](int col, int row) { return hasTileAt(col, row) && board[col][row].item.type.get() != IT_NONE; };
    auto typeAt = [](int col, int row) { return board[col][row].item.type.raw(); };
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
        for (int col = kFirstPlayCol; col <= kLastPlayCol;) {
            if (!holdsItem(col, row)) {
                ++col;
                continue;
            }
            const int type = typeAt(col, row);
            // Column 21 is frame: it ends the last run of the row.
            const int length = 1 + reachFrom(col, row, 1, 0, [&](int c, int r) {
                                       return c <= kLastPlayCol && holdsItem(c, r) && typeAt(c, r) == type;
                                   });
            if (isRunLength(length)) removeRun(col, row, col + length - 1, row);
            col += length;
        }
    }
    for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
        for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
            if (!holdsItem(col, row)) continue;
            const int type = typeAt(col, row);
            if (type == typeAt(col, row - 1)) continue;
            const int length = 1 + reachFrom(col, row, 0, 1, [&](int c, int r) { return typeAt(c, r) == type; });
            if (isRunLength(length)) removeRun(col, row, col, row + length - 1);
        }
    }
}

}  // namespace veltrana
