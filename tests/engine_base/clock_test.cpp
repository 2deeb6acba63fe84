// The virtual clock drives clocks and animation tasks exactly, whatever the frame rate.
#include <gtest/gtest.h>

#include <functional>

#include "base/clock.h"
#include "harness.h"

using namespace PG50;

namespace {

// Checks how often a platform task runs when virtual time moves in frames of a chosen length.
// CountingTask counts its runs and notes the time it saw at each; the fixture's Adopt hands one to
// the platform, and harness->Step then moves time on frame by frame, so the count can be compared
// with elapsed time divided by delay. Other tests give a task its own clock, pause and reset that
// clock, or adopt one task from inside another.
class CountingTask : public TAnimTask {
public:
    int runs = 0;
    int stopAfter = -1;   // Animate returns false on this run
    std::vector<uint32_t> times;
    bool Animate() override {
        ++runs;
        times.push_back(GetTime());
        return runs != stopAfter;
    }
};

class ClockTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(true); }
    // The delay is set before the platform gets the task. The returned pointer keeps the task
    // alive, so a test can still read runs after the platform has dropped it.
    std::shared_ptr<CountingTask> Adopt(uint32_t delay, int repeat = TAnimTask::kRepeat) {
        auto task = std::make_shared<CountingTask>();
        task->SetDelay(delay, repeat);
        harness->Platform().AdoptTask(task);
        return task;
    }
};

}  // namespace

TEST_F(ClockTest, TaskRunsOncePerDelayWhateverTheFrameLength) {
    struct Case {
        uint32_t delay, frameMs, totalMs;
        int runs;
    };
    const Case cases[] = {
        {16, 16, 1000, 62},   // 1000 / 16 = 62.5
        {16, 10, 1000, 62},   // short frames: some frames run no step
        {16, 33, 1000, 62},   // long frames: two steps in most of them
        {100, 16, 1000, 10},
        {12, 7, 600, 50},
    };
    for (const Case& c : cases) {
        auto task = Adopt(c.delay);
        // The total need not be a multiple of the frame: 62 frames of 16 ms reach only 992, and
        // the tenth run of the 100 ms task needs the last 8 ms as a shorter frame.
        harness->Step(c.totalMs, c.frameMs);
        EXPECT_EQ(task->runs, c.runs) << c.delay << " ms task, " << c.frameMs << " ms frames";
        task->Stop();
        // One more frame lets the platform drop the stopped task; the count after the loop relies
        // on it.
        harness->Frame();
    }
    EXPECT_EQ(harness->Platform().GetTaskCount(), 0u);
}

TEST_F(ClockTest, LateFrameCatchesUpButOnlyToTheCap) {
    auto task = Adopt(16);
    harness->Step(100, 100);   // one late frame: 6 steps were due
    EXPECT_EQ(task->runs, 6);
    harness->Step(1000, 1000);  // 62 steps due: only kMaxCatchUp run, the rest are dropped
    EXPECT_EQ(task->runs, 6 + TAnimTask::kMaxCatchUp);
    // Afterwards the task keeps its rhythm without a backlog.
    const int before = task->runs;
    harness->Step(160, 16);
    EXPECT_EQ(task->runs - before, 10);
}

TEST_F(ClockTest, OnceTaskEndsAfterOneRun) {
    auto task = Adopt(50, TAnimTask::kOnce);
    harness->Step(40);
    EXPECT_EQ(task->runs, 0);
    harness->Step(500);
    EXPECT_EQ(task->runs, 1);
    EXPECT_TRUE(task->IsDone());
    EXPECT_EQ(harness->Platform().GetTaskCount(), 0u);
}

TEST_F(ClockTest, AnimateReturningFalseEndsTheTask) {
    auto task = Adopt(10);
    // The third call returns false, long before the 100 runs that 1000 ms would allow.
    task->stopAfter = 3;
    harness->Step(1000);
    EXPECT_EQ(task->runs, 3);
    EXPECT_EQ(harness->Platform().GetTaskCount(), 0u);
}

TEST_F(ClockTest, ClockPauseStopsItsTimeAndItsTasks) {
    TClockRef clock = TClock::Create();
    auto task = std::make_shared<CountingTask>();
    task->SetClock(clock);
    task->SetDelay(20, TAnimTask::kRepeat);
    harness->Platform().AdoptTask(task);

    harness->Step(100);
    EXPECT_EQ(clock->GetTime(), 100u);
    EXPECT_EQ(task->runs, 5);
    clock->Pause(true);
    EXPECT_TRUE(clock->IsPaused());
    harness->Step(500);
    EXPECT_EQ(clock->GetTime(), 100u);
    EXPECT_EQ(task->runs, 5);
    clock->Pause(false);
    // The 500 paused ms are not made up: time goes on from 100, and the runs due at 120 and 140
    // bring the count to 7.
    harness->Step(40);
    EXPECT_EQ(clock->GetTime(), 140u);
    EXPECT_EQ(task->runs, 7);
    // The task saw its clock's time, not the engine's.
    EXPECT_EQ(task->times.back(), 140u);

    clock->Reset();
    EXPECT_EQ(clock->GetTime(), 0u);
    clock->Pause(true);
    clock->Reset();
    harness->Step(30);
    EXPECT_EQ(clock->GetTime(), 0u);   // Reset keeps the pause
}

TEST_F(ClockTest, ClockStartsAtZeroAndPauseTwiceIsHarmless) {
    harness->Step(1234);
    TClockRef clock = TClock::Create();
    EXPECT_EQ(clock->GetTime(), 0u);
    harness->Step(10);
    clock->Pause(true);
    clock->Pause(true);
    harness->Step(10);
    clock->Pause(false);
    clock->Pause(false);
    harness->Step(5);
    // 25 ms have passed since the clock was made, 10 of them paused.
    EXPECT_EQ(clock->GetTime(), 15u);
}

TEST_F(ClockTest, ATaskMayAdoptAnotherWhileRunning) {
    struct Spawner : TAnimTask {
        std::shared_ptr<CountingTask> child;
        bool Animate() override {
            child = std::make_shared<CountingTask>();
            child->SetDelay(16, kRepeat);
            // The platform is running its tasks at this moment, so its task list has to bear an
            // addition in the middle of the pass.
            TPlatform::GetInstance()->AdoptTask(child);
            return false;
        }
    };
    auto spawner = std::make_shared<Spawner>();
    spawner->SetDelay(16, TAnimTask::kRepeat);
    harness->Platform().AdoptTask(spawner);
    harness->Step(16);
    ASSERT_TRUE(spawner->child);
    harness->Step(160);
    EXPECT_EQ(spawner->child->runs, 10);
}

TEST_F(ClockTest, ASteppedClockMovesOnlyByItsStepsWhateverTheEngineTime) {
    TClockRef clock = TClock::CreateStepped(16);
    EXPECT_EQ(clock->GetTime(), 16u);
    harness->Step(1000, 100);   // engine time passes, in late frames too
    EXPECT_EQ(clock->GetTime(), 16u);
    clock->Step(16);
    clock->Step(16);
    EXPECT_EQ(clock->GetTime(), 48u);
    // Pausing and resetting are for clocks of engine time; this one keeps its count.
    clock->Pause(true);
    clock->Step(16);
    clock->Reset();
    EXPECT_EQ(clock->GetTime(), 64u);
}
