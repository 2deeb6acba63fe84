// The eleven records of a progress save and their sizes (about 6 KB in all), shared by the durability
// tests and the benchmarks so both measure the save the game really makes.
#pragma once

namespace prefs_records {

struct Record {
    const char* key;
    int size;
};

inline constexpr Record kProgress[] = {
    {"UserPointsSaveData", 20},   {"UserStationsSaveData", 5440}, {"UserCurrentStationSaveData", 272},
    {"UserHighestAvailStationID", 1}, {"UserReShuffleCardUsed", 1}, {"UserLevelRemainingTime", 4},
    {"UserLevelStarted", 1},      {"UserLevelFinished", 1},       {"UserWeaponCharges", 18},
    {"UserAllTimeSpent", 8},      {"UserOneTimeDialogs", 25},
};

}  // namespace prefs_records
