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
// These offsets count from the task, which itself lies kQcInfo bytes into the challenge: goal 1 is
// at 200 + 4 + 24 = 228 in the state. The five prize numbers fill bytes 4 to 23, and the two goals
// follow without a gap.
constexpr size_t kTiType = 0, kTiPrize = 4, kTiGoal1 = 24, kTiGoal2 = 27, kTiActivation = 32, kTiTaskTime = 36,
                 kTiTimerRed = 40;
// A goal takes three single bytes, which is why goal 2 starts at 27, right after goal 1 at 24.
constexpr size_t kGoalItem = 0, kGoalMatchType = 1, kGoalCount = 2;

// Fall and fade record layouts.
constexpr size_t kFlCol = 0, kFlRow = 4, kFlX = 8, kFlY = 12, kFlSpeed = 16;
// Column and row must stay four bytes apart, because the cell functions take the column's offset
// and find the row just behind it.
constexpr size_t kFdItemType = 0, kFdItemFlag = 12, kFdCol = 16, kFdRow = 20, kFdFutureY = 24, kFdCaller = 28,
                 kFdStarted = 29;

// Cells are stored column by column, so neighbours in a column are one cell record apart and
// neighbours in a row are kBoardRows records apart. Encoder and decoder both come through here,
// which keeps them on the same order.
size_t cellOffset(int col, int row) {
    return static_cast<size_t>(col) * kBoardRows * kSnapshotCellBytes + static_cast<size_t>(row) * kSnapshotCellBytes;
}

// The two directions of one field list: a field list is a template over its `Io`, this writer or the
// reader below, and names every field once with its offset, its kind and, for the reader, its name and
// the values it may hold. The writer stores what it is given and ignores names, bounds and checks.
class fieldWriter {
public:
    fieldWriter(snapshotBytes& bytes, size_t base) : bytes_(bytes), base_(base) {}

    void flag(size_t offset, bool v, const char*) { u8(offset, v ? 1 : 0); }
    void flagByte(size_t offset, uint8_t v, const char*) { u8(offset, v); }
    void byteWithin(size_t offset, uint8_t v, int, int, const char*) { u8(offset, v); }
    void smallInt(size_t offset, int8_t v) { i8(offset, v); }
    template <typename Enum>
    void enumByte(size_t offset, const Enum& v, const char*) {
        i8(offset, v.raw());
    }
    void raw32(size_t offset, int32_t v) { i32(offset, v); }
    void count(size_t offset, int32_t v, const char*) { i32(offset, v); }
    void int32Within(size_t offset, int32_t v, int64_t, int64_t, const char*) { i32(offset, v); }
    void u32Within(size_t offset, uint32_t v, int64_t, const char*) { i32(offset, static_cast<int32_t>(v)); }
    void real(size_t offset, float v, const char*, float = 0) { i32(offset, pf_portable::bit_cast<int32_t>(v)); }
    void position(size_t offset, PG50::TVec2 v, const char*) {
        real(offset, v.x, nullptr);
        real(offset + 4, v.y, nullptr);
    }
    void cell(size_t offset, boardPos p) {
        i32(offset, p.col);
        i32(offset + 4, p.row);
    }
    template <typename Condition, typename Detail>
    void refuseIf(Condition, const char*, Detail) {}

    void i8(size_t offset, int v) { u8(offset, static_cast<uint8_t>(static_cast<int8_t>(v))); }

private:
    void u8(size_t offset, uint8_t v) { bytes_.at(base_ + offset) = v; }
    void i32(size_t offset, int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (size_t i = 0; i < 4; ++i) u8(offset + i, static_cast<uint8_t>(u >> (8 * i)));
    }

    snapshotBytes& bytes_;
    size_t base_;
};

// Reads fields and remembers the first one that is not a value of the game.
class fieldReader {
public:
    // The problem text is held by reference and touched only on a failure. Readers may share one
    // text, but each keeps its own ok state, so every reader used has to be asked.
    fieldReader(const snapshotBytes& bytes, size_t base, std::string& problem, std::string where)
        : bytes_(bytes), base_(base), problem_(problem), where_(std::move(where)) {}

    // Reading goes on after a failure and still returns values, so nothing read may be used before
    // this has been checked.
    bool ok() const { return ok_; }

    // Takes any value; fields with a range go through within or count, or are checked by the
    // caller.
    int32_t i32(size_t offset) const {
        uint32_t u = 0;
        for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(byte(offset + i)) << (8 * i);
        return static_cast<int32_t>(u);
    }
    int8_t i8(size_t offset) const { return static_cast<int8_t>(byte(offset)); }
    uint8_t u8(size_t offset) const { return byte(offset); }
    // A whole number that must lie in low..high.
    int64_t within(int64_t v, int64_t low, int64_t high, const char* name) {
        // An out-of-range value is reported but still returned. The 64-bit parameter lets unsigned
        // 32-bit times pass through without turning negative.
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

    // The field list's side of reading: each reads its field into `v`, checked as its kind says.
    void flag(size_t offset, bool& v, const char* name) { v = flag(offset, name); }
    void flagByte(size_t offset, uint8_t& v, const char* name) { v = flag(offset, name) ? 1 : 0; }
    void byteWithin(size_t offset, uint8_t& v, int low, int high, const char* name) {
        v = static_cast<uint8_t>(within(u8(offset), low, high, name));
    }
    void smallInt(size_t offset, int8_t& v) { v = i8(offset); }
    template <typename Enum>
    void enumByte(size_t offset, Enum& v, const char* name) {
        v = enumValue<Enum>(offset, name);
    }
    void raw32(size_t offset, int32_t& v) { v = i32(offset); }
    void count(size_t offset, int32_t& v, const char* name) { v = count(offset, name); }
    void int32Within(size_t offset, int32_t& v, int64_t low, int64_t high, const char* name) {
        v = static_cast<int32_t>(within(i32(offset), low, high, name));
    }
    void u32Within(size_t offset, uint32_t& v, int64_t high, const char* name) {
        v = static_cast<uint32_t>(within(static_cast<uint32_t>(i32(offset)), 0, high, name));
    }
    void real(size_t offset, float& v, const char* name, float low = -kMaxCoordinate) { v = f32(offset, name, low); }
    void position(size_t offset, PG50::TVec2& v, const char* name) { v = vec(offset, name); }
    void cell(size_t offset, boardPos& v) { v = cell(offset); }
    // A check on the fields read so far, in its place among them: the first field that fails is the one named.
    template <typename Condition, typename Detail>
    void refuseIf(Condition condition, const char* name, Detail detail) {
        if (condition()) refuse(name, detail());
    }

    // An enum byte, checked against its type's range before it is stored (so the range report of the
    // type itself does not fire for a damaged save: this reader names the field instead).
    template <typename Enum>
    Enum enumValue(size_t offset, const char* name) {
        using Tag = decltype(tagOf(Enum()));
        // Read as a signed byte, matching the writer's i8, and compared as a plain int before any
        // enum value is made from it.
        const int raw = i8(offset);
        if (raw < Tag::kMin || raw > Tag::kMax) {
            fail(name, std::to_string(raw));
            // The default value only fills the field; the failure is already recorded, and ok()
            // will refuse the record.
            return Enum();
        }
        return Enum(static_cast<typename Tag::Value>(raw));
    }

private:
    // Used only inside decltype, where nothing is called, so it needs no body. It lets the
    // compiler find the Tag behind a validated enum type.
    template <typename Tag>
    static Tag tagOf(ValidatedEnum<Tag>);

    uint8_t byte(size_t offset) const { return bytes_.at(base_ + offset); }
    void fail(const char* name, const std::string& value) {
        // Keeps the first failure: later ones are often its consequences and would hide the cause.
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

// An exact match is required, so shorter and longer data are both refused. Decoders call this
// before making a reader, which keeps the fixed offsets inside the buffer.
bool lengthIs(const snapshotBytes& bytes, size_t size, const char* key, std::string& problem) {
    if (bytes.size() == size) return true;
    problem = std::string(key) + ": " + std::to_string(bytes.size()) + " bytes, " + std::to_string(size) + " expected";
    return false;
}

// The counts of the run in their stored order, by name; for reading into a record and writing from one.
template <typename Resources>
auto earningFields(Resources& e) {
    using field = std::pair<const char*, decltype(&e.points)>;
    // The position in this list is the stored position, so reordering it would change the save
    // format. A const record yields pointers to const and a mutable one writable pointers, which
    // lets encoder and decoder share the list. The pointers lead into e, which must outlive the
    // array.
    return std::array<field, 5>{{{"points", &e.points}, {"food", &e.food}, {"money", &e.money}, {"stone", &e.stone},
                                 {"wood", &e.wood}}};
}
template <typename Stats>
auto statFields(Stats& s) {
    using field = std::pair<const char*, decltype(&s.allItems)>;
    // The same rule holds here: entry i is stored at 4 * i, so timeMs, the sixth, lies at 20
    // within the statistics and at 196 in the state.
    return std::array<field, 6>{{{"allItems", &s.allItems},
                                 {"itemsMatch3", &s.itemsMatch3},
                                 {"itemsMatch4", &s.itemsMatch4},
                                 {"itemsMatch5p", &s.itemsMatch5p},
                                 {"levelTries", &s.levelTries},
                                 {"timeMs", &s.timeMs}}};
}

// The field lists, one a record. Each record type is the record to read into, or a const one to write from.
template <typename Io, typename Cell>
void cellFields(Io& io, Cell& cell) {
    io.enumByte(kCellTileType, cell.tile.type, "tile type");
    io.enumByte(kCellItemType, cell.item.type, "item type");
    io.enumByte(kCellItemFlag, cell.item.flag, "item flag");
    io.position(kCellX, cell.pos, "position");
}

template <typename Io, typename State>
void stateFields(Io& io, State& s) {
    io.flag(kStGameEnded, s.gameEnded, "gameEnded");
    io.flag(kStGameOverWindowSet, s.gameOverWindowSet, "gameOverWindowSet");
    io.flag(kStFallActive, s.fallActive, "fall active");
    io.raw32(kStFallStartCol, s.fallStartCol);
    io.raw32(kStFallEndCol, s.fallEndCol);
    io.flag(kStFadeOutActive, s.fadeOutActive, "fade-out active");
    io.flag(kStFadeInActive, s.fadeInActive, "fade-in active");
    io.count(kStRemainingTiles, s.remainingTiles, "remainingTiles");
    io.raw32(kStBgrNum, s.bgrNum);
}

template <typename Io, typename Swap>
void swapFields(Io& io, Swap& swap) {
    io.cell(kSwItem1, swap.item1);
    io.cell(kSwItem2, swap.item2);
    io.position(kSwI1Pos, swap.i1currpos, "i1currpos");
    io.position(kSwI2Pos, swap.i2currpos, "i2currpos");
    io.flag(kSwActive, swap.active, "active");
    io.flag(kSwUpDown, swap.upDownSwap, "upDownSwap");
    io.real(kSwDistance, swap.swapDistance, "swapDistance", 0.0f);
    io.flag(kSwBack, swap.swapBackHappens, "swapBackHappens");
}

template <typename Io, typename Counts>
void countFields(Io& io, Counts fields) {
    for (size_t i = 0; const auto& [name, field] : fields) io.count(4 * i++, *field, name);
}

template <typename Io, typename Fall>
void fallFields(Io& io, Fall& fall) {
    io.cell(kFlCol, fall.place);
    io.position(kFlX, fall.currPos, "position");
    io.real(kFlSpeed, fall.speed, "speed", 0.0f);
}

template <typename Io, typename Fade>
void fadeFields(Io& io, Fade& fade) {
    io.enumByte(kFdItemType, fade.item.type, "item type");
    io.enumByte(kFdItemFlag, fade.item.flag, "item flag");
    io.cell(kFdCol, fade.place);
    io.raw32(kFdFutureY, fade.futureYPos);
    io.enumByte(kFdCaller, fade.caller, "caller");
    io.flag(kFdStarted, fade.fadeStarted, "fadeStarted");
}

// The test tubes: every field a value the controller can hold.
template <typename Io, typename Tubes>
void extraItemFields(Io& io, Tubes& e) {
    io.flag(kExActive, e.active, "active");
    io.enumByte(kExWeapon, e.weapon, "weapon");
    io.refuseIf([&] { return e.weapon.get() == RESHUFFLE; }, "weapon",
                [] { return std::string("8 (the reshuffle card is never offered)"); });
    io.flag(kExAnnounce, e.announcePending, "announcePending");
    io.flag(kExIcons, e.iconsCreated, "iconsCreated");
    io.flag(kExSparkleRising, e.sparkleRising, "sparkleRising");
    io.flag(kExSparkleActive, e.sparkleActive, "sparkleActive");
    io.real(kExSparkleAlpha, e.sparkleAlpha, "sparkleAlpha", 0.0f);
    io.refuseIf([&] { return e.sparkleAlpha > 2.0f; }, "sparkleAlpha", [&] { return std::to_string(e.sparkleAlpha); });
    io.byteWithin(kExSparkleCount, e.sparkleCount, 0, 3, "sparkleCount");
    io.raw32(kExAppearDelay, e.appearDelay);
    io.refuseIf(
        [&] {
            return e.appearDelay != extraItemRecord::kNoCountdown &&
                   (e.appearDelay < kMinStoredAppearDelay || e.appearDelay > kMaxStoredAppearDelay);
        },
        "appearDelay", [&] { return std::to_string(static_cast<int64_t>(e.appearDelay)); });
    for (size_t i = 0; i < e.places.size(); ++i) {
        io.cell(kExPlaces + 8 * i, e.places[i]);
        io.refuseIf([&] { return !(e.places[i] == kUnsetCell) && !isPlayfieldCell(e.places[i]); }, "place",
                    [&] { return std::to_string(e.places[i].col) + "," + std::to_string(e.places[i].row); });
    }
}

template <typename Io, typename Goal>
void goalFields(Io& io, size_t offset, Goal& goal, const char* name) {
    io.enumByte(offset + kGoalItem, goal.item, name);
    io.enumByte(offset + kGoalMatchType, goal.matchType, name);
    io.smallInt(offset + kGoalCount, goal.count);
}

// The quick challenge's task, and the two sound and prize bytes of the challenge around it; `io` is placed at
// the task, `outer` at the challenge.
template <typename Io, typename Challenge>
void challengeFields(Io& io, Io& outer, Challenge& c) {
    io.enumByte(kTiType, c.info.type, "type");
    for (size_t i = 0; const auto& [name, field] : earningFields(c.info.prize))
        io.int32Within(kTiPrize + 4 * i++, *field, 0, kMaxStoredPrize, name);
    goalFields(io, kTiGoal1, c.info.goal1, "goal 1");
    goalFields(io, kTiGoal2, c.info.goal2, "goal 2");
    io.u32Within(kTiActivation, c.info.activationTime, kMaxStoredActivationMs, "activationTime");
    io.u32Within(kTiTaskTime, c.info.taskTime, kMaxStoredTaskMs, "taskTime");
    io.flagByte(kTiTimerRed, c.info.timerRed, "timerRed");
    outer.flagByte(kQcComingSound, c.comingSoundPlayed, "comingSoundPlayed");
    outer.flagByte(kQcPrizePaid, c.prizePaid, "prizePaid");
}

void writeExtraItems(snapshotBytes& bytes, const extraItemRecord& e) {
    fieldWriter w(bytes, kStExtraItems);
    extraItemFields(w, e);
}

void writeChallenge(snapshotBytes& bytes, const quickTaskRecord& c) {
    fieldWriter w(bytes, kStChallenge);
    w.enumByte(kQcState, c.state, "state");
    fieldWriter info(bytes, kStChallenge + kQcInfo);
    challengeFields(info, w, c);
}

// The test tubes' part: every field a value the controller can hold, and the fields consistent with one
// another (an offer that is due or on the board has its three cells, distinct, on the playfield).
bool readExtraItems(const snapshotBytes& bytes, extraItemRecord& out, std::string& problem) {
    fieldReader r(bytes, kStExtraItems, problem, "GameFixedSizeData, extra items");
    extraItemRecord e;
    extraItemFields(r, e);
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

// A goal of runs: an item of the level's kinds (not the test tube), a run class, and a count of runs that the
// tables can ask for.
void checkRunGoal(fieldReader& r, const taskGoal& goal, const char* name) {
    // The comparison relies on the enum's order: the item kinds that a level can ask for lie
    // between IT_FOOD and IT_OTHER3.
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
    r.enumByte(kQcState, c.state, "state");
    if (!r.ok()) return false;
    if (c.state.get() == TS_DISABLED) {
        out = quickTaskRecord();
        return true;
    }
    fieldReader info(bytes, kStChallenge + kQcInfo, problem, "GameFixedSizeData, quick challenge");
    challengeFields(info, r, c);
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

template <typename Io, typename Deltas>
void chargeDeltaFields(Io& io, Deltas& deltas) {
    for (size_t t = 0; t < deltas.size(); ++t) io.smallInt(t, deltas[t]);
}

// The parts of the state value, each at its place, in one list for both directions. `fields` is a part whose
// damage spoils the whole value; `own` is the test tubes' offer or the challenge, which may be damaged on its
// own and is then named and left out.
template <typename Parts, typename State>
void stateParts(Parts& parts, State& s) {
    parts.fields(0, "GameFixedSizeData", [&](auto& io) { stateFields(io, s); });
    parts.fields(kStSwap, "GameFixedSizeData, swap", [&](auto& io) { swapFields(io, s.swap); });
    parts.fields(kStEarnings, "GameFixedSizeData, earnings",
                 [&](auto& io) { countFields(io, earningFields(s.earnings)); });
    parts.fields(kStStats, "GameFixedSizeData, levelStats", [&](auto& io) { countFields(io, statFields(s.stats)); });
    parts.fields(kSnapshotChargeDeltaOffset, "GameFixedSizeData, charges",
                 [&](auto& io) { chargeDeltaFields(io, s.weaponChargeDelta); });
    parts.own(s.extraItems, s.extraItemsProblem);
    parts.own(s.challenge, s.challengeProblem);
}

class statePartWriter {
public:
    explicit statePartWriter(snapshotBytes& bytes) : bytes_(bytes) {}
    template <typename List>
    void fields(size_t base, const char*, List list) {
        fieldWriter w(bytes_, base);
        list(w);
    }
    void own(const extraItemRecord& e, const std::string&) { writeExtraItems(bytes_, e); }
    void own(const quickTaskRecord& c, const std::string&) { writeChallenge(bytes_, c); }

private:
    snapshotBytes& bytes_;
};

class statePartReader {
public:
    statePartReader(const snapshotBytes& bytes, std::string& problem) : bytes_(bytes), problem_(problem) {}
    bool ok() const { return ok_; }
    template <typename List>
    void fields(size_t base, const char* where, List list) {
        fieldReader r(bytes_, base, problem_, where);
        list(r);
        ok_ = r.ok() && ok_;
    }
    void own(extraItemRecord& e, std::string& problem) {
        if (!readExtraItems(bytes_, e, problem)) e = extraItemRecord();
    }
    void own(quickTaskRecord& c, std::string& problem) {
        if (!readChallenge(bytes_, c, problem)) c = quickTaskRecord();
    }

private:
    const snapshotBytes& bytes_;
    std::string& problem_;
    bool ok_ = true;
};

}  // namespace

snapshotBytes encodeSnapshotTable(const gameplaySnapshot& record) {
    snapshotBytes bytes(kSnapshotTableBytes, 0);
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const boardCell& cell = record.table[col][row];
            fieldWriter w(bytes, cellOffset(col, row));
            cellFields(w, cell);
        }
    }
    return bytes;
}

snapshotBytes encodeSnapshotState(const snapshotState& state) {
    snapshotBytes bytes(kSnapshotStateBytes, 0);
    statePartWriter writer(bytes);
    stateParts(writer, state);
    return bytes;
}

snapshotBytes encodeSnapshotCount(int count) {
    // Two bytes hold at most 65535, and a larger count would lose its upper bits. A count of 300
    // is 0x012c and is written as 44, 1.
    const auto n = static_cast<uint16_t>(count);
    return snapshotBytes{static_cast<uint8_t>(n & 0xff), static_cast<uint8_t>(n >> 8)};
}

snapshotBytes encodeFallRecords(const std::vector<fallData>& falls) {
    snapshotBytes bytes(falls.size() * kFallRecordBytes, 0);
    for (size_t i = 0; i < falls.size(); ++i) {
        fieldWriter w(bytes, i * kFallRecordBytes);
        fallFields(w, falls[i]);
    }
    return bytes;
}

snapshotBytes encodeFadeRecords(const std::vector<fadeData>& fades) {
    snapshotBytes bytes(fades.size() * kFadeRecordBytes, 0);
    for (size_t i = 0; i < fades.size(); ++i) {
        fieldWriter w(bytes, i * kFadeRecordBytes);
        fadeFields(w, fades[i]);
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
            cellFields(r, table[col][row]);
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
    statePartReader reader(bytes, problem);
    stateParts(reader, s);
    if (!reader.ok()) return false;
    state = s;
    return true;
}

bool decodeSnapshotCount(const snapshotBytes& bytes, const char* key, int& count, std::string& problem) {
    if (!lengthIs(bytes, kSnapshotCountBytes, key, problem)) return false;
    // The low byte comes first: 44 and 1 give 44 + 256 = 300. Both bytes become int before the
    // shift, so no bits are lost.
    const int n = bytes[0] | (bytes[1] << 8);
    // The limit also bounds the memory the list decoders reserve, since they size their vectors by
    // the count.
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
        fallFields(r, read[i]);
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
        fadeFields(r, read[i]);
        if (!r.ok()) return false;
    }
    fades = std::move(read);
    return true;
}

}  // namespace veltrana
