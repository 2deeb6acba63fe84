// The hand-over at the end of a won level.
#include "progress/level_result.h"

#include <cmath>

#include "progress/userdata.h"

namespace veltrana {

int32_t levelPlayTime(int32_t elapsedMs, int32_t levelLengthMs) {
    // A time exactly equal to the level's length counts as within it and rounds up.
    const bool roundDown = levelLengthMs < elapsedMs;
    int minutes = elapsedMs / 60000;
    const float seconds = static_cast<float>(elapsedMs) / 1000.0f - static_cast<float>(minutes) * 60.0f;
    int whole = static_cast<int>(roundDown ? std::floor(seconds) : std::ceil(seconds));
    // Rounding up can reach a full minute: 119500 ms in a 180000 ms level gives 1 minute and 59.5
    // seconds, which becomes 60, so the result is 2 minutes, 120000 ms.
    if (whole >= 60) {
        minutes += 1;
        whole = 0;
    }
    return (minutes * 60 + whole) * 1000;
}

void handOverLevelResult(userData& progress, const resourceSet& earned, const levelStats& stats) {
    allTimeSpent += stats.timeMs;
    progress.addResources(earned.points, earned.food, earned.money, earned.stone, earned.wood);
    progress.setLevelResult(earned, stats);
    // Saving comes last so that the new totals and the level's result are both in place.
    progress.saveUserData();
}

}  // namespace veltrana
