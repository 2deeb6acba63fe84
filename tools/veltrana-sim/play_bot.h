// The headless player: the game started as Game starts it, one level of a station opened through the play
// screen's layout, and a bot that plays it with the mouse at a person's pace until the result dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <deque>
#include <memory>

#include "base/engine.h"
#include "base/event.h"
#include "board/board_types.h"
#include "progress/records.h"
#include "sim_engine.h"

#include "ui/window.h"

namespace PG50 {
class THeadlessBackend;
class TModalWindow;
class TWindowManager;
}  // namespace PG50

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

// The game started as Game starts it, on the headless engine of `sim`, and driven as a person drives it: one
// frame of 16 ms at a time, with mouse clicks queued a frame's worth of events at a time.
class botSession {
public:
    explicit botSession(simEngine& sim);
    ~botSession();
    botSession(const botSession&) = delete;
    botSession& operator=(const botSession&) = delete;

    // Whether the engine runs; `error` says why not.
    bool started() const { return started_; }
    const std::string& error() const { return error_; }

    // Posts the next queued events and runs one frame.
    void frame();
    // No click is waiting to be posted.
    bool idle() const { return pending_.empty(); }
    // A click as a person gives it: move and press in one frame, release in the next.
    void click(PG50::TVec2 at);
    void clickWindow(const PG50::TWindow& window);
    // A dialog that offers a button is closed as a player closes it, with its first button.
    void pressDialog(PG50::TModalWindow* top);
    // Runs frames until the loading screen is gone and the main menu stands with nothing over it. False when it
    // never came.
    bool toMainMenu();

    // Plays the level that stands in `game` until its result dialog comes up or the game time reaches the limit.
    playResult playOpenLevel(TGame& game, const playOptions& options);

    PG50::TWindowManager& windows() const { return *windows_; }

private:
    PG50::THeadlessBackend* backend_ = nullptr;
    PG50::TEngine engine_;
    PG50::TWindowManager* windows_ = nullptr;
    std::deque<std::vector<PG50::TEvent>> pending_;   // events still to post, one frame's worth each
    bool started_ = false;
    std::string error_;
};

// The first window of class T in the tree below `window` (the screen), or null.
template <class T>
T* findWindowOf(PG50::TWindow* window) {
    if (!window) return nullptr;
    if (window->IsKindOf(PG50::pfClassIdOf(&T::Create))) return static_cast<T*>(window);
    for (size_t i = 0; i < window->GetChildCount(); ++i)
        if (T* found = findWindowOf<T>(window->GetChild(i))) return found;
    return nullptr;
}

playResult playLevel(const playOptions& options);

}  // namespace veltrana::sim
