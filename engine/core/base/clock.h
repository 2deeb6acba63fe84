// TClock and TAnimTask: engine time that the game's animations run on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace PG50 {

class TClock;
using TClockRef = std::shared_ptr<TClock>;

// A clock reads the engine's time source. It can be paused, so a paused game stops its own clock
// without stopping the rest of the engine.
class TClock {
public:
    static TClockRef Create();   // starts running at 0
    // A clock that reads `start` and moves only by Step: a game's own time, counted in its fixed steps, which
    // no frame rate or late frame changes. Pause and Reset do not apply to it.
    static TClockRef CreateStepped(uint32_t start);
    void Step(uint32_t milliseconds);

    uint32_t GetTime() const;    // milliseconds since the clock started, not counting pauses
    void Pause(bool paused);
    bool IsPaused() const { return paused_; }
    void Reset();                // back to 0, keeping the pause state

private:
    uint64_t started_ = 0;       // engine time at 0 on this clock
    uint64_t pausedAt_ = 0;
    bool paused_ = false;
    bool stepped_ = false;
    uint32_t steppedTime_ = 0;
};

// A task the engine runs every `delay` milliseconds of its clock. A late frame runs the missed steps,
// at most kMaxCatchUp of them, so game speed never depends on the frame rate.
class TAnimTask {
public:
    static constexpr int kMaxCatchUp = 8;
    enum Repeat { kOnce = 0, kRepeat = 1 };

    TAnimTask();
    virtual ~TAnimTask() = default;

    // Runs once per step; returning false ends the task.
    virtual bool Animate() = 0;

    void SetDelay(uint32_t milliseconds, int repeat);
    uint32_t GetDelay() const { return delay_; }
    uint32_t GetTime() const;    // the time of the task's clock, in milliseconds
    TClockRef GetClock() const { return clock_; }
    void SetClock(TClockRef clock);   // an empty clock means the engine's own time

    // Called by the engine each frame: runs the steps that are due. Returns false once the task has ended.
    bool Run();
    bool IsDone() const { return done_; }
    // Milliseconds until Run has a step to run (0: now, or every frame); none while the task's clock is
    // paused or the task has ended. A clock runs at engine speed, so this is engine time too.
    std::optional<uint32_t> MsUntilDue() const;
    void Stop() { done_ = true; }

private:
    TClockRef clock_;
    uint32_t delay_ = 16;
    int repeat_ = kRepeat;
    uint32_t nextDue_ = 0;
    bool started_ = false;
    bool done_ = false;
};

using TAnimTaskRef = std::shared_ptr<TAnimTask>;

}  // namespace PG50
