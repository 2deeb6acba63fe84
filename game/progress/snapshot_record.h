// gameplaySnapshot: a level left in the middle, as the play window hands it over to be stored (the board
// table, the window's state, the fall and fade lists), and its stored form: little-endian byte values of
// fixed layout, written and read field by field.
//
// The stored values come back from the player's disk, so the decoders take nothing on trust: a value of
// another length, a list longer than the board has cells, an enum number out of its range, a flag byte
// other than 0 or 1, or a float that is not a finite, on-screen-sized number makes the whole value
// unusable, and the decoder names what it found. Whether the board fits the level is the play window's
// question, not the codec's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_types.h"
#include "progress/task_types.h"
#include "progress/extra_item_record.h"
#include "progress/records.h"
#include "progress/wtype.h"

namespace veltrana {

// The play window's own state, beside the board and the lists.
struct snapshotState {
    bool gameEnded = false;
    bool gameOverWindowSet = false;
    bool fallActive = false;
    int32_t fallStartCol = 0;
    int32_t fallEndCol = 0;
    bool fadeOutActive = false;
    bool fadeInActive = false;
    int32_t remainingTiles = 0;
    int32_t bgrNum = 0;
    swapState swap;
    resourceSet earnings;   // earned in the run so far
    levelStats stats;       // of the run so far
    std::array<int8_t, kWeaponTypeCount> weaponChargeDelta{};
    // The test tubes' offer and the quick challenge. Either may be damaged on its own without spoiling the
    // rest: its problem is then named and the record left as a fresh one (no offer, no challenge).
    extraItemRecord extraItems;
    std::string extraItemsProblem;
    quickTaskRecord challenge;
    std::string challengeProblem;
};

struct gameplaySnapshot {
    // table[col][row]; the sprites stay empty: pictures are the level's, chosen again on resume.
    boardCell table[kBoardCols][kBoardRows];
    snapshotState state;
    std::vector<fallData> falls;
    std::vector<fadeData> fadeIns;
    std::vector<fadeData> fadeOuts;
};

// Sizes of the stored values in bytes.
constexpr int kSnapshotCellBytes = 36;
constexpr int kSnapshotTableBytes = kBoardCols * kBoardRows * kSnapshotCellBytes;   // 9504
constexpr int kSnapshotStateBytes = 264;
constexpr int kSnapshotCountBytes = 2;
constexpr int kFallRecordBytes = 20;
constexpr int kFadeRecordBytes = 32;
// The largest values a stored challenge can hold: its prize, its waiting time and its task time.
constexpr int32_t kMaxStoredPrize = 100000;
constexpr uint32_t kMaxStoredActivationMs = 300000;
constexpr uint32_t kMaxStoredTaskMs = 60000;
constexpr int kMaxStoredGoalCount = 4;
// A countdown of the test tubes lies within the delay they are given, and stops at most one step below 0.
constexpr int32_t kMaxStoredAppearDelay = 2100;
constexpr int32_t kMinStoredAppearDelay = -100;
// Where the charges won and spent in the level sit inside the state value.
constexpr int kSnapshotChargeDeltaOffset = 252;
// A list names cells of the board, each at most once, so it is never longer than the board has cells.
constexpr int kMaxSnapshotListLength = kBoardCols * kBoardRows;

static_assert(kSnapshotTableBytes == 9504);

using snapshotBytes = std::vector<uint8_t>;

snapshotBytes encodeSnapshotTable(const gameplaySnapshot& record);
snapshotBytes encodeSnapshotState(const snapshotState& state);
snapshotBytes encodeSnapshotCount(int count);
snapshotBytes encodeFallRecords(const std::vector<fallData>& falls);
snapshotBytes encodeFadeRecords(const std::vector<fadeData>& fades);

// Each decoder: true when `bytes` is a value the game can use, stored in the out argument; false, with
// `problem` naming the first unusable field, otherwise (the out argument is then left as it was).
bool decodeSnapshotTable(const snapshotBytes& bytes, gameplaySnapshot& record, std::string& problem);
bool decodeSnapshotState(const snapshotBytes& bytes, snapshotState& state, std::string& problem);
bool decodeSnapshotCount(const snapshotBytes& bytes, const char* key, int& count, std::string& problem);
bool decodeFallRecords(const snapshotBytes& bytes, int count, std::vector<fallData>& falls, std::string& problem);
bool decodeFadeRecords(const snapshotBytes& bytes, int count, const char* key, std::vector<fadeData>& fades,
                       std::string& problem);

}  // namespace veltrana
