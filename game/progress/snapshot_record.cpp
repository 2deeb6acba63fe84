// The stored form of a level left in the middle: every field at its fixed offset, little-endian, floats as
// IEEE single precision; sprite handles and padding are written as zeros and never read.
#include "progress/snapshot_record.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/portable.h"
#include "base/str.h"

namespace veltrana {

namespace {

// Positions and speeds are screen pixels; anything this far off the 1024 x 768 screen is not one.
constexpr float kMaxCoordinate = 4096.0f;

// Cell layout.
constexpr size_t kCellTileType = 8, kCellItemType = 12, kCellItemFlag = 24, kCellX = 28, kCellY = 32;

// State layout.
constexpr size_t kStGameEnded = 0, kStGameOverWindowSet = 1, kStFallActive = 2, kStFallStartCol = 4,
                 kStFallEndCol = 8, kStFadeOutActive = 12, kStFadeInActive = 13, kStRemainingTiles = 16,
                 kStBgrNum = 20, kStSwap = 28, kStExtraItems = 72, kStEarnings = 156, kStStats = 176,
                 kStChallenge = 200;
// The swap inside the state.
constexpr size_t kSwItem1 = 0, kSwItem2 = 8, kSwI1Pos = 16, kSwI2Pos = 24, kSwActive = 32, kSwUpDown = 33,
                 kSwDistance = 36, kSwBack = 40;
// The test tubes inside the state.
constexpr size_t kExActive = 0, kExWeapon = 1, kExAnnounce = 2, kExIcons = 3, kExSparkleRising = 4,
                 kExSparkleActive = 5, kExSparkleAlpha = 8, kExSparkleCount = 12, kExAppearDelay = 56,
                 kExPlaces = 60;
// The quick challenge inside the state, and its task inside that.
constexpr size_t kQcState = 0, kQcInfo = 4, kQcComingSound = 48, kQcPrizePaid = 49;
constexpr size_t kTiType = 0, kTiPrize = 4, kTiGoal1 = 24, kTiGoal2 = 27, kTiActivation = 32, kTiTaskTime = 36,
                 kTiTimerRed = 40;
constexpr size_t kGoalItem = 0, kGoalMatchType = 1, kGoalCount = 2;

// Fall and fade record layouts.
constexpr size_t kFlCol = 0, kFlRow = 4, kFlX = 8, kFlY = 12, kFlSpeed = 16;
constexpr size_t kFdItemType = 0, kFdItemFlag = 12, kFdCol = 16, kFdRow = 20, kFdFutureY = 24, kFdCaller = 28,
                 kFdStarted = 29;

size_t cellOffset(int col, int row) {
    return static_cast<size_t>(col) * kBoardRows * kSnapshotCellBytes + static_cast<size_t>(row) * kSnapshotCellBytes;
}

class fieldWriter {
public:
    fieldWriter(snapshotBytes& bytes, size_t base) : bytes_(bytes), base_(base) {}
    void u8(size_t offset, uint8_t v) { bytes_.at(base_ + offset) = v; }
    void i8(size_t offset, int v) { u8(offset, static_cast<uint8_t>(static_cast<int8_t>(v))); }
    void flag(size_t offset, bool v) { u8(offset, v ? 1 : 0); }
    void i32(size_t offset, int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (size_t i = 0; i < 4; ++i) u8(offset + i, static_cast<uint8_t>(u >> (8 * i)));
    }
    void f32(size_t offset, float v) { i32(offset, pf_portable::bit_cast<int32_t>(v)); }
    void vec(size_t offset, PG50::TVec2 v) {
        f32(offset, v.x);
        f32(offset + 4, v.y);
    }
    void cell(size_t offset, boardPos p) {
        i32(offset, p.col);
        i32(offset + 4, p.row);
    }

private:
    snapshotBytes& bytes_;
    size_t base_;
};

// Reads fields and remembers the first one that is not a value of the game.
class fieldReader {
public:
    fieldReader(const snapshotBytes& bytes, size_t base, std::string& problem, std::string where)
        : bytes_(bytes), base_(base), problem_(problem), where_(std::move(where)) {}

    bool ok() const { return ok_; }

    int32_t i32(size_t offset) const {
        uint32_t u = 0;
        for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(byte(offset + i)) << (8 * i);
        return static_cast<int32_t>(u);
    }
    int8_t i8(size_t offset) const { return static_cast<int8_t>(byte(offset)); }
    uint8_t u8(size_t offset) const { return byte(offset); }
    // A whole number that must lie in low..high.
    int64_t within(int64_t v, int64_t low, int64_t high, const char* name) {
        if (v < low || v > high) fail(name, std::to_string(v));
        return v;
    }
    // Marks the record unusable for a reason that is not one field's value.
    void refuse(const char* what, const std::string& detail) { fail(what, detail); }

    bool flag(size_t offset, const char* name) {
        const uint8_t v = byte(offset);
        if (v > 1) fail(name, std::to_string(v));
        return v == 1;
    }
    int32_t count(size_t offset, const char* name) {
        const int32_t v = i32(offset);
        if (v < 0) fail(name, std::to_string(v));
        return v;
    }
    float f32(size_t offset, const char* name, float low = -kMaxCoordinate) {
        const float v = pf_portable::bit_cast<float>(i32(offset));
        if (!std::isfinite(v) || v < low || v > kMaxCoordinate) fail(name, PG50::str::getFormatted("%g", v).std_str());
        return v;
    }
    PG50::TVec2 vec(size_t offset, const char* name) {
        const float x = f32(offset, name);
        const float y = f32(offset + 4, name);
        return PG50::TVec2(x, y);
    }
    boardPos cell(size_t offset) const { return boardPos{i32(offset), i32(offset + 4)}; }

    // An enum byte, checked against its type's range before it is stored (so the range report of the
    // type itself does not fire for a damaged save: this reader names the field instead).
    template <typename Enum>
    Enum enumValue(size_t offset, const char* name) {
        using Tag = decltype(tagOf(Enum()));
        const int raw = i8(offset);
        if (raw < Tag::kMin || raw > Tag::kMax) {
            fail(name, std::to_string(raw));
            return Enum();
        }
        return Enum(static_cast<typename Tag::Value>(raw));
    }

private:
    template <typename Tag>
    static Tag tagOf(ValidatedEnum<Tag>);

    uint8_t byte(size_t offset) const { return bytes_.at(base_ + offset); }
    void fail(const char* name, const std::string& value) {
        if (!ok_) return;
        ok_ = false;
        problem_ = where_ + ": " + name + " " + value;
    }

    const snapshotBytes& bytes_;
    size_t base_;
    std::string& problem_;
    std::string where_;
    bool ok_ = true;
};

bool lengthIs(const snapshotBytes& bytes, size_t size, const char* key, std::string& problem) {
    if (bytes.size() == size) return true;
    problem = std::string(key) + ": " + std::to_string(bytes.size()) + " bytes, " + std::to_string(size) + " expected";
    return false;
}

// The counts of the run in their stored order, by name; for reading into a record and writing from one.
template <typename Resources>
auto earningFields(Resources& e) {
    using field = std::pair<const char*, decltype(&e.points)>;
    return std::array<field, 5>{{{"points", &e.points}, {"food", &e.food}, {"money", &e.money}, {"stone", &e.stone},
                                 {"wood", &e.wood}}};
}
template <typename Stats>
auto statFields(Stats& s) {
    using field = std::pair<const char*, decltype(&s.allItems)>;
    return std::array<field, 6>{{{"allItems", &s.allItems},
                                 {"itemsMatch3", &s.itemsMatch3},
                                 {"itemsMatch4", &s.itemsMatch4},
                                 {"itemsMatch5p", &s.itemsMatch5p},
                                 {"levelTries", &s.levelTries},
                                 {"timeMs", &s.timeMs}}};
}

void writeExtraItems(snapshotBytes& bytes, const extraItemRecord& e) {
    fieldWriter w(bytes, kStExtraItems);
    w.flag(kExActive, e.active);
    w.i8(kExWeapon, e.weapon.raw());
    w.flag(kExAnnounce, e.announcePending);
    w.flag(kExIcons, e.iconsCreated);
    w.flag(kExSparkleRising, e.sparkleRising);
    w.flag(kExSparkleActive, e.sparkleActive);
    w.f32(kExSparkleAlpha, e.sparkleAlpha);
    w.u8(kExSparkleCount, e.sparkleCount);
    w.i32(kExAppearDelay, e.appearDelay);
    for (size_t i = 0; i < e.places.size(); ++i) w.cell(kExPlaces + 8 * i, e.places[i]);
}

void writeGoal(fieldWriter& w, size_t offset, const taskGoal& goal) {
    w.i8(offset + kGoalItem, goal.item.raw());
    w.i8(offset + kGoalMatchType, goal.matchType.raw());
    w.i8(offset + kGoalCount, goal.count);
}

void writeChallenge(snapshotBytes& bytes, const quickTaskRecord& c) {
    fieldWriter w(bytes, kStChallenge);
    w.i8(kQcState, c.state.raw());
    fieldWriter info(bytes, kStChallenge + kQcInfo);
    info.i8(kTiType, c.info.type.raw());
    const auto prize = earningFields(c.info.prize);
    for (size_t i = 0; i < prize.size(); ++i) info.i32(kTiPrize + 4 * i, *prize[i].second);
    writeGoal(info, kTiGoal1, c.info.goal1);
    writeGoal(info, kTiGoal2, c.info.goal2);
    info.i32(kTiActivation, static_cast<int32_t>(c.info.activationTime));
    info.i32(kTiTaskTime, static_cast<int32_t>(c.info.taskTime));
    info.u8(kTiTimerRed, c.info.timerRed);
    w.u8(kQcComingSound, c.comingSoundPlayed);
    w.u8(kQcPrizePaid, c.prizePaid);
}

// The test tubes' part: every field a value the controller can hold, and the fields consistent with one
// another (an offer that is due or on the board has its three cells, distinct, on the playfield).
bool readExtraItems(const snapshotBytes& bytes, extraItemRecord& out, std::string& problem) {
    fieldReader r(bytes, kStExtraItems, problem, "GameFixedSizeData, extra items");
    extraItemRecord e;
    e.active = r.flag(kExActive, "active");
    e.weapon = r.enumValue<WTYPE>(kExWeapon, "weapon");
    if (e.weapon.get() == RESHUFFLE) r.refuse("weapon", "8 (the reshuffle card is never offered)");
    e.announcePending = r.flag(kExAnnounce, "announcePending");
    e.iconsCreated = r.flag(kExIcons, "iconsCreated");
    e.sparkleRising = r.flag(kExSparkleRising, "sparkleRising");
    e.sparkleActive = r.flag(kExSparkleActive, "sparkleActive");
    e.sparkleAlpha = r.f32(kExSparkleAlpha, "sparkleAlpha", 0.0f);
    if (e.sparkleAlpha > 2.0f) r.refuse("sparkleAlpha", std::to_string(e.sparkleAlpha));
    e.sparkleCount = static_cast<uint8_t>(r.within(r.u8(kExSparkleCount), 0, 3, "sparkleCount"));
    e.appearDelay = r.i32(kExAppearDelay);
    if (e.appearDelay != extraItemRecord::kNoCountdown)
        r.within(e.appearDelay, kMinStoredAppearDelay, kMaxStoredAppearDelay, "appearDelay");
    for (size_t i = 0; i < e.places.size(); ++i) {
        e.places[i] = r.cell(kExPlaces + 8 * i);
        if (!(e.places[i] == boardPos{0, 0}) && !isPlayfieldCell(e.places[i]))
            r.refuse("place", std::to_string(e.places[i].col) + "," + std::to_string(e.places[i].row));
    }
    const bool counting = e.appearDelay != extraItemRecord::kNoCountdown;
    if ((e.active || e.iconsCreated) && !counting) r.refuse("state", "due without a countdown");
    if (counting && e.weapon.get() == NO_WEAPON) r.refuse("weapon", "0 for a placed offer");
    if (counting) {
        const auto& p = e.places;
        if (!isPlayfieldCell(p[0]) || !isPlayfieldCell(p[1]) || !isPlayfieldCell(p[2]) || p[0] == p[1] || p[1] == p[2] ||
            p[0] == p[2])
            r.refuse("places", "not three distinct cells of the playfield");
    }
    if (!r.ok()) return false;
    out = e;
    return true;
}

taskGoal readGoal(fieldReader& r, size_t offset, const char* name) {
    taskGoal goal;
    goal.item = r.enumValue<ITYPE>(offset + kGoalItem, name);
    goal.matchType = r.enumValue<MATCH_TYPE>(offset + kGoalMatchType, name);
    goal.count = r.i8(offset + kGoalCount);
    return goal;
}

// A goal of runs: an item of the level's kinds (not the test tube), a run class, and a count of runs that the
// tables can ask for.
void checkRunGoal(fieldReader& r, const taskGoal& goal, const char* name) {
    const int item = goal.item.raw();
    if (item < IT_FOOD || item > IT_OTHER3) r.refuse(name, "item " + std::to_string(item));
    if (goal.matchType.get() == MT_NONE) r.refuse(name, "match type 0");
    r.within(goal.count, 0, kMaxStoredGoalCount, name);
}

// The quick challenge's part: a disabled challenge is not looked at further; any other must be a task the
// game could have set.
bool readChallenge(const snapshotBytes& bytes, quickTaskRecord& out, std::string& problem) {
    fieldReader r(bytes, kStChallenge, problem, "GameFixedSizeData, quick challenge");
    quickTaskRecord c;
    c.state = r.enumValue<taskStates>(kQcState, "state");
    if (!r.ok()) return false;
    if (c.state.get() == TS_DISABLED) {
        out = quickTaskRecord();
        return true;
    }
    fieldReader info(bytes, kStChallenge + kQcInfo, problem, "GameFixedSizeData, quick challenge");
    c.info.type = info.enumValue<QT_TYPE>(kTiType, "type");
    for (size_t i = 0; const auto& [name, field] : earningFields(c.info.prize))
        *field = static_cast<int32_t>(info.within(info.i32(kTiPrize + 4 * i++), 0, kMaxStoredPrize, name));
    c.info.goal1 = readGoal(info, kTiGoal1, "goal 1");
    c.info.goal2 = readGoal(info, kTiGoal2, "goal 2");
    c.info.activationTime = static_cast<uint32_t>(
        info.within(static_cast<uint32_t>(info.i32(kTiActivation)), 0, kMaxStoredActivationMs, "activationTime"));
    c.info.taskTime = static_cast<uint32_t>(
        info.within(static_cast<uint32_t>(info.i32(kTiTaskTime)), 0, kMaxStoredTaskMs, "taskTime"));
    c.info.timerRed = info.flag(kTiTimerRed, "timerRed") ? 1 : 0;
    c.comingSoundPlayed = r.flag(kQcComingSound, "comingSoundPlayed") ? 1 : 0;
    c.prizePaid = r.flag(kQcPrizePaid, "prizePaid") ? 1 : 0;
    if (!info.ok()) return false;

    const taskGoal& g1 = c.info.goal1;
    const taskGoal& g2 = c.info.goal2;
    switch (c.info.type.get()) {
        case QT_MATCH:
            checkRunGoal(info, g1, "goal 1");
            if (g2.item.get() != IT_NONE) info.refuse("goal 2", "item " + std::to_string(g2.item.raw()));
            break;
        case QT_AVOID:
            if (g1.item.raw() < IT_FOOD || g1.item.raw() > IT_OTHER3)
                info.refuse("goal 1", "item " + std::to_string(g1.item.raw()));
            info.within(g1.count, 0, 3, "goal 1");
            if (g2.item.get() != IT_NONE) info.refuse("goal 2", "item " + std::to_string(g2.item.raw()));
            break;
        case QT_RESHUFFLE:
            if (g1.item.get() != IT_NONE || g2.item.get() != IT_NONE) info.refuse("goals", "items on a reshuffle task");
            break;
        case QT_TWO_MATCHES:
        case QT_MATCH_AVOID:
            checkRunGoal(info, g1, "goal 1");
            if (g2.item.raw() < IT_FOOD || g2.item.raw() > IT_OTHER3 || g2.item.raw() == g1.item.raw())
                info.refuse("goal 2", "item " + std::to_string(g2.item.raw()));
            if (c.info.type.get() == QT_TWO_MATCHES)
                checkRunGoal(info, g2, "goal 2");
            else if (g2.count != 0)
                info.refuse("goal 2", "count " + std::to_string(g2.count) + " for the item to avoid");
            break;
        default: info.refuse("type", std::to_string(c.info.type.raw()) + " for a running challenge"); break;
    }
    if (!info.ok() || !r.ok()) return false;
    out = c;
    return true;
}

void writeFade(fieldWriter& w, const fadeData& fade) {
    w.i8(kFdItemType, fade.item.type.raw());
    w.i8(kFdItemFlag, fade.item.flag.raw());
    w.cell(kFdCol, fade.place);
    w.i32(kFdFutureY, fade.futureYPos);
    w.i8(kFdCaller, fade.caller.raw());
    w.flag(kFdStarted, fade.fadeStarted);
}

}  // namespace

snapshotBytes encodeSnapshotTable(const gameplaySnapshot& record) {
    snapshotBytes bytes(kSnapshotTableBytes, 0);
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const boardCell& cell = record.table[col][row];
            fieldWriter w(bytes, cellOffset(col, row));
            w.i8(kCellTileType, cell.tile.type.raw());
            w.i8(kCellItemType, cell.item.type.raw());
            w.i8(kCellItemFlag, cell.item.flag.raw());
            w.vec(kCellX, cell.pos);
        }
    }
    return bytes;
}

snapshotBytes encodeSnapshotState(const snapshotState& state) {
    snapshotBytes bytes(kSnapshotStateBytes, 0);
    fieldWriter w(bytes, 0);
    w.flag(kStGameEnded, state.gameEnded);
    w.flag(kStGameOverWindowSet, state.gameOverWindowSet);
    w.flag(kStFallActive, state.fallActive);
    w.i32(kStFallStartCol, state.fallStartCol);
    w.i32(kStFallEndCol, state.fallEndCol);
    w.flag(kStFadeOutActive, state.fadeOutActive);
    w.flag(kStFadeInActive, state.fadeInActive);
    w.i32(kStRemainingTiles, state.remainingTiles);
    w.i32(kStBgrNum, state.bgrNum);

    fieldWriter swap(bytes, kStSwap);
    swap.cell(kSwItem1, state.swap.item1);
    swap.cell(kSwItem2, state.swap.item2);
    swap.vec(kSwI1Pos, state.swap.i1currpos);
    swap.vec(kSwI2Pos, state.swap.i2currpos);
    swap.flag(kSwActive, state.swap.active);
    swap.flag(kSwUpDown, state.swap.upDownSwap);
    swap.f32(kSwDistance, state.swap.swapDistance);
    swap.flag(kSwBack, state.swap.swapBackHappens);

    writeExtraItems(bytes, state.extraItems);

    fieldWriter earnings(bytes, kStEarnings);
    const auto earned = earningFields(state.earnings);
    for (size_t i = 0; i < earned.size(); ++i) earnings.i32(4 * i, *earned[i].second);
    fieldWriter stats(bytes, kStStats);
    const auto counted = statFields(state.stats);
    for (size_t i = 0; i < counted.size(); ++i) stats.i32(4 * i, *counted[i].second);

    writeChallenge(bytes, state.challenge);

    for (size_t t = 0; t < state.weaponChargeDelta.size(); ++t)
        w.i8(kSnapshotChargeDeltaOffset + t, state.weaponChargeDelta[t]);
    return bytes;
}

snapshotBytes encodeSnapshotCount(int count) {
    const auto n = static_cast<uint16_t>(count);
    return snapshotBytes{static_cast<uint8_t>(n & 0xff), static_cast<uint8_t>(n >> 8)};
}

snapshotBytes encodeFallRecords(const std::vector<fallData>& falls) {
    snapshotBytes bytes(falls.size() * kFallRecordBytes, 0);
    for (size_t i = 0; i < falls.size(); ++i) {
        fieldWriter w(bytes, i * kFallRecordBytes);
        w.cell(kFlCol, falls[i].place);
        w.vec(kFlX, falls[i].currPos);
        w.f32(kFlSpeed, falls[i].speed);
    }
    return bytes;
}

snapshotBytes encodeFadeRecords(const std::vector<fadeData>& fades) {
    snapshotBytes bytes(fades.size() * kFadeRecordBytes, 0);
    for (size_t i = 0; i < fades.size(); ++i) {
        fieldWriter w(bytes, i * kFadeRecordBytes);
        writeFade(w, fades[i]);
    }
    return bytes;
}

bool decodeSnapshotTable(const snapshotBytes& bytes, gameplaySnapshot& record, std::string& problem) {
    if (!lengthIs(bytes, kSnapshotTableBytes, "GameTable", problem)) return false;
    boardCell table[kBoardCols][kBoardRows];
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            fieldReader r(bytes, cellOffset(col, row), problem,
                          "GameTable, cell " + std::to_string(col) + "," + std::to_string(row));
            boardCell& cell = table[col][row];
            cell.tile.type = r.enumValue<TTYPE>(kCellTileType, "tile type");
            cell.item.type = r.enumValue<ITYPE>(kCellItemType, "item type");
            cell.item.flag = r.enumValue<IFLAG>(kCellItemFlag, "item flag");
            cell.pos = r.vec(kCellX, "position");
            if (!r.ok()) return false;
        }
    }
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) record.table[col][row] = table[col][row];
    return true;
}

bool decodeSnapshotState(const snapshotBytes& bytes, snapshotState& state, std::string& problem) {
    if (!lengthIs(bytes, kSnapshotStateBytes, "GameFixedSizeData", problem)) return false;
    snapshotState s;
    fieldReader r(bytes, 0, problem, "GameFixedSizeData");
    s.gameEnded = r.flag(kStGameEnded, "gameEnded");
    s.gameOverWindowSet = r.flag(kStGameOverWindowSet, "gameOverWindowSet");
    s.fallActive = r.flag(kStFallActive, "fall active");
    s.fallStartCol = r.i32(kStFallStartCol);
    s.fallEndCol = r.i32(kStFallEndCol);
    s.fadeOutActive = r.flag(kStFadeOutActive, "fade-out active");
    s.fadeInActive = r.flag(kStFadeInActive, "fade-in active");
    s.remainingTiles = r.count(kStRemainingTiles, "remainingTiles");
    s.bgrNum = r.i32(kStBgrNum);

    fieldReader swap(bytes, kStSwap, problem, "GameFixedSizeData, swap");
    s.swap.item1 = swap.cell(kSwItem1);
    s.swap.item2 = swap.cell(kSwItem2);
    s.swap.i1currpos = swap.vec(kSwI1Pos, "i1currpos");
    s.swap.i2currpos = swap.vec(kSwI2Pos, "i2currpos");
    s.swap.active = swap.flag(kSwActive, "active");
    s.swap.upDownSwap = swap.flag(kSwUpDown, "upDownSwap");
    s.swap.swapDistance = swap.f32(kSwDistance, "swapDistance", 0.0f);
    s.swap.swapBackHappens = swap.flag(kSwBack, "swapBackHappens");

    fieldReader earnings(bytes, kStEarnings, problem, "GameFixedSizeData, earnings");
    for (size_t i = 0; const auto& [name, field] : earningFields(s.earnings)) *field = earnings.count(4 * i++, name);
    fieldReader stats(bytes, kStStats, problem, "GameFixedSizeData, levelStats");
    for (size_t i = 0; const auto& [name, field] : statFields(s.stats)) *field = stats.count(4 * i++, name);

    s.weaponChargeDelta = snapshotChargeDeltas(bytes);
    if (!r.ok() || !swap.ok() || !earnings.ok() || !stats.ok()) return false;
    // The offer and the challenge stand on their own: a damaged one is named and left out, the rest is used.
    if (!readExtraItems(bytes, s.extraItems, s.extraItemsProblem)) s.extraItems = extraItemRecord();
    if (!readChallenge(bytes, s.challenge, s.challengeProblem)) s.challenge = quickTaskRecord();
    state = s;
    return true;
}

bool decodeSnapshotCount(const snapshotBytes& bytes, const char* key, int& count, std::string& problem) {
    if (!lengthIs(bytes, kSnapshotCountBytes, key, problem)) return false;
    const int n = bytes[0] | (bytes[1] << 8);
    if (n > kMaxSnapshotListLength) {
        problem = std::string(key) + ": " + std::to_string(n) + " records, at most " +
                  std::to_string(kMaxSnapshotListLength);
        return false;
    }
    count = n;
    return true;
}

bool decodeFallRecords(const snapshotBytes& bytes, int count, std::vector<fallData>& falls, std::string& problem) {
    if (count < 0 || count > kMaxSnapshotListLength) {
        problem = "GameFallData: count " + std::to_string(count);
        return false;
    }
    if (!lengthIs(bytes, static_cast<size_t>(count) * kFallRecordBytes, "GameFallData", problem)) return false;
    std::vector<fallData> read(static_cast<size_t>(count));
    for (size_t i = 0; i < read.size(); ++i) {
        fieldReader r(bytes, i * kFallRecordBytes, problem, "GameFallData, record " + std::to_string(i));
        read[i].place = r.cell(kFlCol);
        read[i].currPos = r.vec(kFlX, "position");
        read[i].speed = r.f32(kFlSpeed, "speed", 0.0f);
        if (!r.ok()) return false;
    }
    falls = std::move(read);
    return true;
}

bool decodeFadeRecords(const snapshotBytes& bytes, int count, const char* key, std::vector<fadeData>& fades,
                       std::string& problem) {
    if (count < 0 || count > kMaxSnapshotListLength) {
        problem = std::string(key) + ": count " + std::to_string(count);
        return false;
    }
    if (!lengthIs(bytes, static_cast<size_t>(count) * kFadeRecordBytes, key, problem)) return false;
    std::vector<fadeData> read(static_cast<size_t>(count));
    for (size_t i = 0; i < read.size(); ++i) {
        fieldReader r(bytes, i * kFadeRecordBytes, problem, std::string(key) + ", record " + std::to_string(i));
        fadeData& fade = read[i];
        fade.item.type = r.enumValue<ITYPE>(kFdItemType, "item type");
        fade.item.flag = r.enumValue<IFLAG>(kFdItemFlag, "item flag");
        fade.place = r.cell(kFdCol);
        fade.futureYPos = r.i32(kFdFutureY);
        fade.caller = r.enumValue<TCALLER>(kFdCaller, "caller");
        fade.fadeStarted = r.flag(kFdStarted, "fadeStarted");
        if (!r.ok()) return false;
    }
    fades = std::move(read);
    return true;
}

std::array<int8_t, kWeaponTypeCount> snapshotChargeDeltas(const snapshotBytes& state) {
    std::array<int8_t, kWeaponTypeCount> deltas{};
    if (state.size() != static_cast<size_t>(kSnapshotStateBytes)) return deltas;
    std::memcpy(deltas.data(), state.data() + kSnapshotChargeDeltaOffset, deltas.size());
    return deltas;
}

}  // namespace veltrana
