// The player's progress records, exactly as they are stored: little-endian integers, fixed sizes and
// explicit padding bytes, so a save is the record's bytes as they stand.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "progress/wtype.h"

namespace veltrana {

static_assert(std::endian::native == std::endian::little,
              "progress records are written as their bytes and must be little-endian");

constexpr int kStationCount = 20;       // stations 0..19; a highest station of 20 means the game is finished
constexpr int kLevelsPerStation = 6;    // levels 0..5; a current level of 6 means the station is done

// The level number that counts from the first station's first level: station * 6 + level (0..119).
constexpr int globalLevelIndex(int station, int level) { return station * kLevelsPerStation + level; }

// Points, then the four resources. Station costs use another order (money, food, stone, wood).
struct resourceSet {
    int32_t points = 0;
    int32_t food = 0;
    int32_t money = 0;
    int32_t stone = 0;
    int32_t wood = 0;

    resourceSet& operator+=(const resourceSet& more) {
        points += more.points;
        food += more.food;
        money += more.money;
        stone += more.stone;
        wood += more.wood;
        return *this;
    }
    friend resourceSet operator-(const resourceSet& a, const resourceSet& b) {
        return {a.points - b.points, a.food - b.food, a.money - b.money, a.stone - b.stone, a.wood - b.wood};
    }
};

// What one run of a level did.
struct levelStats {
    int32_t allItems = 0;      // items removed by matches (each match adds its length)
    int32_t itemsMatch3 = 0;   // matches of exactly three
    int32_t itemsMatch4 = 0;   // matches of exactly four
    int32_t itemsMatch5p = 0;  // matches of five or more
    int32_t levelTries = 0;    // how many times the level has been started
    int32_t timeMs = 0;        // the won run's level clock time, whole seconds in ms; 0: not won (yet)
};

// The best run of one level.
struct levelRecord {
    resourceSet earned;
    levelStats stats;
};

struct stationInfo {
    int8_t id = 0;             // 0..19
    int8_t currentLevel = 0;   // next level to play, 0..5; 6 once the station is done
    int8_t highestLevel = 0;   // highest level reached, 0..6
    uint8_t padding0 = 0;
    levelRecord levels[kLevelsPerStation];
    uint8_t bought = 0;        // 1 once the landmark has been bought
    uint8_t padding1[3] = {0, 0, 0};
};

struct weaponSlot {
    uint8_t unlocked = 0;
    uint8_t charges = 0;
};

static_assert(sizeof(resourceSet) == 20);
static_assert(offsetof(resourceSet, food) == 4 && offsetof(resourceSet, money) == 8 &&
              offsetof(resourceSet, stone) == 12 && offsetof(resourceSet, wood) == 16);
static_assert(sizeof(levelStats) == 24);
static_assert(offsetof(levelStats, itemsMatch3) == 4 && offsetof(levelStats, itemsMatch4) == 8 &&
              offsetof(levelStats, itemsMatch5p) == 12 && offsetof(levelStats, levelTries) == 16 &&
              offsetof(levelStats, timeMs) == 20);
static_assert(sizeof(levelRecord) == 44 && offsetof(levelRecord, stats) == 20);
static_assert(sizeof(stationInfo) == 272);
static_assert(offsetof(stationInfo, currentLevel) == 1 && offsetof(stationInfo, highestLevel) == 2 &&
              offsetof(stationInfo, levels) == 4 && offsetof(stationInfo, bought) == 268);
static_assert(sizeof(weaponSlot) == 2);

// Most charges a slot can hold, by WTYPE: one per power-up, two reshuffle cards.
constexpr uint8_t maxWeaponCharges[kWeaponTypeCount] = {0, 1, 1, 1, 1, 1, 1, 1, 2};

}  // namespace veltrana
