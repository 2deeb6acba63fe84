// Quick challenges typed as the records a level left in the middle stores: any type, goals, prize and times.
#pragma once

#include <cstdint>

#include "progress/task_types.h"

namespace challenge_test {

inline veltrana::taskGoal Goal(int item, int matchType, int count) {
    veltrana::taskGoal goal;
    goal.item.set(item);
    goal.matchType.set(matchType);
    goal.count = static_cast<int8_t>(count);
    return goal;
}

inline veltrana::quickTaskRecord TaskRecord(int type, veltrana::taskGoal g1, veltrana::taskGoal g2 = {},
                                            veltrana::resourceSet prize = {}, uint32_t taskTime = 20000,
                                            int state = veltrana::TS_ACTIVE, uint32_t activation = 0) {
    veltrana::quickTaskRecord record;
    record.state.set(state);
    record.info.type.set(type);
    record.info.goal1 = g1;
    record.info.goal2 = g2;
    record.info.prize = prize;
    record.info.taskTime = taskTime;
    record.info.activationTime = activation;
    return record;
}

}  // namespace challenge_test
