// The headless player: the game started as Game starts it, one level of a station opened through the play
// screen's layout, and a bot that plays it with the mouse at a person's pace until the result dialog.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/pgmath.h"
#include "board/board_types.h"
#include "challenges/task_types.h"
#include "progress/records.h"
#include "sim_engine.h"

namespace PG50 {
class TEngine;
class TModalWindow;
class TWindowManager;
class THeadlessBackend;
}

namespace veltrana {
class TGame;
}

namespace veltrana::sim {

struct playOptions {
    int station = 0;                  // 0..19
    int level = 0;                    // 0..5
    engineOptions engine;
    int32_t paceMs = 1500;            // idle game time before each move
    std::optional<int64_t> maxMs;     // none: the level's time plus kOvertimeMs
    bool recordClears = false;        // note when each tile to wear down was cleared
    std::vector<int> unlock;          // power-ups (1..7) the player has unlocked, without charges
};

// A tile the level asked to wear down, and the game time at which it was cleared (-1: never).
struct tileClear {
    boardPos cell;
    int64_t atMs = -1;
};

// What became of the level's test tubes.
struct testTubeReport {
    int offered = 0;                  // the power-up offered (WTYPE), 0 for none
    std::vector<boardPos> cells;      // where the three tubes appear; empty without an offer
    int64_t appearedAtMs = -1;        // game time they appeared on the board, -1: never
    std::string outcome = "none";     // "collected" (lined up), "swept" (by a power-up) or "none"
    bool chargeGiven = false;
};

// One quick challenge of the level, from its creation on.
struct challengeReport {
    int type = 0;                     // QT_TYPE
    std::vector<taskGoal> goals;      // as set: item, match type, runs asked for
    int64_t activeAtMs = -1;          // game time it started, -1: never
    int64_t endedAtMs = -1;           // game time its result came, -1: never
    std::string result = "unfinished";   // "successful", "failed" or "unfinished"
    resourceSet prize;                // as set
    resourceSet paid;                 // counted into the level's earnings
};

struct playResult {
    bool ran = false;                 // the play window opened and was played
    bool completed = false;           // the result dialog came up
    bool timeOver = false;
    bool stuck = false;               // the board stayed busy for kStuckMs
    int64_t gameTimeMs = 0;           // game time from the opening of the play window
    int64_t steps = 0;                // the play window's animation steps
    int moves = 0;                    // swaps the bot made
    resourceSet earnings;
    levelStats stats;
    int32_t remainingTiles = 0;
    std::vector<tileClear> clears;    // with recordClears: every tile to wear down, in table order
    testTubeReport testTubes;
    std::vector<challengeReport> challenges;
    std::vector<std::string> log;     // the level-2 and level-3 lines of the run
    std::string error;                // why the run could not be made
};

// How long the bot lets the level run past its time by default, and how long a busy board may take.
constexpr int64_t kOvertimeMs = 300000;
constexpr int64_t kStuckMs = 10000;

// A run a swap would make: its item and length.
struct botRun {
    int item = 0;
    int length = 0;
};

// One move the bot would make: the cells, how many tiles not yet cleared its runs would hit, and the runs.
struct botMove {
    boardPos first;    // the upper or left cell
    boardPos second;
    int tilesHit = 0;
    std::vector<botRun> runs;
};
// The possible moves of the board as it stands, in the move finder's order (row, then column).
std::vector<botMove> possibleMoves(const TGame& game);
// The move a player who has read the bubble and seen the test tubes makes: one that lines up the three tubes
// first; while a quick challenge runs, one that counts for it, and never a run of an item it forbids while
// another move exists. Among the rest, the move that hits the most tiles not yet cleared. Ties go to the move nearest a tile not yet cleared
// (the fewest steps across and down from either cell), as a player works on the part of the board where the
// tiles are left; then to the lowest row on the board (the largest row number), then the leftmost column.
std::optional<botMove> chooseMove(const TGame& game);

playResult playLevel(const playOptions& options);

// One game booted on the headless engine with the shell's own callbacks, and the bot's hands on it: the
// events it posts go in one frame's worth at a time. playLevel and the soak play through it.
class botSession {
public:
    explicit botSession(const engineOptions& options);
    ~botSession();
    botSession(const botSession&) = delete;
    botSession& operator=(const botSession&) = delete;

    // The engine started and the main menu up (with any message of the start closed); false with `error`.
    bool start(std::string& error);
    // The player moved on to station `station`, level `level` of a fresh start and the play screen opened.
    TGame* openLevel(int station, int level, std::string& error);
    // The play screen opened for the player's current level (a level left in the middle is resumed).
    TGame* openPlayScreen();
    // Posts the next frame's events and runs one frame of kStepMs.
    void frame();
    bool hasPending() const { return !pending_.empty(); }
    // A click as a person gives it: move and press in one frame, release in the next.
    void click(PG50::TVec2 at);
    // Closes a dialog as a player closes it, with its first button; false when it offers none.
    bool pressDialog(PG50::TModalWindow* top);
    PG50::TWindowManager& windows() const { return *windows_; }
    simEngine& sim() { return sim_; }
    // The play window on screen, if any.
    TGame* game() const;

private:
    simEngine sim_;
    std::unique_ptr<PG50::TEngine> engine_;
    PG50::THeadlessBackend* backend_ = nullptr;
    PG50::TWindowManager* windows_ = nullptr;
    std::deque<std::vector<PG50::TEvent>> pending_;
};

}  // namespace veltrana::sim
