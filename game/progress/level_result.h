// The hand-over at the end of a won level, from the play window to the player's progress.
#pragma once

#include "progress/records.h"

namespace veltrana {

class userData;

// The level's play time joins the time of the whole game, its earnings join the player's totals, its
// earnings and counts become the level's result, and the progress is saved. Once per won level.
void handOverLevelResult(userData& progress, const resourceSet& earned, const levelStats& stats);

}  // namespace veltrana
