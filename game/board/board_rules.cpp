// The rules of runs and tiles on the board table.
#include "board/board_rules.h"

namespace veltrana {

// The lambda selects the template overload, so this does not call itself. The centre cell is not
// tested: one match on each side gives 1 + 1 + 1 = 3, a run, whatever item lies in the middle.
runReach scanRunAround(int col, int row, int type) {
    return scanRunAround(col, row, [type](int c, int r) { return continuesRun(c, r, type); });
}

int tileHitsLeft(const boardCell (&table)[kBoardCols][kBoardRows]) {
    int hits = 0;
    for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col)
        for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) hits += tileHitsNeeded(table[col][row].tile.type.raw());
    return hits;
}

// Not simply the type minus one: the closed lock (5) comes before the opened one (4) in the
// picture order.
int tileImageIndex(int tileType) {
    switch (tileType) {
        case TT_SIMPLE: return 0;
        case TT_DOUBLE: return 1;
        case TT_TRIPLE: return 2;
        case TT_LOCK_CLOSED: return 3;
        case TT_LOCK_OPENED: return 4;
        default: return -1;
    }
}

tileHitResult hitTileAt(int col, int row, std::span<const tileImage> images) {
    tileHitResult result;
    if (!isTableCell(col, row)) return result;
    boardCell& cell = board[col][row];
    const int oldType = cell.tile.type.raw();
    if (!tileNeedsHits(oldType)) return result;

    result.wornDown = true;
    const int newType = oldType - 1;
    const int image = tileImageIndex(newType);
    // Without a sprite or a picture for the new type only this step is skipped; the tile is still
    // worn down.
    if (cell.tile.sprite && image >= 0 && static_cast<size_t>(image) < images.size())
        cell.tile.sprite->SetTexture(images[static_cast<size_t>(image)].texture);
    if (oldType == TT_LOCK_OPENED) {
        cell.item.flag = IF_IDLE;
        result.lockRemoved = true;
    } else if (oldType == TT_LOCK_CLOSED) {
        result.unlocked = true;
    }
    // The type goes first because setTileAlpha reads it: a double tile (2) becomes simple (1) and
    // drops to 0.65.
    cell.tile.type.set(newType);
    setTileAlpha(col, row);
    result.keepsItem = isLockTile(newType);
    return result;
}

}  // namespace veltrana
