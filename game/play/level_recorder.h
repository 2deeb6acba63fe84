// levelRecorder: every level the game plays, kept as a replay file in user:replays/ that `veltrana-sim replay`
// plays again headless. The play window owns one; it seeds the level's random stream when a level starts (so
// the file's seed is all the level's luck), counts the window's animation steps (the level's own time, which
// no frame rate changes), and writes each input the game receives stamped with that time. A file that cannot
// be written costs the replay only: one log line, and the level plays on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/event.h"
#include "base/file.h"
#include "base/random.h"
#include "base/replay.h"
#include "progress/records.h"

namespace PG50 {
class TWindow;
}

namespace veltrana {

class TGame;

// What a finished (or cut) level came to, as the last line of its replay file.
struct levelOutcome {
    bool completed = false;     // the result dialog came up
    bool timeOver = false;
    int64_t gameTimeMs = 0;     // the level's steps times their 16 ms
    resourceSet earnings;
    levelStats stats;
    int32_t remainingTiles = 0;
};

// The outcome on one line of JSON: completed, timeOver, gameTimeMs, earnings, stats, remainingTiles. The
// stats leave out the level's tries, which count the player's earlier plays of it.
std::string levelOutcomeLine(const levelOutcome& outcome);

// A digest of what the board holds (each cell's item, flag and tile), the points and the tiles left, in
// lower-case hex: two runs whose digests agree stand the same.
std::string boardDigest(int64_t points, int32_t remainingTiles);

// A hash of a level's data files (its level file and the style files it names), in lower-case hex; none
// when the level file cannot be read.
std::optional<std::string> levelDataHash(int station, int level);

// An input a replay gives back: the mouse, keys, typed text, focus and a pad unplugged. The close request
// and display changes are the desktop's, not the level's.
bool replayable(const PG50::TEvent& event);

// The player's power-ups before a level, "W=N" for each unlocked one, comma-separated.
std::string chargesText();
// The one-time dialogs the player has seen, their numbers comma-separated: a replay shows the same ones.
std::string shownDialogsText();
// Marks the dialogs of such a text as seen; false for text that is not such a list.
bool markDialogsShown(const std::string& text);

class levelRecorder {
public:
    static constexpr const char* kFolder = "user:replays";
    static constexpr const char* kSuffix = ".replay";
    static constexpr size_t kKeptFiles = 20;
    // TPlatform configuration: "1" writes the files (the Game program sets it; tools and tests choose).
    static constexpr const char* kRecordConfig = "recordlevels";
    // TPlatform configuration: the seed the next level's stream starts from (a replay sets it), used once.
    static constexpr const char* kSeedConfig = "levelseed";
    // The header's "maxms": the longest a replay of a game's level is played for.
    static constexpr int64_t kMaxMs = 2 * 3600 * 1000;
    // The header's "by" for a level the game recorded (a bot's run has none): its end line is levelOutcomeLine.
    static constexpr const char* kByGame = "game";
    // The marks: the level's end, a level left for later, and the same level resumed.
    static constexpr const char* kEndedMark = "ended";
    static constexpr const char* kLeftMark = "left";
    static constexpr const char* kResumedMark = "resumed";
    // The play window's step.
    static constexpr uint32_t kStepMs = 16;

    // A level starts afresh (its first start or a restart): the level stream is seeded and, when recording,
    // a new file begins. Call before anything of the level draws a random number.
    void startLevel(int station, int level);
    // A level resumed from its stored game: the stream and the step count go on from where it was left and
    // the same file goes on, when the stored tape fits this level; otherwise as startLevel. Call before
    // anything draws.
    void resumeLevel(int station, int level);
    // One animation step of the play window: counted when it begins, and the level's clock moves on by the
    // step when it ends (when the scope step() hands back goes).
    struct stepScope {
        explicit stepScope(levelRecorder& r) : recorder(r) {}
        ~stepScope() { recorder.clock_->Step(kStepMs); }
        stepScope(const stepScope&) = delete;
        stepScope& operator=(const stepScope&) = delete;
        levelRecorder& recorder;
    };
    [[nodiscard]] stepScope step() {
        ++steps_;
        return stepScope(*this);
    }
    // The level's own time: the play window's steps, 16 ms each, whatever the frames were. A step reads the
    // time it began at, an input between steps the time of the next step. The power-ups and the challenge
    // run on it, so a replay meets them at the same steps.
    const PG50::TClockRef& clock() const { return clock_; }
    // The level's game time, as the stamps give it.
    int64_t timeMs() const;
    int64_t steps() const { return steps_; }
    uint64_t seed() const { return seed_; }
    const std::string& fileName() const { return name_; }
    bool recording() const { return file_ != nullptr; }

    // An input the game got while this level runs. The position is kept as whole pixels, as the file holds
    // it: `event` is changed to match, so the game sees what a replay will give it. A mouse move that can
    // change nothing but looks is held back (engine/README.md tells which): `board` is the window the board
    // is drawn in (none: at the screen's origin), which tells the cell under the pointer.
    void input(PG50::TEvent& event, const PG50::TWindow* board = nullptr);
    // The game's event path hands the input on to the windows between these two: what a recorded input
    // makes happen is not written again.
    void beginDispatch() { dispatching_ = true; }
    void endDispatch() { dispatching_ = false; }
    // A power-up's button pushed (its command ran): written unless an input written already caused it.
    void powerupPushed(int weapon);
    // A mark ("left", "restarted") at the current time.
    void mark(const std::string& word);
    // The end: a check of the board, the "ended" mark and the outcome line; the file is closed.
    void finish(const levelOutcome& outcome, const std::string& digest);
    // The level left for later: the "left" mark, and the tape (file name, stream, steps) kept beside the
    // stored game so that resumeLevel goes on with it. The file stays as it is.
    void leave();
    // The file is let go without an end (the play window closes).
    void close();
    // Where the tape of a level left for later is kept: beside the folder, so the newest name in it stays
    // the newest replay.
    static constexpr const char* kTapeName = "user:replay-tape.txt";

private:
    void beginFile(int station, int level);
    void append(const std::string& text);
    void fail(const std::string& why);
    void dropOldFiles();
    void writeInput(const PG50::TEvent& event, int64_t atMs);
    bool moveMatters(const PG50::TEvent& move, const PG50::TWindow* board) const;

    PG50::TClockRef clock_ = PG50::TClock::CreateStepped(kStepMs);
    PG50::TFileRef file_;
    std::string name_;
    int64_t steps_ = 0;
    uint64_t seed_ = 0;
    size_t bytes_ = 0;
    bool dispatching_ = false;
    // The mouse as the file has it: a button held, where the last written mouse event was, and whether the
    // input written last was a move. A move held back waits here, written only before the next other input.
    bool buttonHeld_ = false;
    bool lastWasMove_ = false;
    PG50::TVec2 writtenAt_;
    std::optional<PG50::TReplayRecord> heldMove_;
};

}  // namespace veltrana
