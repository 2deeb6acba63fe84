// Replays of bot runs: the header written from the run's options, and a file read back, checked and played.
#include "replay_run.h"

#include <cstdio>
#include <fstream>
#include <map>

#include "base/file.h"
#include "base/platform.h"
#include "play/game.h"
#include "play_json.h"
#include "progress/records.h"
#include "sim_args.h"

namespace veltrana::sim {

namespace {

// Writes the header that lets a bot run be started again, saves recordings, and plays a
// recording's text back to compare it with what was recorded. replayText parses the text,
// readStart checks the header and records before any engine is booted, and then a levelSession is
// built, its data hash compared, its seed set and its level opened. The replayed run is judged by
// its own error, by the recorded board checks and last by its result line. The header names
// written by writeReplayHeader are those readStart looks up, so the two must change together.
constexpr const char* kVersion = VELTRANA_VERSION;

// One of the header's values as a whole number from `low` to `high`.
bool headerNumber(const PG50::TReplay& replay, const char* name, int64_t low, int64_t high, int64_t& value,
                  std::string& error) {
    const std::string* text = replay.Find(name);
    if (!text) {
        error = std::string("the header has no \"") + name + "\"";
        return false;
    }
    // parseWhole takes digits only, so a sign, a space or an empty value is refused here, as is a
    // number outside the range.
    if (!parseWhole(*text, low, high, value)) {
        error = std::string("the header's \"") + name + "\" is not a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    return true;
}

// An input the play window can be given: what the game records, and the power-up buttons.
bool usableInput(const PG50::TEvent& e) {
    // Power-up pushes are checked here, by kind and with param2 from -1 to 65535; other events are
    // left to replayable().
    if (e.type == kReplayPowerupPush)
        return e.param1 >= EARTHQUAKE && e.param1 <= FREEZETIME && e.param2 >= -1 && e.param2 < 256 * 256;
    return replayable(e);
}

// What the header asks for, read and checked before anything is played.
struct replayStart {
    int station = 0, level = 0;
    uint64_t seed = 0;
    // Game time at which the replay stops: the rounded "maxms", or an earlier ended mark.
    int64_t endMs = 0;
    std::map<int, int> charges;
    std::string dataHash;
    std::string shown;   // the one-time dialogs the player had seen (a game's recording)
};

// Fills `start` field by field and stops at the first thing that does not fit, so after a false
// return `start` may be half filled and only `error` is of use.
bool readStart(const PG50::TReplay& replay, replayStart& start, std::string& error) {
    const std::string* version = replay.Find("game");
    if (!version) {
        error = "the header has no \"game\" version";
        return false;
    }
    // The version must match exactly; there is no range of compatible versions.
    if (*version != kVersion) {
        error = "recorded by version " + *version + " of the game; this is version " + kVersion;
        return false;
    }
    int64_t station = 0, level = 0, maxMs = 0;
    if (!headerNumber(replay, "station", 0, kStationCount - 1, station, error) ||
        !headerNumber(replay, "level", 0, kLevelsPerStation - 1, level, error) ||
        !headerNumber(replay, "maxms", 0, kMaxReplayMs, maxMs, error))
        return false;
    // The range checks above make this narrowing to int lossless.
    start.station = static_cast<int>(station);
    start.level = static_cast<int>(level);
    const std::string* seed = replay.Find("seed");
    // The uint64_t{0} picks the unsigned overload, so a seed may use all 64 bits; the signed one
    // stops at 18 digits.
    if (!seed || !parseWhole(*seed, uint64_t{0}, UINT64_MAX, start.seed)) {
        error = "the header has no usable \"seed\"";
        return false;
    }
    const std::string* charges = replay.Find("charges");
    // The entry has to be there, but an empty value is valid and leaves the map empty: a level
    // started without charges.
    if (!charges || (!charges->empty() && !parseCharges(*charges, start.charges))) {
        error = "the header has no usable \"charges\" (W=N[,W=N...])";
        return false;
    }
    const std::string* data = replay.Find("data");
    if (!data || data->empty()) {
        error = "the header has no \"data\" hash";
        return false;
    }
    start.dataHash = *data;
    // Optional, unlike the entries above: without it the list stays empty.
    if (const std::string* shown = replay.Find("shown")) start.shown = *shown;
    // The run plays whole frames, so it stops at the first frame that reaches its limit.
    maxMs = (maxMs + TGame::kStepMs - 1) / TGame::kStepMs * TGame::kStepMs;
    // The limit rounded up to a whole step: were a step 20 ms, 1001 would become 1020 and 1000
    // would stay 1000.
    start.endMs = maxMs;
    for (const PG50::TReplayRecord& r : replay.GetRecords()) {
        if (r.kind == PG50::TReplayRecord::kInput && !usableInput(r.event)) {
            error = "an input of type " + std::to_string(r.event.type) + " at " + std::to_string(r.timeMs) +
                    " ms is none the play window takes";
            return false;
        }
        // Measured against the rounded limit, so a record within the last, partly used step still
        // passes. maxMs is never negative here, which keeps the cast to unsigned harmless.
        if (r.timeMs > static_cast<uint64_t>(maxMs)) {
            error = "a record at " + std::to_string(r.timeMs) + " ms, after the run's end at " + std::to_string(maxMs) +
                    " ms";
            return false;
        }
        // An ended mark can only bring the end forward; with several marks the earliest counts.
        if (r.kind == PG50::TReplayRecord::kMark && r.text == kReplayEndedMark)
            start.endMs = std::min(start.endMs, static_cast<int64_t>(r.timeMs));
    }
    return true;
}

}  // namespace

void writeReplayHeader(PG50::TReplay& replay, const playOptions& options, const TGame& game) {
    replay.Set("game", kVersion);
    // A level file that cannot be hashed is written as "none"; replayText refuses to play when it
    // finds no hash itself, so two missing files do not count as a match.
    replay.Set("data", levelDataHash(options.station, options.level).value_or("none"));
    replay.Set("station", std::to_string(options.station));
    replay.Set("level", std::to_string(options.level));
    replay.Set("charges", chargesText());
    replay.Set("seed", std::to_string(game.recording().seed()));
    // Without a limit of its own the run may last the level's remaining time plus the overtime,
    // which is why the level must already be open when this is called.
    replay.Set("maxms", std::to_string(options.maxMs.value_or(game.levelRun().remainingTime + kOvertimeMs)));
}

bool writeReplayFile(const std::string& path, const PG50::TReplay& replay) {
    const std::string text = replay.Write();
    // A file that would not read back (a result over the line limit) is not written at all.
    PG50::TReplay check;
    std::string error;
    // Checked before the output is opened, because opening truncates: on failure here an existing
    // file at `path` keeps its content.
    if (!PG50::TReplay::Parse(text, check, error)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a write that fails only then, as on a full disk,
    // is seen by the test below.
    out.close();
    return static_cast<bool>(out);
}

replayOutcome replayText(const std::string& text, const std::string& dataDir) {
    // Starts as kReplayUnusable with `played` false, so each early return below has only its
    // message to set.
    replayOutcome outcome;
    if (text.empty()) {
        outcome.message = "the file is empty";
        return outcome;
    }
    PG50::TReplay replay;
    std::string error;
    if (!PG50::TReplay::Parse(text, replay, error)) {
        outcome.message = "not a replay this game can play: " + error;
        return outcome;
    }
    // The result is what the replay is compared with at the end, so a recording without one is
    // refused before the engine starts.
    if (replay.GetResult().empty()) {
        outcome.message = "the file is cut short: it has no end line with the level's result";
        return outcome;
    }
    replayStart start;
    if (!readStart(replay, start, error)) {
        outcome.message = error;
        return outcome;
    }
    engineOptions engine;
    engine.dataDir = dataDir;
    engine.seed = start.seed;
    levelSession session(engine, start.station, start.level);
    if (!session.error().empty()) {
        outcome.message = "the game did not start: " + session.error();
        return outcome;
    }
    // Compared after the session has been given `dataDir` but before the level is opened, so other
    // level data gives a clear refusal instead of a board that drifts apart.
    const std::optional<std::string> hash = levelDataHash(start.station, start.level);
    if (!hash || *hash != start.dataHash) {
        outcome.message = "recorded with other level data (the file's hash " + start.dataHash + ", this data's " +
                          hash.value_or("none: the level file is missing") + ")";
        return outcome;
    }
    // The level's stream starts from the recorded seed, whatever the boot before it drew.
    PG50::TPlatform::GetInstance()->SetConfig(levelRecorder::kSeedConfig, std::to_string(start.seed).c_str());
    // Set from inside the callback, which returns nothing to open(); a bad list is therefore
    // noticed only after the screen has opened, and refused before any input is played.
    bool shownFits = true;
    if (!session.open([&](userData& progress) {
            giveCharges(progress, start.charges);
            shownFits = markDialogsShown(start.shown);
        })) {
        outcome.message = "the play screen did not open: " + session.error();
        return outcome;
    }
    if (!shownFits) {
        outcome.message = "the header's \"shown\" is not a list of dialog numbers";
        return outcome;
    }
    session.recordDraws(false);
    std::optional<replayDivergence> diverged;
    // `diverged` stays empty unless the replay reports a board check that differs from the
    // recorded one.
    outcome.run = session.bot().replayOpenLevel(*session.game(), replay, start.endMs, diverged);
    outcome.run.log = session.problemLog();
    // Set before the comparison, so a run that went another way is still printed by its caller
    // along with the reason.
    outcome.played = true;
    // A level the game recorded ends with what the play window itself knows; a bot's run with its report.
    const std::string* by = replay.Find("by");
    // The two kinds of recording end in different result lines, and the texts are compared whole,
    // so the replay has to be written in the form the recorder used.
    const bool byGame = by && *by == levelRecorder::kByGame;
    const std::string result = byGame ? levelOutcomeLine(levelOutcome{outcome.run.completed, outcome.run.timeOver,
                                                                      outcome.run.gameTimeMs, outcome.run.earnings,
                                                                      outcome.run.stats, outcome.run.remainingTiles})
                                      : playResultLine(outcome.run);
    // Tested from the earliest sign to the last: a run error or a differing board check tells
    // where things went wrong, while a differing result only tells that they did.
    if (!outcome.run.error.empty()) {
        outcome.code = kReplayDiverged;
        outcome.message = "the level went another way: " + outcome.run.error;
    } else if (diverged) {
        outcome.code = kReplayDiverged;
        outcome.message = "the board differs from the recording at check " + std::to_string(diverged->check) + " (" +
                          std::to_string(diverged->atMs) + " ms): recorded " + diverged->recorded + ", replayed " +
                          diverged->found;
    } else if (result != replay.GetResult()) {
        outcome.code = kReplayDiverged;
        outcome.message = "the result differs from the recorded one:\n  recorded " + replay.GetResult() +
                          "\n  replayed " + result;
    } else {
        outcome.code = kReplaySame;
    }
    return outcome;
}

}  // namespace veltrana::sim
