// TGame: a tile worn down by an item that a run removed.
#include "play/game.h"

namespace veltrana {

bool TGame::hitTile(int col, int row) {
    const tileHitResult hit = hitTileAt(col, row, tileImages);
    if (hit.wornDown) run.remainingTiles -= 1;
    if (hit.lockRemoved) playSoundOncePerTick(SND_LOCK_DISAPPEAR, STAMP_LOCK_DISAPPEAR);
    if (hit.unlocked) playSoundOncePerTick(SND_LOCK_UNLOCK, STAMP_LOCK_UNLOCK);
    return !hit.keepsItem;
}

}  // namespace veltrana
