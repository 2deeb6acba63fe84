// userData: everything the game remembers about the current player, and the rules that move the player
// through stations and levels. One static object for the whole run; all calls come from the main thread.
//
// The records go to the engine's preferences store of the settings object, for the current profile, as
// eleven fixed-size binary values (keys and sizes below). A stored value whose length or numbers are not
// what the game can use is not taken: that value keeps its first-start state and a level-2 line names its key.
// A level left in the middle is stored beside them as the eight values of a gameplaySnapshot
// (snapshot_record.h), and is taken back only as a whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "progress/onetime_dialogs.h"
#include "progress/records.h"
#include "progress/snapshot_record.h"
#include "progress/wtype.h"

namespace PG50 {
class TPrefsDB;
}

namespace veltrana {

// The current player's total play time in milliseconds. Reset to 0 at process start and for a new or
// deleted profile; the play window adds each finished level's time.
extern int64_t allTimeSpent;

// The save keys and their exact sizes in bytes.
struct SaveKey {
    const char* key;
    int size;
};
constexpr SaveKey kKeyPoints{"UserPointsSaveData", 20};
constexpr SaveKey kKeyStations{"UserStationsSaveData", 5440};
constexpr SaveKey kKeyCurrentStation{"UserCurrentStationSaveData", 272};
constexpr SaveKey kKeyHighestStation{"UserHighestAvailStationID", 1};
constexpr SaveKey kKeyReShuffleCardUsed{"UserReShuffleCardUsed", 1};
constexpr SaveKey kKeyLevelRemainingTime{"UserLevelRemainingTime", 4};
constexpr SaveKey kKeyLevelStarted{"UserLevelStarted", 1};
constexpr SaveKey kKeyLevelFinished{"UserLevelFinished", 1};
constexpr SaveKey kKeyWeaponCharges{"UserWeaponCharges", 18};
constexpr SaveKey kKeyAllTimeSpent{"UserAllTimeSpent", 8};
constexpr SaveKey kKeyOneTimeDialogs{"UserOneTimeDialogs", 25};
// In the order they are written and read.
constexpr SaveKey kSaveKeys[] = {kKeyPoints,           kKeyStations,           kKeyCurrentStation,
                                 kKeyHighestStation,   kKeyReShuffleCardUsed,  kKeyLevelRemainingTime,
                                 kKeyLevelStarted,     kKeyLevelFinished,      kKeyWeaponCharges,
                                 kKeyAllTimeSpent,     kKeyOneTimeDialogs};

// The stored game of a level left in the middle: the board and the play window's state, and three lists,
// each stored as its number of records and, when that is not 0, the records themselves. A list of no
// records leaves its older records in the store; the number decides.
constexpr SaveKey kKeyGameTable{"GameTable", kSnapshotTableBytes};
constexpr SaveKey kKeyGameState{"GameFixedSizeData", kSnapshotStateBytes};
struct SnapshotListKey {
    SaveKey count;
    const char* data;
    int recordSize;
};
constexpr SnapshotListKey kKeyGameFalls{{"GameFallDataNumber", kSnapshotCountBytes}, "GameFallData", kFallRecordBytes};
constexpr SnapshotListKey kKeyGameFadeIns{{"GameFadeInDataNumber", kSnapshotCountBytes}, "GameFadeInData",
                                          kFadeRecordBytes};
constexpr SnapshotListKey kKeyGameFadeOuts{{"GameFadeOutDataNumber", kSnapshotCountBytes}, "GameFadeOutData",
                                           kFadeRecordBytes};

// What reading the stored game found.
enum class snapshotRead : uint8_t {
    kLoaded,    // every value there and usable
    kMissing,   // no stored game at all
    kDamaged,   // a value missing, of another length, or holding numbers that are not the game's
};

class userData {
public:
    // The one object; before it exists: a level-2 line and null.
    static userData* GetInstance();

    userData();
    ~userData();
    userData(const userData&) = delete;
    userData& operator=(const userData&) = delete;

    // First-start values (a new player). allTimeSpent is left alone.
    void initUserData();
    // The current player's records; a value that is missing or unusable keeps its first-start value.
    void loadUserData();
    // All eleven values in one transaction: either the whole save is stored or none of it. True when stored.
    bool saveUserData();
    void saveDialogData();
    void saveWeaponRelatedInfo();
    void saveAllTimeSpent();
    // Reads the stored play time into allTimeSpent (kept when none is stored) and returns it.
    int64_t getAllTimeSpent();

    // The stored game, all eight values in one transaction. True when stored; otherwise a level-2 line,
    // and whatever was stored before is kept whole.
    bool saveGameplayData(const gameplaySnapshot& record);
    // The stored game into a fresh `record`. Unless it is kLoaded, `record` is left fresh; for kDamaged
    // `problem` names the first unusable value.
    snapshotRead loadGameplayData(gameplaySnapshot& record, std::string& problem) const;
    // The charges won (positive) and spent (negative) in the level the stored game left, by WTYPE. All 0,
    // and false, when no usable state value is stored (a damaged one is reported).
    bool readSnapshotChargeDeltas(std::array<int8_t, kWeaponTypeCount>& deltas) const;

    // Moves the current station and level; level 6 on the highest station closes it and opens the next.
    void setNextLevel(int8_t station, int8_t level);
    // Whether the landmark of the highest available station can be paid with the player's resources; with
    // `buy` it is also paid and marked bought. `remainder` gets money, food, stone and wood after paying
    // (negative for a resource that is short).
    bool isStationAffordable(int32_t money, int32_t food, int32_t stone, int32_t wood, bool buy,
                             std::array<int32_t, 4>& remainder);

    bool decWeaponCharge(WTYPE w);
    bool addWeaponCharge(WTYPE w);
    int getWeaponCharges(WTYPE w) const;
    bool isWeaponUnlocked(WTYPE w) const;
    void unlockWeapon(WTYPE w);

    // The stored statistics of a level (not the working copy of the current station).
    levelStats getStationStat(int8_t station, int8_t level) const;
    // A won level: keeps the faster run as the level's record, updates the tries, ends the level.
    void setLevelResult(const resourceSet& earned, const levelStats& stats);

    void addResources(int32_t points, int32_t food, int32_t money, int32_t stone, int32_t wood);
    void spendPoints(int32_t n);
    int32_t getPoints() const { return resources.points; }
    int32_t getFood() const { return resources.food; }
    int32_t getMoney() const { return resources.money; }
    int32_t getStone() const { return resources.stone; }
    int32_t getWood() const { return resources.wood; }

    void setCurrentStation(int8_t station);
    int8_t getCurrentStationId() const { return currentStation.id; }
    int8_t getCurrentLevel() const { return currentStation.currentLevel; }
    int8_t getCurrentHighestLevel() const { return currentStation.highestLevel; }
    int8_t getHighestStationId() const { return highestStationId; }
    int8_t getStationHighestLevel(int8_t station) const;
    bool isCurrentStationBought() const { return currentStation.bought != 0; }
    levelRecord getCurrentLevelRecord(int8_t level) const;
    int32_t getCurrentLevelTries() const;

    // Starting a level (true) or abandoning it (false); either way the level is not finished.
    void setLevelStarted(bool started);
    bool isLevelStarted() const { return levelStarted != 0; }
    bool isLevelFinished() const { return levelFinished != 0; }
    void setLevelRemainingTime(int32_t ms) { levelRemainingTime = ms; }
    int32_t getLevelRemainingTime() const { return levelRemainingTime; }
    bool isReShuffleCardUsed() const { return reShuffleCardUsed != 0; }

    bool areTutorialsEnabled() const { return dialogs.areTutorialsEnabled(); }
    void setTutorialsEnabled(bool on);   // saves the dialog record
    bool isOneTimeDialogShown(ONETIME_NAMES id) const { return dialogs.isShown(id); }
    void setOneTimeDialogShown(ONETIME_NAMES id);   // saves the dialog record
    // Shows dialog `id` the first time it comes due for this player; marks and saves it before showing.
    void showOneTimeDialogOnce(ONETIME_NAMES id);

    // Read-only views of the whole state, for the outro's totals and for tests.
    const resourceSet& getResources() const { return resources; }
    const stationInfo& getCurrentStationRecord() const { return currentStation; }
    // The stored record of station 0..19 (an out-of-range number gives station 0's).
    const stationInfo& getStoredStation(int8_t station) const;
    const oneTimeDialogs& getDialogs() const { return dialogs; }

private:
    PG50::TPrefsDB* prefs() const;
    bool writeValue(PG50::TPrefsDB& db, const SaveKey& key, const void* data);
    // Copies a stored value into `field` only when it is there with its exact length; reports any other length.
    bool readValue(PG50::TPrefsDB& db, const SaveKey& key, void* field);
    void logLoaded() const;

    uint8_t levelStarted = 0;
    uint8_t levelFinished = 0;
    int32_t levelRemainingTime = 0;
    uint8_t reShuffleCardUsed = 0;
    resourceSet resources;
    stationInfo currentStation;
    int8_t highestStationId = 0;
    stationInfo stations[kStationCount];
    weaponSlot weaponSlots[kWeaponTypeCount];
    oneTimeDialogs dialogs;
};

static_assert(sizeof(stationInfo) * kStationCount == 5440);
static_assert(sizeof(weaponSlot) * kWeaponTypeCount == 18);

}  // namespace veltrana
