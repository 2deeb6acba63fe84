// levelSession: the game started on the headless engine with the shell's own callbacks as Game starts it,
// the main menu reached, the chosen level made the player's current one and its play screen opened through
// "swapToGame()"; then driven one frame of 16 ms at a time with mouse events posted as a player gives them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/pgmath.h"
#include "sim_engine.h"

namespace PG50 {
class TEngine;
class THeadlessBackend;
class TModalWindow;
class TWindow;
class TWindowManager;
}  // namespace PG50

namespace veltrana {
class TGame;
}

namespace veltrana::sim {

class levelSession {
public:
    explicit levelSession(const engineOptions& options);
    ~levelSession();
    levelSession(const levelSession&) = delete;
    levelSession& operator=(const levelSession&) = delete;

    // The play window of station `station`, level `level` (0-based), or null with error() saying why. The
    // game's log is captured from the opening of the play screen on.
    TGame* openLevel(int station, int level);
    const std::string& error() const { return error_; }
    simEngine& engine() { return sim_; }

    // One frame: the next frame's queued events posted, the clock moved by 16 ms, the frame run.
    void frame();
    // A click as a person gives it: move and press in one frame, release in the next.
    void queueClick(PG50::TVec2 at);
    bool hasQueuedEvents() const { return !pending_.empty(); }
    // The dialog above the screen, or null when the screen is on top.
    PG50::TModalWindow* topDialog() const;
    // A dialog that offers a button is closed as a player closes it: its first button clicked. False when it
    // has none.
    bool pressDialog(PG50::TModalWindow* dialog);

private:
    simEngine sim_;
    std::unique_ptr<PG50::TEngine> engine_;
    PG50::THeadlessBackend* backend_ = nullptr;
    PG50::TWindowManager* windows_ = nullptr;
    std::deque<std::vector<PG50::TEvent>> pending_;   // events still to post, one frame's worth each
    bool started_ = false;
    std::string error_;
};

// The play window below `window`, or null.
TGame* findGame(PG50::TWindow* window);

}  // namespace veltrana::sim
