// The "soak" command: many seeded levels played by the headless bot, each in a process of its own, with the
// board's invariants checked after every animation step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_types.h"
#include "progress/records.h"
#include "progress/wtype.h"

namespace veltrana {
class TGame;
}

namespace veltrana::sim {

// veltrana-sim soak [--runs N] [--seed S] [--data DIR] [--jobs J] [--replay RUNSEED]; returns the process's
// exit code (1 when any run broke an invariant or crashed).
int runSoakCommand(const std::vector<std::string>& args);

// What a run does besides playing: drawn from the run's own seed.
enum class soakAction : uint8_t {
    kPlay,      // plays the level through
    kPause,     // opens the pause menu for a while, then resumes
    kRestart,   // restarts the level from the pause menu
    kLeave,     // quits to the main menu from the pause menu and plays on: the level comes back from its snapshot
    kReboot,    // the same, with the game closed and started again in between
};

struct soakPlan {
    uint64_t seed = 0;        // the run's own seed: the engine's generator and every choice below
    int station = 0;
    int level = 0;
    int32_t paceMs = 1500;    // idle game time before each move
    std::array<uint8_t, kWeaponTypeCount> charges{};   // by WTYPE; a slot with a charge is unlocked
    soakAction action = soakAction::kPlay;
    int64_t actionAtMs = 0;   // game time of the level at which the action starts
    int64_t pauseMs = 0;      // how long the pause menu stays open
};

// The run `index` of a soak seeded with `soakSeed` draws its plan from this seed.
uint64_t soakRunSeed(uint64_t soakSeed, int64_t index);
soakPlan planSoakRun(uint64_t runSeed);

// The board's invariants, checked after every animation step of one level. Each broken invariant is
// reported once per run, at the first step that broke it.
class boardWatch {
public:
    // The level (re)started at game time `nowMs` with a time limit of `levelMs`.
    void levelStarted(const TGame& game, int64_t nowMs);
    // The player (or the bot) gave input at `nowMs`.
    void input(int64_t nowMs) { lastInputMs_ = nowMs; }
    // Checks the board after a step; `covered` when a dialog covers the play window (its steps wait then).
    void check(const TGame& game, int64_t nowMs, bool covered);
    // The level ran past its time plus kLevelOvertimeMs.
    bool overdue(int64_t nowMs) const;

    struct finding {
        int64_t stepMs;
        std::string what;
    };
    const std::vector<finding>& findings() const { return findings_; }

    // The invariants' limits.
    static constexpr int64_t kRestMs = 30000;
    static constexpr int64_t kLevelOvertimeMs = 600000;

private:
    void report(int64_t nowMs, const std::string& what);

    std::vector<finding> findings_;
    int64_t lastInputMs_ = 0;
    int64_t levelStartMs_ = 0;
    int64_t levelMs_ = 0;
    int64_t busySinceInputMs_ = 0;   // game time the board has been busy, counted since the last input
    resourceSet earned;
};

}  // namespace veltrana::sim
