// A bot run as a replay file, and a replay file played back through the same play window: its header (what
// the level needs to start the same way again), writing it out, and the checks a file must pass before it is
// played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/replay.h"
#include "play_bot.h"

namespace veltrana::sim {

// The longest game time a replay is played for: a file that asks for more is refused rather than left to run
// for hours.
constexpr int64_t kMaxReplayMs = 2 * 3600 * 1000;

// The header a recording of `options` starts with; called once the play window stands, charges given.
void writeReplayHeader(PG50::TReplay& replay, const playOptions& options, const TGame& game);

// Writes the whole file; false when it could not be written whole.
bool writeReplayFile(const std::string& path, const PG50::TReplay& replay);

// The exit codes of a replay.
constexpr int kReplaySame = 0;
constexpr int kReplayUnusable = 2;
constexpr int kReplayDiverged = 3;

struct replayOutcome {
    int code = kReplayUnusable;
    std::string message;      // why the file cannot be used, or where the replay went another way
    bool played = false;      // `run` holds a played level
    playResult run;
};

// Plays the text of a replay file on the data tree `dataDir` (empty: the one next to the program).
replayOutcome replayText(const std::string& text, const std::string& dataDir);

}  // namespace veltrana::sim
