// TGame: a tile worn down by an item that a run removed.
#include "board/game.h"

namespace veltrana {

// Wears a tile down one type at a time, each hit lowering remainingTiles by one. A closed lock
// passes through opened, triple and double to simple, which takes four hits; only the first of
// them leaves a lock, and false then tells the caller to keep the item.
int TGame::tileImageIndex(int tileType) {
    switch (tileType) {
        case TT_SIMPLE: return 0;
        case TT_DOUBLE: return 1;
        case TT_TRIPLE: return 2;
        case TT_LOCK_CLOSED: return 3;
        case TT_LOCK_OPENED: return 4;
        default: return -1;
    }
}

bool TGame::hitTile(int col, int row) {
    if (!isTableCell(col, row)) return true;
    boardCell& cell = board[col][row];
    const int oldType = cell.tile.type.raw();
    // No tile, a border piece or a cleared tile: nothing left to wear down.
    if (oldType == TT_NONE || oldType == TT_SIMPLE || oldType == TT_BORDER) return true;

    remainingTiles -= 1;
    auto showImage = [&](int tileType) {
        if (cell.tile.sprite) cell.tile.sprite->SetTexture(tileImages[tileImageIndex(tileType)].texture);
    };
    switch (oldType) {
        case TT_DOUBLE:
            showImage(TT_SIMPLE);
            break;
        case TT_TRIPLE:
            showImage(TT_DOUBLE);
            break;
        case TT_LOCK_OPENED:
            // This hit removes the lock, so its item is freed and the caller can take it at once.
            cell.item.flag = IF_IDLE;
            showImage(TT_TRIPLE);
            playSoundOncePerTick(SND_LOCK_DISAPPEAR, STAMP_LOCK_DISAPPEAR);
            break;
        case TT_LOCK_CLOSED:
            showImage(TT_LOCK_OPENED);
            playSoundOncePerTick(SND_LOCK_UNLOCK, STAMP_LOCK_UNLOCK);
            break;
        default:
            break;
    }
    // One less is the next state, so the pictures chosen above must follow the order of the types.
    cell.tile.type.set(oldType - 1);
    setTileAlpha(col, row);
    return !isLockTile(cell.tile.type.raw());
}

}  // namespace veltrana
