// TClock and TAnimTask: pausable engine time, and tasks stepped at a fixed rate of it.
#include "clock.h"

#include "platform.h"

namespace PG50 {

namespace {
uint64_t engineNow() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetTime64() : 0;
}
}  // namespace

TClockRef TClock::Create() {
    auto clock = std::make_shared<TClock>();
    clock->started_ = engineNow();
    return clock;
}

TClockRef TClock::CreateStepped(uint32_t start) {
    auto clock = std::make_shared<TClock>();
    clock->stepped_ = true;
    clock->steppedTime_ = start;
    return clock;
}

void TClock::Step(uint32_t milliseconds) {
    if (stepped_) steppedTime_ += milliseconds;
}

uint32_t TClock::GetTime() const {
    if (stepped_) return steppedTime_;
    const uint64_t now = paused_ ? pausedAt_ : engineNow();
    return now > started_ ? static_cast<uint32_t>(now - started_) : 0;
}

void TClock::Pause(bool paused) {
    if (paused == paused_ || stepped_) return;
    const uint64_t now = engineNow();
    if (paused) {
        pausedAt_ = now;
    } else {
        started_ += now - pausedAt_;   // the paused stretch never happened on this clock
    }
    paused_ = paused;
}

void TClock::Reset() {
    if (stepped_) return;
    started_ = engineNow();
    pausedAt_ = started_;
}

TAnimTask::TAnimTask() {
    if (TPlatform::GetInstance()) {
        nextDue_ = GetTime() + delay_;
        started_ = true;
    }
}

uint32_t TAnimTask::GetTime() const {
    if (clock_) return clock_->GetTime();
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetTime() : 0;
}

void TAnimTask::SetDelay(uint32_t milliseconds, int repeat) {
    delay_ = milliseconds;
    repeat_ = repeat;
    done_ = false;
    nextDue_ = GetTime() + delay_;
    started_ = true;
}

void TAnimTask::SetClock(TClockRef clock) {
    clock_ = std::move(clock);
    nextDue_ = GetTime() + delay_;   // the schedule starts anew on the other time line
    started_ = true;
}

std::optional<uint32_t> TAnimTask::MsUntilDue() const {
    if (done_ || (clock_ && clock_->IsPaused())) return std::nullopt;
    if (!started_ || delay_ == 0) return 0u;
    const int32_t left = static_cast<int32_t>(nextDue_ - GetTime());
    return left > 0 ? static_cast<uint32_t>(left) : 0u;
}

bool TAnimTask::Run() {
    if (done_) return false;
    const uint32_t now = GetTime();
    if (!started_) {
        nextDue_ = now + delay_;
        started_ = true;
        return true;
    }
    if (delay_ == 0) {
        // No delay: once per frame.
        if (!Animate() || repeat_ == kOnce || done_) done_ = true;
        return !done_;
    }
    // Unsigned difference keeps working when the 32-bit time wraps (after 49 days).
    int steps = 0;
    while (static_cast<int32_t>(now - nextDue_) >= 0 && steps < kMaxCatchUp) {
        nextDue_ += delay_;
        ++steps;
        if (!Animate() || repeat_ == kOnce || done_) {
            done_ = true;
            return false;
        }
    }
    if (static_cast<int32_t>(now - nextDue_) >= 0) {
        // Too far behind: the steps past the cap are dropped, keeping the task's rhythm.
        nextDue_ += ((now - nextDue_) / delay_ + 1) * delay_;
    }
    return true;
}

}  // namespace PG50
