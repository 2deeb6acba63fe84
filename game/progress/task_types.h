// The quick challenge's small types: its kinds and states, one goal, the task as the labels see it and as a
// level left in the middle keeps it.
#pragma once

#include <cstdint>

#include "board/board_types.h"
#include "progress/records.h"
#include "shell/venum.h"

namespace veltrana {

struct QuickTaskTypeTag {
    enum Value : int8_t {
        QT_NONE = 0,          // no task created
        QT_MATCH = 1,         // a number of runs of one length with one item
        QT_AVOID = 2,         // no run of one item, and three runs of others, until the time is up
        QT_RESHUFFLE = 3,     // use the reshuffle card
        QT_TWO_MATCHES = 4,   // two QT_MATCH goals with two different items
        QT_MATCH_AVOID = 5,   // one QT_MATCH goal, and no run of a second item
    };
    static constexpr int kMin = 0, kMax = 5;
    static constexpr Value kDefault = QT_NONE;
    static constexpr const char* kName = "QT_TYPE";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using QT_TYPE = ValidatedEnum<QuickTaskTypeTag>;
constexpr auto QT_NONE = QuickTaskTypeTag::QT_NONE;
constexpr auto QT_MATCH = QuickTaskTypeTag::QT_MATCH;
constexpr auto QT_AVOID = QuickTaskTypeTag::QT_AVOID;
constexpr auto QT_RESHUFFLE = QuickTaskTypeTag::QT_RESHUFFLE;
constexpr auto QT_TWO_MATCHES = QuickTaskTypeTag::QT_TWO_MATCHES;
constexpr auto QT_MATCH_AVOID = QuickTaskTypeTag::QT_MATCH_AVOID;

struct TaskStateTag {
    enum Value : int8_t {
        TS_DISABLED = 0,     // nothing runs; only a new creation does anything
        TS_WAITING = 1,      // counting down to its start
        TS_ACTIVE = 2,       // running against its time
        TS_SUCCESSFUL = 3,   // won: the result is shown and the prize paid out
        TS_FAILED = 4,       // lost: the result is shown
    };
    static constexpr int kMin = 0, kMax = 4;
    static constexpr Value kDefault = TS_DISABLED;
    static constexpr const char* kName = "taskStates";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using taskStates = ValidatedEnum<TaskStateTag>;
constexpr auto TS_DISABLED = TaskStateTag::TS_DISABLED;
constexpr auto TS_WAITING = TaskStateTag::TS_WAITING;
constexpr auto TS_ACTIVE = TaskStateTag::TS_ACTIVE;
constexpr auto TS_SUCCESSFUL = TaskStateTag::TS_SUCCESSFUL;
constexpr auto TS_FAILED = TaskStateTag::TS_FAILED;

// One goal: runs of `matchType` with `item` still needed (`count`); matchType MT_NONE for an item that must
// not be matched.
struct taskGoal {
    ITYPE item;
    MATCH_TYPE matchType;
    int8_t count = 0;
};

// The run length a goal's count is shown with: 3, 4, and 5 for "five or more".
constexpr int goalRunLength(const taskGoal& goal) { return goal.matchType.raw() + 2; }

struct taskInfo {
    QT_TYPE type;
    resourceSet prize;            // still to be paid
    taskGoal goal1;
    taskGoal goal2;               // item IT_NONE when there is no second goal
    uint32_t activationTime = 0;  // ms until the challenge starts
    uint32_t taskTime = 0;        // ms left for the task; after its end, ms the result stays on screen
    uint8_t timerRed = 0;         // the timer has been turned red
};

// The prize field of a basic item's resource (food, money, stone, wood); null for any other item.
inline int32_t* resourceOfItem(resourceSet& prize, int item) {
    switch (item) {
        case IT_FOOD: return &prize.food;
        case IT_MONEY: return &prize.money;
        case IT_STONE: return &prize.stone;
        case IT_WOOD: return &prize.wood;
        default: return nullptr;
    }
}
inline int32_t resourceOfItem(const resourceSet& prize, int item) {
    int32_t* field = resourceOfItem(const_cast<resourceSet&>(prize), item);
    return field ? *field : 0;
}

// The challenge as a level left in the middle stores it.
struct quickTaskRecord {
    taskStates state;
    taskInfo info;
    uint8_t comingSoundPlayed = 0;
    uint8_t prizePaid = 0;
};

}  // namespace veltrana
