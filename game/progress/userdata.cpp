// userData: the player's progress, its save records and the rules of moving on.
#include "progress/userdata.h"

#include <cinttypes>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shell/app_services.h"
#include "prefs/prefsdb.h"
#include "shell/log.h"

using PG50::str;
using PG50::TPrefsDB;

namespace veltrana {

// Kept outside the class, so initUserData does not reset it. loadUserData and getAllTimeSpent
// replace it with the stored total, and when no value of the right length is stored it stays as it
// is.
int64_t allTimeSpent = 0;

namespace {

// Built before the initialise callback; GetInstance finds it through this pointer. The object lives to
// the very end of the process and is never destroyed: at exit the engine's files and folders may
// already be gone, and its destructor lines must not write through them.
userData* gInstance = nullptr;
// The pointer kept here is not the one callers get: the constructor puts `this` into gInstance,
// and GetInstance hands that out.
userData* const gUserData = new userData();

// One past the last level index, so it may stand in currentLevel and highestLevel but must not
// index `levels`. If a station had 7 levels, 0 to 6 would be levels to play and 7 would mean done;
// levelInRange turns 7 down while stationRecordUsable accepts it.
constexpr int kLastLevel = kLevelsPerStation;   // "station done"

bool stationInRange(int s) { return s >= 0 && s < kStationCount; }
bool levelInRange(int l) { return l >= 0 && l < kLevelsPerStation; }

// A stored station record is usable when its numbers can index the game's tables.
bool stationRecordUsable(const stationInfo& s) {
    // kLastLevel itself is accepted for both level numbers, since setNextLevel stores it for a
    // completed station. Code that indexes `levels` with them must still ask levelInRange first.
    return stationInRange(s.id) && s.currentLevel >= 0 && s.currentLevel <= kLastLevel && s.highestLevel >= 0 &&
           s.highestLevel <= kLastLevel;
}

// A binary value read only when it is stored with exactly `size` bytes (its length is asked first, so a
// value of another length is neither read nor copied). Returns the stored length, or TPrefsDB::kAbsent.
int readExact(const TPrefsDB& db, const char* key, int size, snapshotBytes& out) {
    // With no buffer and size 0 this call asks for the length alone.
    const int stored = db.GetBinary(key, nullptr, 0, TPrefsDB::kCurrentUser);
    // The caller compares the result with `size`: another length means `out` was not filled, and
    // the number can go into lengthProblem's text.
    if (stored != size) return stored;
    out.assign(static_cast<size_t>(size), 0);
    // A second read that does not give the full size is reported as absent, so a result equal to
    // `size` always means `out` holds the complete value.
    if (size > 0 && db.GetBinary(key, out.data(), size, TPrefsDB::kCurrentUser) != size) return TPrefsDB::kAbsent;
    return stored;
}

// Gives the text for the log in one of two forms: "key: not stored", or for example "key: 12
// bytes, 36 expected".
std::string lengthProblem(const char* key, int stored, int size) {
    if (stored == TPrefsDB::kAbsent) return std::string(key) + ": not stored";
    return std::string(key) + ": " + std::to_string(stored) + " bytes, " + std::to_string(size) + " expected";
}

// The vector's own length becomes the stored length, which readExact later compares with the
// expected one. The encoders must therefore produce exactly the sizes the save keys state.
bool writeBytes(TPrefsDB& db, const char* key, const snapshotBytes& bytes) {
    return db.SetBinary(key, bytes.data(), static_cast<int>(bytes.size()), TPrefsDB::kCurrentUser, true);
}

// A list: its number of records, and the records themselves only when there are any.
bool writeList(TPrefsDB& db, const SnapshotListKey& key, size_t count, const snapshotBytes& records) {
    // The cast to int cannot cut the number off, because saveGameplayData refuses lists longer
    // than kMaxSnapshotListLength (264) before it comes here.
    bool ok = writeBytes(db, key.count.key, encodeSnapshotCount(static_cast<int>(count)));
    // With no records the data key is not touched, so records of an earlier, longer list may still
    // lie there. They do no harm: readList stops at a count of zero and does not look at them.
    if (count > 0) ok = writeBytes(db, key.data, records) && ok;
    return ok;
}

// A missing number reads as no records.
bool readListCount(const TPrefsDB& db, const SnapshotListKey& key, int& count, std::string& problem) {
    count = 0;
    snapshotBytes bytes;
    const int stored = readExact(db, key.count.key, key.count.size, bytes);
    // Leaves `count` at zero and reports success, so a missing list does not make the stored game
    // unusable.
    if (stored == TPrefsDB::kAbsent) return true;
    if (stored != key.count.size) {
        problem = lengthProblem(key.count.key, stored, key.count.size);
        return false;
    }
    return decodeSnapshotCount(bytes, key.count.key, count, problem);
}

// Reads the count first, then the records, whose total length must agree with it. `decode` is
// called as (bytes, count, out, problem); a decoder that needs more, such as decodeFadeRecords
// with its key, has to be wrapped by the caller.
template <typename Record, typename Decode>
bool readList(const TPrefsDB& db, const SnapshotListKey& key, std::vector<Record>& out, std::string& problem,
              Decode decode) {
    int count = 0;
    if (!readListCount(db, key, count, problem)) return false;
    if (count == 0) return true;
    // The length follows from the count: 3 records of 20 bytes must be stored as exactly 60. A
    // count and a record value that do not belong together are thus found before anything is
    // decoded.
    const int size = count * key.recordSize;
    snapshotBytes bytes;
    const int stored = readExact(db, key.data, size, bytes);
    if (stored != size) {
        problem = lengthProblem(key.data, stored, size);
        return false;
    }
    return decode(bytes, count, out, problem);
}

// Writes the log line and changes nothing, so the field in question keeps the value initUserData
// gave it.
void reportRejected(const SaveKey& key, const char* why) {
    writeLog(str::getFormatted("!E! userData::loadUserData: stored value rejected, key: %s (%s)", key.key, why),
             LOG_ERROR);
}

}  // namespace

// Returns null, after logging, when no object exists; callers have to be ready for that.
userData* userData::GetInstance() {
    if (!gInstance) writeLog("!E! userData::GetInstance: is not instantinated yet!", LOG_ERROR);
    return gInstance;
}

// Only registers the object. The progress fields get their starting values in initUserData, which
// loadUserData calls first.
userData::userData() {
    writeLog("--- userData Constructor ---", LOG_INFO);
    gInstance = this;
}

userData::~userData() {
    // The test keeps the destruction of one object from clearing the pointer to another that was
    // built after it.
    if (gInstance == this) gInstance = nullptr;
}

// Asked anew on every call and not kept, so the methods here work with whatever store the services
// hold at that moment. Null when the services or the store do not exist; each caller tests for it.
TPrefsDB* userData::prefs() const {
    appServices* settings = appServices::GetInstance();
    return settings ? settings->GetPrefs() : nullptr;
}

// Sets the state of a new player in memory and writes nothing to the store. loadUserData relies on
// it as the fallback for each value it cannot read.
void userData::initUserData() {
    writeLog("userData::initUserData: initializing User Data", LOG_INFO);
    levelStarted = 0;
    levelFinished = 0;
    levelRemainingTime = 0;
    reShuffleCardUsed = 0;
    resources = resourceSet{};
    currentStation = stationInfo{};
    highestStationId = 0;
    for (stationInfo& s : stations) s = stationInfo{};
    for (weaponSlot& w : weaponSlots) w = weaponSlot{};
    // Must follow the loop, which clears all slots. The reshuffle slot alone gets a starting
    // value, with its charges taken from the same table that limits addWeaponCharge.
    weaponSlots[RESHUFFLE] = {1, maxWeaponCharges[RESHUFFLE]};
    dialogs.resetDialogs();
}

// Stores the memory at `data` as it lies, key.size bytes of it. The layout of the structs passed
// here is therefore the stored format: moving or resizing a field changes what earlier saves mean.
// The snapshot values go through their encoders instead.
bool userData::writeValue(TPrefsDB& db, const SaveKey& key, const void* data) {
    return db.SetBinary(key.key, data, key.size, TPrefsDB::kCurrentUser, true);
}

// True only when the stored length equals key.size, and `field` must have room for that many
// bytes. An absent value is passed over silently, as it is normal for a new player; any other
// length is logged.
bool userData::readValue(TPrefsDB& db, const SaveKey& key, void* field) {
    int stored = db.GetBinary(key.key, field, key.size, TPrefsDB::kCurrentUser);
    if (stored == key.size) return true;
    if (stored != TPrefsDB::kAbsent) {
        writeLog(str::getFormatted("!E! userData::loadUserData: stored value rejected, key: %s (%d bytes, expected %d)",
                                   key.key, stored, key.size),
                 LOG_ERROR);
    }
    return false;
}

void userData::loadUserData() {
    writeLog("userData::loadUserData: loading User Data", LOG_INFO);
    // Comes before the store is even looked for, so that without a store, or with some values
    // missing or rejected, the player still has a complete set of starting values.
    initUserData();
    TPrefsDB* db = prefs();
    if (!db) return;

    // Records that carry station or level numbers are read aside and taken only when every number
    // is one the game can use; the others are plain values and go straight into their fields.
    readValue(*db, kKeyPoints, &resources);

    stationInfo storedStations[kStationCount];
    if (readValue(*db, kKeyStations, storedStations)) {
        bool usable = true;
        // One bad record rejects the whole table, so old and new stations are never mixed.
        for (const stationInfo& s : storedStations) usable = usable && stationRecordUsable(s);
        if (usable)
            std::memcpy(stations, storedStations, sizeof(stations));
        else
            reportRejected(kKeyStations, "station or level number out of range");
    }

    stationInfo storedCurrent;
    if (readValue(*db, kKeyCurrentStation, &storedCurrent)) {
        if (stationRecordUsable(storedCurrent))
            currentStation = storedCurrent;
        else
            reportRejected(kKeyCurrentStation, "station or level number out of range");
    }

    int8_t storedHighest = 0;
    if (readValue(*db, kKeyHighestStation, &storedHighest)) {
        // kStationCount itself is allowed: setNextLevel stores it once the last station is
        // completed. It is then no index, which is why isStationAffordable checks the number
        // before using it.
        if (storedHighest >= 0 && storedHighest <= kStationCount)
            highestStationId = storedHighest;
        else
            reportRejected(kKeyHighestStation, "station number out of range");
    }

    readValue(*db, kKeyReShuffleCardUsed, &reShuffleCardUsed);
    readValue(*db, kKeyLevelRemainingTime, &levelRemainingTime);
    readValue(*db, kKeyLevelStarted, &levelStarted);
    readValue(*db, kKeyLevelFinished, &levelFinished);
    // All slots are checked aside and taken together. With a limit of 3, for instance, a slot
    // stored with 4 charges makes the complete set fall back to the starting slots.
    weaponSlot storedSlots[kWeaponTypeCount];
    if (readValue(*db, kKeyWeaponCharges, storedSlots)) {
        bool usable = true;
        for (int w = 0; w < kWeaponTypeCount; ++w)
            usable = usable && storedSlots[w].unlocked <= 1 && storedSlots[w].charges <= maxWeaponCharges[w];
        if (usable)
            std::memcpy(weaponSlots, storedSlots, sizeof(weaponSlots));
        else
            reportRejected(kKeyWeaponCharges, "more charges than a slot holds, or no lock state");
    }
    readValue(*db, kKeyAllTimeSpent, &allTimeSpent);
    // The flags are read straight into the dialogs object's own storage; saveUserData and
    // saveDialogData write from the same place under the same key.
    readValue(*db, kKeyOneTimeDialogs, dialogs.data());

    logLoaded();
}

// Reads the fields after loading, so the lines show what the game will use, including starting
// values that stand in for rejected ones.
void userData::logLoaded() const {
    appServices* settings = appServices::GetInstance();
    str name = settings ? settings->GetCurrentUserName() : str();
    writeLog("userData::loadUserData: Loaded Data:", LOG_INFO);
    writeLog(str::getFormatted("  User Name: %s", name.c_str()), LOG_INFO);
    writeLog(str::getFormatted("  All time spent: %" PRId64, allTimeSpent), LOG_INFO);
    writeLog(str::getFormatted("  Points: %d Food: %d Money: %d Stone: %d Wood: %d", resources.points,
                               resources.food, resources.money, resources.stone, resources.wood),
             LOG_INFO);
    writeLog(str::getFormatted("  Current Station Info: ID: %d Current Level: %d Highest Level: %d Bought(0==false): %d",
                               currentStation.id, currentStation.currentLevel, currentStation.highestLevel,
                               currentStation.bought),
             LOG_INFO);
    // Indexed by the raw WTYPE number. Entry 0 has no text because the loop below starts at 1.
    // Each line must take two integers, charges first and the lock state second, and a new weapon
    // type needs its line at the matching place.
    static constexpr const char* kSlotLines[kWeaponTypeCount] = {
        nullptr,
        "  Earthquake charges: %d, unlocked(0/1): %d",
        "  Hurricane charges: %d,  unlocked(0/1): %d",
        "  Lightning charges: %d,  unlocked(0/1): %d",
        "  Tsunami charges: %d,    unlocked(0/1): %d",
        "  Landslide charges: %d,  unlocked(0/1): %d",
        "  ChainLightning charges: %d, unlocked(0/1): %d",
        "  Freeze Time charges: %d,    unlocked(0/1): %d",
        "  ReShuffle cards: %d,    unlocked(0/1): %d",
    };
    for (int w = 1; w < kWeaponTypeCount; ++w)
        writeLog(str::getFormattedUnsafe(kSlotLines[w], weaponSlots[w].charges, weaponSlots[w].unlocked), LOG_INFO);
}

// Returns true only when every write and the commit succeeded. The values are those loadUserData
// reads, under the same keys, so a field added to one needs its line in the other.
bool userData::saveUserData() {
    writeLog("userData::saveUserData: saving User Data", LOG_INFO);
    TPrefsDB* db = prefs();
    if (!db) return false;
    // Declared outside the block because the transaction ends with the block, before the result is
    // logged.
    bool stored;
    {
        // A save is one transaction: a crash in the middle leaves the previous save whole.
        TPrefsDB::Transaction transaction(*db);
        bool ok = writeValue(*db, kKeyPoints, &resources);
        // The write stands before `&& ok`, so it is attempted even after an earlier failure.
        // Turned round, the first failure would skip the remaining writes.
        ok = writeValue(*db, kKeyStations, stations) && ok;
        ok = writeValue(*db, kKeyCurrentStation, &currentStation) && ok;
        ok = writeValue(*db, kKeyHighestStation, &highestStationId) && ok;
        ok = writeValue(*db, kKeyReShuffleCardUsed, &reShuffleCardUsed) && ok;
        ok = writeValue(*db, kKeyLevelRemainingTime, &levelRemainingTime) && ok;
        ok = writeValue(*db, kKeyLevelStarted, &levelStarted) && ok;
        ok = writeValue(*db, kKeyLevelFinished, &levelFinished) && ok;
        ok = writeValue(*db, kKeyWeaponCharges, weaponSlots) && ok;
        ok = writeValue(*db, kKeyAllTimeSpent, &allTimeSpent) && ok;
        ok = writeValue(*db, kKeyOneTimeDialogs, dialogs.data()) && ok;
        if (!ok) transaction.Cancel();
        // `&& ok` makes the result false after any failed write, whatever Commit returns for a
        // cancelled transaction.
        stored = transaction.Commit() && ok;
    }
    if (!stored) {
        writeLog("!E! userData::saveUserData: the save could not be stored; the previous save is kept", LOG_ERROR);
        return false;
    }
    writeLog("userData::saveUserData: User Data saved", LOG_INFO);
    return true;
}

// Stores the dialog flags alone, so that a dialog seen in the middle of a level is remembered
// without saving the rest of the progress.
void userData::saveDialogData() {
    writeLog("userData::saveDialogData: saving Dialog Data", LOG_INFO);
    if (TPrefsDB* db = prefs()) writeValue(*db, kKeyOneTimeDialogs, dialogs.data());
}

// The charges and the reshuffle flag are written together because decWeaponCharge changes both
// when the card is used, and setLevelResult decides from the flag whether a charge is given back.
void userData::saveWeaponRelatedInfo() {
    if (TPrefsDB* db = prefs()) {
        TPrefsDB::Transaction transaction(*db);
        writeValue(*db, kKeyWeaponCharges, weaponSlots);
        writeValue(*db, kKeyReShuffleCardUsed, &reShuffleCardUsed);
    }
    writeLog("userData::saveWeaponRelatedInfo: Weapon info saved", LOG_INFO);
}

void userData::saveAllTimeSpent() {
    if (TPrefsDB* db = prefs()) writeValue(*db, kKeyAllTimeSpent, &allTimeSpent);
    writeLog("userData::saveAllTimeSpent: All Time value saved", LOG_INFO);
}

// Reads the store again on each call and brings the value in memory into line with it. Time added
// in memory but not yet saved is therefore replaced by the stored total.
int64_t userData::getAllTimeSpent() {
    if (TPrefsDB* db = prefs()) {
        int64_t stored = 0;
        if (readValue(*db, kKeyAllTimeSpent, &stored)) allTimeSpent = stored;
    }
    return allTimeSpent;
}

// Stores the table, the state and three lists, each list as a count and its records. Returns false
// without writing when there is no store or a list is too long; loadGameplayData reads the same
// keys back.
bool userData::saveGameplayData(const gameplaySnapshot& record) {
    writeLog("userData::saveGameplayData: saving User Data", LOG_INFO);
    TPrefsDB* db = prefs();
    // Lists longer than the board has cells cannot come from a board; they would not be read back either.
    const bool listsFit = record.falls.size() <= kMaxSnapshotListLength &&
                          record.fadeIns.size() <= kMaxSnapshotListLength &&
                          record.fadeOuts.size() <= kMaxSnapshotListLength;
    bool stored = false;
    if (db && listsFit) {
        // One transaction: a failure or a crash in the middle never leaves half of a stored game.
        TPrefsDB::Transaction transaction(*db);
        // As in saveUserData, each write is attempted whatever became of the one before, and a
        // single failure cancels them all.
        bool ok = writeBytes(*db, kKeyGameTable.key, encodeSnapshotTable(record));
        ok = writeBytes(*db, kKeyGameState.key, encodeSnapshotState(record.state)) && ok;
        ok = writeList(*db, kKeyGameFalls, record.falls.size(), encodeFallRecords(record.falls)) && ok;
        ok = writeList(*db, kKeyGameFadeIns, record.fadeIns.size(), encodeFadeRecords(record.fadeIns)) && ok;
        ok = writeList(*db, kKeyGameFadeOuts, record.fadeOuts.size(), encodeFadeRecords(record.fadeOuts)) && ok;
        if (!ok) transaction.Cancel();
        stored = transaction.Commit() && ok;
    }
    if (!stored) {
        // The reason is chosen in the order of the checks: a missing store comes first, then a
        // list that is too long, and what remains is a failed write or commit.
        writeLog(str::getFormatted("!E! userData::saveGameplayData: the level in progress could not be stored (%s); "
                                   "the previous stored game is kept",
                                   !db ? "no preferences store" : !listsFit ? "a list is too long" : "store failure"),
                 LOG_ERROR);
    }
    return stored;
}

// Three results: kMissing without a store or a stored game, kDamaged with `problem` naming the
// first unusable value, kLoaded with `record` filled. Nothing is logged here, so telling the
// player or the log is left to the caller.
snapshotRead userData::loadGameplayData(gameplaySnapshot& record, std::string& problem) const {
    // Cleared at once, so that after kMissing or kDamaged the caller holds a fresh record and not
    // the contents it passed in.
    record = gameplaySnapshot();
    problem.clear();
    TPrefsDB* db = prefs();
    if (!db) return snapshotRead::kMissing;

    snapshotBytes table, state;
    const int tableStored = readExact(*db, kKeyGameTable.key, kKeyGameTable.size, table);
    const int stateStored = readExact(*db, kKeyGameState.key, kKeyGameState.size, state);
    // Only when both values are absent is there no stored game. If just one is there, the length
    // checks below report the other as not stored and the result is kDamaged.
    if (tableStored == TPrefsDB::kAbsent && stateStored == TPrefsDB::kAbsent) return snapshotRead::kMissing;

    // Read aside: `record` gets the values only when all of them are usable.
    gameplaySnapshot read;
    bool ok = true;
    if (tableStored != kKeyGameTable.size) {
        problem = lengthProblem(kKeyGameTable.key, tableStored, kKeyGameTable.size);
        ok = false;
    } else if (stateStored != kKeyGameState.size) {
        problem = lengthProblem(kKeyGameState.key, stateStored, kKeyGameState.size);
        ok = false;
    }
    // Here `ok` stands first, the reverse of the saving code: after a failure the later steps are
    // skipped, so `problem` keeps the first cause.
    ok = ok && decodeSnapshotTable(table, read, problem);
    ok = ok && decodeSnapshotState(state, read.state, problem);
    ok = ok && readList(*db, kKeyGameFalls, read.falls, problem, decodeFallRecords);
    // Makes a decoder of the four-argument form readList expects by binding the key, which
    // decodeFadeRecords needs to name the list in its message. decodeFallRecords has that form
    // already.
    auto decodeFades = [](const char* key) {
        return [key](const snapshotBytes& bytes, int count, std::vector<fadeData>& out, std::string& why) {
            return decodeFadeRecords(bytes, count, key, out, why);
        };
    };
    ok = ok && readList(*db, kKeyGameFadeIns, read.fadeIns, problem, decodeFades(kKeyGameFadeIns.data));
    ok = ok && readList(*db, kKeyGameFadeOuts, read.fadeOuts, problem, decodeFades(kKeyGameFadeOuts.data));
    if (!ok) return snapshotRead::kDamaged;
    record = std::move(read);
    return snapshotRead::kLoaded;
}

// Reads the state value alone, not the table or the lists. True when it decodes as a whole;
// otherwise the deltas are all zero. An absent stored game returns false silently, while an
// unusable one is logged.
bool userData::readSnapshotChargeDeltas(std::array<int8_t, kWeaponTypeCount>& deltas) const {
    deltas = {};
    TPrefsDB* db = prefs();
    if (!db) return false;
    snapshotBytes bytes;
    const int stored = readExact(*db, kKeyGameState.key, kKeyGameState.size, bytes);
    if (stored == TPrefsDB::kAbsent) return false;
    std::string problem;
    snapshotState state;
    if (stored != kKeyGameState.size) {
        problem = lengthProblem(kKeyGameState.key, stored, kKeyGameState.size);
    } else if (decodeSnapshotState(bytes, state, problem)) {
        deltas = state.weaponChargeDelta;
        return true;
    }
    writeLog(str::getFormatted("!E! userData::readSnapshotChargeDeltas: the stored game cannot be used (%s); no "
                               "charge is changed",
                               problem.c_str()),
             LOG_ERROR);
    return false;
}

// Moves the player to a level, and with level kLastLevel completes the station. currentStation is
// a working copy of one entry of `stations`, so it is written back to the table before it is
// replaced. Changes memory only; saving is a separate call.
void userData::setNextLevel(int8_t station, int8_t level) {
    // Widened to int so that the corrected numbers and the comparisons are worked out without
    // int8_t limits.
    int s = station, l = level;
    writeLog(str::getFormatted("userData::setNextLevel: required station: %d, level: %d", s, l), LOG_INFO);
    // Numbers outside the tables are logged and brought to the nearest valid one, so the records never
    // hold a station or level the game cannot index (nor one the loader would refuse).
    if (l > kLastLevel) {
        writeLog(str::getFormatted("!E! userData::setNextLevel: level number too big: %d", l), LOG_ERROR);
        l = kLastLevel;
    } else if (l < 0) {
        writeLog(str::getFormatted("!E! userData::setNextLevel: level number too small: %d", l), LOG_ERROR);
        l = 0;
    }
    if (s >= kStationCount) {
        writeLog(str::getFormatted("!E! userData::setNextLevel: station number too big: %d", s), LOG_ERROR);
        s = kStationCount - 1;
    } else if (s < 0) {
        writeLog(str::getFormatted("!E! userData::setNextLevel: station number too small: %d", s), LOG_ERROR);
        s = 0;
    }
    // Comes after the range check and holds the request to stations already reached. With
    // highestStationId 2, a request for station 4 becomes station 2; a new station is opened only
    // by completing the highest one, further down.
    if (s > highestStationId) {
        writeLog("!E! userData::setNextLevel: station number too big, use a big level number to change level.",
                 LOG_ERROR);
        s = highestStationId;
    }
    levelStarted = 0;
    levelFinished = 0;

    if (s == currentStation.id) {
        if (l - currentStation.highestLevel > 1) {
            writeLog(str::getFormatted("!E! userData::setNextLevel: highest level minus next level number is too big. "
                                       "highest level: %d, level number: %d",
                                       currentStation.highestLevel, l),
                     LOG_ERROR);
        }
        currentStation.currentLevel = static_cast<int8_t>(l);
        if (currentStation.highestLevel < l) currentStation.highestLevel = static_cast<int8_t>(l);
        // Written back before the station may change below, so the table holds the completed
        // station when currentStation is reset.
        stations[currentStation.id] = currentStation;
        // Completing the highest station opens the next one. Completing an earlier station again
        // leaves the player there, with currentLevel at kLastLevel and no level to play.
        if (currentStation.currentLevel >= kLastLevel && currentStation.id == highestStationId) {
            // Has to be copied first, as the next line resets the id. With station 2 finished,
            // highestStationId becomes 3 and the player starts there with a fresh record. After
            // the last station it becomes kStationCount and the player goes back to station 0.
            int8_t finished = currentStation.id;
            currentStation = stationInfo{};
            highestStationId = static_cast<int8_t>(finished + 1);
            if (highestStationId < kStationCount)
                currentStation.id = highestStationId;
            else
                currentStation = stations[0];
            writeLog(str::getFormatted("userData::setNextLevel: station changed. New station: %d", highestStationId),
                     LOG_INFO);
        }
    } else {
        if (l >= kLastLevel) writeLog("!E! userData::setNextLevel: level points to the next station..", LOG_ERROR);
        // Without this, results and purchases made in the station being left would be lost,
        // because they are kept in the working copy.
        stations[currentStation.id] = currentStation;
        currentStation = stations[s];
        currentStation.id = static_cast<int8_t>(s);   // a station never entered before is stored as zeros
        currentStation.currentLevel = static_cast<int8_t>(l);
    }
    writeLog(str::getFormatted("userData::setNextLevel: next will be: station: %d, level: %d", currentStation.id,
                               currentStation.currentLevel),
             LOG_INFO);
}

// Compares the price with the resources and, when `buy` is set, pays it and marks the highest
// station as bought. `remainder` is filled in every case, in the order money, food, stone, wood,
// which differs from the order in addResources.
bool userData::isStationAffordable(int32_t money, int32_t food, int32_t stone, int32_t wood, bool buy,
                                   std::array<int32_t, 4>& remainder) {
    remainder = {resources.money - money, resources.food - food, resources.stone - stone, resources.wood - wood};
    const int h = highestStationId;
    // highestStationId equals kStationCount after the last station, and `stations[h]` would then
    // lie outside the table.
    if (!stationInRange(h)) {
        // Every landmark is bought once the game is finished; there is no station left to pay for.
        writeLog(str::getFormatted("!E! userData::isStationAffordable: no station to buy. Station number: %d", h),
                 LOG_ERROR);
        return false;
    }
    if (buy && stations[h].bought) {
        writeLog(str::getFormatted(
                     "userData::isStationAffordable: this station has been bought already. Station number: %d", h),
                 LOG_ERROR);
    }
    if (buy && stations[h].highestLevel < kLevelsPerStation - 1) {
        writeLog(str::getFormatted("userData::isStationAffordable: highest level is not 6. Station number: %d, "
                                   "highest level: %d",
                                   h, stations[h].highestLevel),
                 LOG_ERROR);
    }
    // All four are checked before anything is paid, so a refusal costs nothing. With 50 money and
    // a price of 80 the remainder is -30 and the answer is false; a remainder of exactly 0 is
    // enough.
    for (int32_t r : remainder)
        if (r < 0) return false;
    if (!buy) return true;
    resources.money = remainder[0];
    resources.food = remainder[1];
    resources.stone = remainder[2];
    resources.wood = remainder[3];
    // The flag goes to the copy in use. Were it set only in `stations[h]` while the player is in
    // that station, the next write-back of currentStation would erase it.
    if (currentStation.id == h)
        currentStation.bought = 1;
    else
        stations[h].bought = 1;
    return true;
}

bool userData::decWeaponCharge(WTYPE w) {
    weaponSlot& slot = weaponSlots[w.raw()];
    if (slot.charges != 0) {
        --slot.charges;
        // Remembered until the end of the level, where setLevelResult gives a reshuffle charge
        // only if the card was not used.
        if (w == RESHUFFLE) reShuffleCardUsed = 1;
        return true;
    }
    writeLog(str::getFormatted("!E! userData::decWeaponCharge: You should check if the user have charged weapon "
                               "before using it!\n WTYPE: %d, Available Charges: %d",
                               w.raw(), slot.charges),
             LOG_ERROR);
    return false;
}

// Returns false and changes nothing when the slot is full. The lock state is not looked at, so
// charges can be added to a weapon that is still locked.
bool userData::addWeaponCharge(WTYPE w) {
    weaponSlot& slot = weaponSlots[w.raw()];
    if (slot.charges >= maxWeaponCharges[w.raw()]) return false;
    ++slot.charges;
    return true;
}

int userData::getWeaponCharges(WTYPE w) const { return weaponSlots[w.raw()].charges; }
bool userData::isWeaponUnlocked(WTYPE w) const { return weaponSlots[w.raw()].unlocked != 0; }
void userData::unlockWeapon(WTYPE w) { weaponSlots[w.raw()].unlocked = 1; }

// Answers from the table, not from currentStation. Results of the station being played show up
// here after setNextLevel or setCurrentStation has written it back; getCurrentLevelRecord gives
// them at once.
levelStats userData::getStationStat(int8_t station, int8_t level) const {
    if (!stationInRange(station)) {
        writeLog(str::getFormatted("!E! userData::getStationStat: wrong incoming station number: %d", station),
                 LOG_ERROR);
        return levelStats{};
    }
    if (!levelInRange(level)) {
        writeLog(str::getFormatted("!E! userData::getStationStat: wrong incoming level number: %d", level), LOG_ERROR);
        return levelStats{};
    }
    return stations[station].levels[level].stats;
}

// Records a won level in the working copy, marks it finished and settles the reshuffle card.
// setNextLevel clears levelFinished again when the player moves on.
void userData::setLevelResult(const resourceSet& earned, const levelStats& stats) {
    // currentLevel is kLastLevel in a completed station, which has no entry in `levels`.
    if (levelInRange(currentStation.currentLevel)) {
        levelRecord& r = currentStation.levels[currentStation.currentLevel];
        // A time of 0 means no result yet. Earnings and stats are replaced together, and only by a
        // faster run: with 90000 ms on record, 80000 replaces it and 95000 does not.
        if (r.stats.timeMs == 0 || r.stats.timeMs > stats.timeMs) r = levelRecord{earned, stats};
        // The number of tries is taken over even when the slower run is otherwise dropped.
        r.stats.levelTries = stats.levelTries;
    } else {
        writeLog(str::getFormatted("!E! userData::setLevelResult: no level to record in this station, current level: %d",
                                   currentStation.currentLevel),
                 LOG_ERROR);
    }
    levelStarted = 0;
    levelFinished = 1;
    // Must come before the flag is cleared below. addWeaponCharge refuses when the slot is full,
    // so unused cards do not pile up beyond the limit.
    if (reShuffleCardUsed == 0) addWeaponCharge(RESHUFFLE);
    reShuffleCardUsed = 0;
}

void userData::addResources(int32_t points, int32_t food, int32_t money, int32_t stone, int32_t wood) {
    // The fields go in the order of resourceSet: points, food, money, stone, wood. All are
    // int32_t, so a swapped pair would compile without complaint.
    resources += resourceSet{points, food, money, stone, wood};
}

void userData::spendPoints(int32_t n) { resources.points -= n; }

// Switches to a station already reached, storing the working copy first. Unlike setNextLevel it
// keeps the station's own currentLevel and leaves the started and finished flags alone.
void userData::setCurrentStation(int8_t station) {
    if (station > highestStationId || station == currentStation.id) return;
    if (stationInRange(currentStation.id)) stations[currentStation.id] = currentStation;
    // After the game is finished highestStationId is kStationCount, so that number gets past the
    // first test; here it is held back and the current station stays.
    if (stationInRange(station)) {
        currentStation = stations[station];
        currentStation.id = station;   // a station never entered before is stored as zeros
    }
}

int8_t userData::getStationHighestLevel(int8_t station) const {
    if (!stationInRange(station)) {
        writeLog(str::getFormatted("!E! userData::getStationHighestLevel: wrong incoming station number: %d", station),
                 LOG_ERROR);
        return 0;
    }
    // From the table, so progress in the current station counts once it has been written back.
    return stations[station].highestLevel;
}

levelRecord userData::getCurrentLevelRecord(int8_t level) const {
    if (!levelInRange(level)) {
        writeLog(str::getFormatted("!E! userData::getCurrentLevelRecord: wrong incoming level number: %d", level),
                 LOG_ERROR);
        return levelRecord{};
    }
    return currentStation.levels[level];
}

int32_t userData::getCurrentLevelTries() const {
    // A completed station has currentLevel at kLastLevel, which would read past `levels`.
    if (!levelInRange(currentStation.currentLevel)) {
        writeLog(str::getFormatted("!E! userData::getCurrentLevelTries: no level to play in this station, current "
                                   "level: %d",
                                   currentStation.currentLevel),
                 LOG_ERROR);
        return 0;
    }
    return currentStation.levels[currentStation.currentLevel].stats.levelTries;
}

// An unusable number gives station 0 and no log line. The reference points into the table, so it
// shows later write-backs; copy the record if it has to stay unchanged.
const stationInfo& userData::getStoredStation(int8_t station) const {
    return stations[stationInRange(station) ? station : 0];
}

// Clears the finished mark whichever value is passed, so a level is never marked as started and
// finished at once; setLevelResult does the opposite pair.
void userData::setLevelStarted(bool started) {
    levelStarted = started ? 1 : 0;
    levelFinished = 0;
}

void userData::setTutorialsEnabled(bool on) {
    dialogs.setTutorialsEnabled(on);
    saveDialogData();
}

void userData::setOneTimeDialogShown(ONETIME_NAMES id) {
    dialogs.setShown(id);
    saveDialogData();
}

// Marked and stored before the dialog opens, so a second call for the same id while it is on
// screen returns at the first line.
void userData::showOneTimeDialogOnce(ONETIME_NAMES id) {
    if (dialogs.isShown(id)) return;
    dialogs.setShown(id);
    saveDialogData();
    dialogs.showDialog(id);
}

}  // namespace veltrana
