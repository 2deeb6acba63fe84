// The headless player: the game started as Game starts it, one level of a station opened through the play
// screen's layout, and a bot that plays it with the mouse at a person's pace until the result dialog.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/engine.h"
#include "base/event.h"
#include "board/board_types.h"
#include "progress/records.h"
#include "sim_engine.h"

namespace PG50 {
class THeadlessBackend;
class TModalWindow;
class TWindowManager;
}  // namespace PG50

namespace veltrana {
class TGame;
class userData;
}

namespace veltrana::sim {

struct playOptions {
    int station = 0;                  // 0..19
    int level = 0;                    // 0..5
    engineOptions engine;
    int32_t paceMs = 1500;            // idle game time before each move
    std::optional<int64_t> maxMs;     // none: the level's time plus kOvertimeMs
    bool recordClears = false;        // note when each tile to wear down was cleared
    std::map<int, int> charges;       // power-up number -> charges the player holds before the level
    bool usePowerups = false;         // fire a power-up when no move hits a tile not yet cleared
};

// A power-up the bot fired: its number, the cell it aimed at (none for the untargeted ones) and when.
struct powerupUse {
    int weapon = 0;
    std::optional<boardPos> target;
    int64_t atMs = 0;
};

// A tile the level asked to wear down, and the game time at which it was cleared (-1: never).
struct tileClear {
    boardPos cell;
    int64_t atMs = -1;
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
    std::vector<powerupUse> powerupsUsed;
    std::vector<std::string> log;     // the level-2 and level-3 lines of the run
    std::string error;                // why the run could not be made
};

// How long the bot lets the level run past its time by default, and how long a busy board may take.
constexpr int64_t kOvertimeMs = 300000;
constexpr int64_t kStuckMs = 10000;

// One move the bot would make: the cells, and how many tiles not yet cleared its runs would hit.
struct botMove {
    boardPos first;    // the upper or left cell
    boardPos second;
    int tilesHit = 0;
};
// The possible moves of the board as it stands, in the move finder's order (row, then column).
std::vector<botMove> possibleMoves(const TGame& game);
// The move that hits the most tiles not yet cleared. Ties go to the move nearest a tile not yet cleared
// (the fewest steps across and down from either cell), as a player works on the part of the board where the
// tiles are left; then to the lowest row on the board (the largest row number), then the leftmost column.
std::optional<botMove> chooseMove(const TGame& game);

// The power-up the bot would fire now: one it holds a charge of, and for a targeted one the cell where it
// hits the most tiles not yet cleared; none when no held power-up would hit one.
std::optional<powerupUse> choosePowerup(const TGame& game);

// The game booted as Game boots it on the headless engine, the main menu up and the player moved on to one
// level, whose play screen open() then opens. Input is queued one frame's worth at a time.
class levelSession {
public:
    levelSession(const engineOptions& options, int station, int level);
    ~levelSession();
    levelSession(const levelSession&) = delete;
    levelSession& operator=(const levelSession&) = delete;

    // Opens the play screen ("swapToGame()") after `beforeLevel` has changed the player's progress; the log
    // is captured from here on. False (see error) when it did not open.
    bool open(const std::function<void(userData&)>& beforeLevel = nullptr);
    const std::string& error() const { return error_; }
    TGame* game() const { return game_; }

    // One frame of 16 ms, with the events queued for it.
    void frame();
    bool inputPending() const { return !pending_.empty(); }
    // The dialog over the play screen, or null.
    PG50::TModalWindow* dialog() const;
    // A click on the top dialog's first button, as a player closes it.
    void pressDialog();
    // A click as a person gives it: move and press in one frame, release in the next.
    void click(PG50::TVec2 at);
    void queue(std::vector<PG50::TEvent> events);
    PG50::TWindowManager* windows() const { return windows_; }

    // The log since open, and its level-2 and level-3 lines.
    std::vector<std::string> log() const;
    std::vector<std::string> problemLog() const;

private:
    simEngine sim_;
    PG50::TEngine engine_;
    PG50::THeadlessBackend* backend_ = nullptr;
    PG50::TWindowManager* windows_ = nullptr;
    TGame* game_ = nullptr;
    bool started_ = false;
    std::deque<std::vector<PG50::TEvent>> pending_;
    std::string error_;
};

// Fires `use` as a player does: its button, then for a targeted power-up a click on the target cell.
void firePowerup(levelSession& session, const powerupUse& use);

playResult playLevel(const playOptions& options);

}  // namespace veltrana::sim
