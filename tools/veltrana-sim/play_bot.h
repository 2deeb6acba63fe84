// The headless player: the game started as Game starts it, one level of a station opened through the play
// screen's layout, and a bot that plays it at a person's pace until the result dialog, with the mouse or with
// the keys or the pad alone.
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
#include "base/replay.h"
#include "key_hands.h"
#include "play/level_recorder.h"
#include "board/board_types.h"
#include "progress/task_types.h"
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
    int32_t frameWallUs = 0;          // wall time a frame takes at least (0: as fast as it runs)
    PG50::TReplay* record = nullptr;  // when set, gets the run as a replay: header, inputs, checks, result
    inputKind input = inputKind::mouse;   // keys or pad: the whole level without a mouse event
    int extraDraws = 0;               // the screen drawn this many more times each frame (looks only)
    bool restlessHand = false;        // with the mouse: every frame the bot posts nothing, the pointer moves a
                                      // pixel or two about where it last was, as a hand resting on a mouse does
};

// A replay's record of a power-up button pushed: an input of its own type, since the button reaches the play
// window as a call from its layout's script, not as an engine event. param1 is the power-up, param2 the cell
// the player then aims at (column * 256 + row) or -1.
constexpr int32_t kReplayPowerupPush = 200;
// The mark at the game time a recorded run stopped.
constexpr const char* kReplayEndedMark = levelRecorder::kEndedMark;
// The mark of a level that was left for later and is played on (the game writes it as it resumes the level).
constexpr const char* kReplayResumedMark = levelRecorder::kResumedMark;

// Where a replay first found the board other than the recording had it: the check's number (from 1) and its
// game time; none when every check agreed.
struct replayDivergence {
    int check = 0;
    int64_t atMs = 0;
    std::string recorded, found;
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

// What became of the level's test tubes.
struct testTubeReport {
    int offered = 0;                  // the power-up offered (WTYPE), 0 for none
    std::vector<boardPos> cells;      // where the three tubes appear; empty without an offer
    int64_t appearedAtMs = -1;        // game time they appeared on the board, -1: never
    std::string outcome = "none";     // "collected" (lined up), "swept" (by a power-up), "timeOut" or "none"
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
    bool stuck = false;               // the board stayed busy for kStuckMs (a power-up's run: kPowerupStuckMs)
    int64_t gameTimeMs = 0;           // game time from the opening of the play window
    int64_t steps = 0;                // the play window's animation steps
    int moves = 0;                    // swaps the bot made
    resourceSet earnings;
    levelStats stats;
    int32_t remainingTiles = 0;
    std::vector<tileClear> clears;    // with recordClears: every tile to wear down, in table order
    std::vector<powerupUse> powerupsUsed;
    testTubeReport testTubes;
    std::vector<challengeReport> challenges;
    std::vector<std::string> log;     // the level-2 and level-3 lines of the run
    std::string error;                // why the run could not be made
};

// How long the bot lets the level run past its time by default, how long a busy board may take, and how
// long a power-up's own run may keep the board busy (the longest runs take under 10 s).
constexpr int64_t kOvertimeMs = 300000;
constexpr int64_t kStuckMs = 10000;
constexpr int64_t kPowerupStuckMs = 60000;

// One move the bot would make: the cells, and how many tiles not yet cleared its runs would hit.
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

// The power-up the bot would fire now: one it holds a charge of, and for a targeted one the cell where it
// hits the most tiles not yet cleared; none when no held power-up would hit one.
std::optional<powerupUse> choosePowerup(const TGame& game);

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
    void queue(std::vector<PG50::TEvent> events) { pending_.push_back(std::move(events)); }
    // The dialog over the screen, or null.
    PG50::TModalWindow* dialog() const;
    // No click is waiting to be posted.
    bool idle() const { return pending_.empty(); }
    // A click as a person gives it: move and press in one frame, release in the next.
    void click(PG50::TVec2 at);
    void clickWindow(const PG50::TWindow& window);
    // A dialog that offers a button is closed as a player closes it, with its first button (with `hands`,
    // the focus walked there and Enter); false when it offers none.
    bool pressDialog(PG50::TModalWindow* top, keyHands* hands = nullptr);
    // Runs frames until the loading screen is gone and the main menu stands with nothing over it (what the
    // start shows is closed with the mouse, or with `hands`). False when it never came.
    bool toMainMenu(keyHands* hands = nullptr);

    // Plays the level that stands in `game` until its result dialog comes up or the game time reaches the limit.
    playResult playOpenLevel(TGame& game, const playOptions& options);
    // Plays a recording's inputs into the level that stands in `game`, each at its game time, and compares the
    // board with every check; stops at the result dialog once every input is in, or at `endMs`.
    playResult replayOpenLevel(TGame& game, const PG50::TReplay& replay, int64_t endMs,
                               std::optional<replayDivergence>& diverged);

    PG50::TWindowManager& windows() const { return *windows_; }
    // The mouse events and the key events (from the keyboard or the pad) posted so far.
    int64_t mouseEventsPosted() const { return mouseEvents_; }
    int64_t keyEventsPosted() const { return keyEvents_; }

    // After a recorded leave: waits until the level is off the screen, then opens the play screen again as
    // the map's Continue does; `level` is the resumed play window. False when it did not come back resumed.
    bool resumeLevel(TGame*& level);
    // Whether the frames' draws are recorded (on at the start); a run that never reads them back turns it
    // off and spends its time on the game. The session turns it on again when it ends.
    void recordDraws(bool on);

private:
    PG50::THeadlessBackend* backend_ = nullptr;
    PG50::TEngine engine_;
    PG50::TWindowManager* windows_ = nullptr;
    std::deque<std::vector<PG50::TEvent>> pending_;   // events still to post, one frame's worth each
    bool started_ = false;
    std::string error_;
    int64_t mouseEvents_ = 0, keyEvents_ = 0;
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

// The game booted as Game boots it on the headless engine, the main menu up and the player moved on to one
// level, whose play screen open() then opens. Input is queued one frame's worth at a time.
class levelSession {
public:
    levelSession(const engineOptions& options, int station, int level);
    // The game booted on the user folder as it stands: the player where they were, a level left in the
    // middle ready to resume when open() opens the play screen again.
    explicit levelSession(const engineOptions& options);
    levelSession(const levelSession&) = delete;
    levelSession& operator=(const levelSession&) = delete;

    // Opens the play screen ("swapToGame()") after `beforeLevel` has changed the player's progress; the log
    // is captured from here on. False (see error) when it did not open.
    bool open(const std::function<void(userData&)>& beforeLevel = nullptr);
    const std::string& error() const { return error_; }
    // The play window open() opened.
    TGame* game() const { return game_; }
    // The play window on screen now, if any (none once the player has left it for the menu).
    TGame* gameOnScreen() const;
    botSession& bot() { return bot_; }

    void frame() { bot_.frame(); }
    bool inputPending() const { return !bot_.idle(); }
    PG50::TModalWindow* dialog() const { return bot_.dialog(); }
    // A click on the top dialog's first button, as a player closes it; false when it offers none.
    bool pressDialog() { return bot_.pressDialog(bot_.dialog()); }
    void click(PG50::TVec2 at) { bot_.click(at); }
    void queue(std::vector<PG50::TEvent> events) { bot_.queue(std::move(events)); }
    PG50::TWindowManager* windows() const { return &bot_.windows(); }
    void recordDraws(bool on) { bot_.recordDraws(on); }

    // The log since open, and its level-2 and level-3 lines.
    std::vector<std::string> log() const;
    std::vector<std::string> problemLog() const;

private:
    simEngine sim_;
    botSession bot_;
    TGame* game_ = nullptr;
    std::string error_;
};

// Fires `use` as a player does: its button, then for a targeted power-up a click on the target cell.
void firePowerup(botSession& session, const powerupUse& use);

// A digest of what the board holds (each cell's item, its flag and its tile) and the level's score so far, in
// lower-case hex: two runs whose digests agree stand the same.
std::string boardDigest(const TGame& game);

// Unlocks the power-ups of `charges` and gives each its charges, as a player who holds them starts.
void giveCharges(userData& progress, const std::map<int, int>& charges);

playResult playLevel(const playOptions& options);

}  // namespace veltrana::sim
