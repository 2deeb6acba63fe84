// The stored form of a level left in the middle: every field at its fixed offset, little-endian, floats as
// IEEE single precision; sprite handles and padding are written as zeros and never read.
#include "progress/snapshot_record.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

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
// Extra items are not part of the game yet: their part of the state is written as a controller with
// nothing on the board holds it after its pictures are reset, and it is not read.
constexpr size_t kExSparkleRising = 4, kExSparkleCount = 12;
constexpr uint8_t kResetSparkleRising = 1, kResetSparkleCount = 3;
// The quick challenge is not part of the game yet either: its part of the state is written disabled (its
// state byte 0) and not read.
constexpr uint8_t kChallengeDisabled = 0;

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
    void f32(size_t offset, float v) { i32(offset, std::bit_cast<int32_t>(v)); }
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
        const float v = std::bit_cast<float>(i32(offset));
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

    fieldWriter extra(bytes, kStExtraItems);
    extra.u8(kExSparkleRising, kResetSparkleRising);
    extra.u8(kExSparkleCount, kResetSparkleCount);

    fieldWriter earnings(bytes, kStEarnings);
    const auto earned = earningFields(state.earnings);
    for (size_t i = 0; i < earned.size(); ++i) earnings.i32(4 * i, *earned[i].second);
    fieldWriter stats(bytes, kStStats);
    const auto counted = statFields(state.stats);
    for (size_t i = 0; i < counted.size(); ++i) stats.i32(4 * i, *counted[i].second);

    fieldWriter(bytes, kStChallenge).u8(0, kChallengeDisabled);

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
