// The hand-over at the end of a won level, from the play window to the player's progress.
#pragma once

#include <cstdint>

#include "progress/records.h"

namespace veltrana {

class userData;

// The play time a won level keeps as its `timeMs`, from the level clock's elapsed time (the clock stands
// while a dialog covers the board and while a power-up runs, freeze time included): whole seconds in ms,
// rounded down when the level ran past its length `levelLengthMs` and up otherwise. A whole number of seconds
// comes back as it was.
int32_t levelPlayTime(int32_t elapsedMs, int32_t levelLengthMs);

// The level's play time joins the time of the whole game, its earnings join the player's totals, its
// earnings and counts become the level's result, and the progress is saved. Once per won level.
void handOverLevelResult(userData& progress, const resourceSet& earned, const levelStats& stats);

}  // namespace veltrana
