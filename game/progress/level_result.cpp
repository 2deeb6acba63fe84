// The hand-over at the end of a won level.
#include "progress/level_result.h"

#include "progress/userdata.h"

namespace veltrana {

void handOverLevelResult(userData& progress, const resourceSet& earned, const levelStats& stats) {
    allTimeSpent += stats.timeMs;
    progress.addResources(earned.points, earned.food, earned.money, earned.stone, earned.wood);
    progress.setLevelResult(earned, stats);
    progress.saveUserData();
}

}  // namespace veltrana
