// Replays of bot runs: the header written from the run's options, and a file read back, checked and played.
#include "replay_run.h"

#include <cstdio>
#include <fstream>
#include <map>

#include "base/file.h"
#include "play/game.h"
#include "play_json.h"
#include "progress/records.h"
#include "sim_args.h"

namespace veltrana::sim {

namespace {

constexpr const char* kVersion = VELTRANA_VERSION;

// The names of the files a level file points at: the values of its "...FileName" keys.
std::vector<std::string> namedFiles(const std::string& levelText) {
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = levelText.find("FileName=\"", at)) != std::string::npos) {
        at += 10;
        const size_t end = levelText.find('"', at);
        if (end == std::string::npos) break;
        names.push_back(levelText.substr(at, end - at));
        at = end;
    }
    return names;
}

void mixText(uint64_t& hash, const std::string& text) {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // The length too, so that text moved from one file to the next still changes it.
    for (int i = 0; i < 8; ++i) {
        hash ^= (text.size() >> (i * 8)) & 0xff;
        hash *= 1099511628211ull;
    }
}

// One of the header's values as a whole number from `low` to `high`.
bool headerNumber(const PG50::TReplay& replay, const char* name, int64_t low, int64_t high, int64_t& value,
                  std::string& error) {
    const std::string* text = replay.Find(name);
    if (!text) {
        error = std::string("the header has no \"") + name + "\"";
        return false;
    }
    if (!parseWhole(*text, low, high, value)) {
        error = std::string("the header's \"") + name + "\" is not a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    return true;
}

// An input the play window can be given: the mouse, keys, typed text, focus, and the power-up buttons.
bool usableInput(const PG50::TEvent& e) {
    switch (e.type) {
        case PG50::TEvent::kMouseDown:
        case PG50::TEvent::kMouseUp:
        case PG50::TEvent::kMouseMove:
        case PG50::TEvent::kKeyDown:
        case PG50::TEvent::kKeyUp:
        case PG50::TEvent::kChar:
        case PG50::TEvent::kMouseWheel:
        case PG50::TEvent::kMouseLeave:
        case PG50::TEvent::kActivate: return true;
        case kReplayPowerupPush:
            return e.param1 >= EARTHQUAKE && e.param1 <= FREEZETIME && e.param2 >= -1 && e.param2 < 256 * 256;
        default: return false;
    }
}

// What the header asks for, read and checked before anything is played.
struct replayStart {
    int station = 0, level = 0;
    uint64_t seed = 0;
    int64_t endMs = 0;
    std::map<int, int> charges;
    std::string dataHash;
};

bool readStart(const PG50::TReplay& replay, replayStart& start, std::string& error) {
    const std::string* version = replay.Find("game");
    if (!version) {
        error = "the header has no \"game\" version";
        return false;
    }
    if (*version != kVersion) {
        error = "recorded by version " + *version + " of the game; this is version " + kVersion;
        return false;
    }
    int64_t station = 0, level = 0, maxMs = 0;
    if (!headerNumber(replay, "station", 0, kStationCount - 1, station, error) ||
        !headerNumber(replay, "level", 0, kLevelsPerStation - 1, level, error) ||
        !headerNumber(replay, "maxms", 0, kMaxReplayMs, maxMs, error))
        return false;
    start.station = static_cast<int>(station);
    start.level = static_cast<int>(level);
    const std::string* seed = replay.Find("seed");
    if (!seed || !parseWhole(*seed, uint64_t{0}, UINT64_MAX, start.seed)) {
        error = "the header has no usable \"seed\"";
        return false;
    }
    const std::string* charges = replay.Find("charges");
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
    // The run plays whole frames, so it stops at the first frame that reaches its limit.
    maxMs = (maxMs + TGame::kStepMs - 1) / TGame::kStepMs * TGame::kStepMs;
    start.endMs = maxMs;
    for (const PG50::TReplayRecord& r : replay.GetRecords()) {
        if (r.kind == PG50::TReplayRecord::kInput && !usableInput(r.event)) {
            error = "an input of type " + std::to_string(r.event.type) + " at " + std::to_string(r.timeMs) +
                    " ms is none the play window takes";
            return false;
        }
        if (r.timeMs > static_cast<uint64_t>(maxMs)) {
            error = "a record at " + std::to_string(r.timeMs) + " ms, after the run's end at " + std::to_string(maxMs) +
                    " ms";
            return false;
        }
        if (r.kind == PG50::TReplayRecord::kMark && r.text == kReplayEndedMark)
            start.endMs = std::min(start.endMs, static_cast<int64_t>(r.timeMs));
    }
    return true;
}

}  // namespace

std::optional<std::string> levelDataHash(int station, int level) {
    const int index = station * kLevelsPerStation + level + 1;
    const std::optional<std::string> levelText = PG50::pfReadFile(PG50::str::getFormatted("levels/%d-new", index));
    if (!levelText) return std::nullopt;
    uint64_t hash = 14695981039346656037ull;
    mixText(hash, *levelText);
    for (const std::string& name : namedFiles(*levelText)) {
        mixText(hash, name);
        const std::optional<std::string> text = PG50::pfReadFile(PG50::str(name.c_str()));
        mixText(hash, text ? *text : std::string());
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(hex);
}

void writeReplayHeader(PG50::TReplay& replay, const playOptions& options, const TGame& game) {
    replay.Set("game", kVersion);
    replay.Set("data", levelDataHash(options.station, options.level).value_or("none"));
    replay.Set("station", std::to_string(options.station));
    replay.Set("level", std::to_string(options.level));
    replay.Set("charges", chargesText());
    replay.Set("seed", std::to_string(options.engine.seed.value_or(0)));
    replay.Set("maxms", std::to_string(options.maxMs.value_or(game.levelRun().remainingTime + kOvertimeMs)));
}

bool writeReplayFile(const std::string& path, const PG50::TReplay& replay) {
    const std::string text = replay.Write();
    // A file that would not read back (a result over the line limit) is not written at all.
    PG50::TReplay check;
    std::string error;
    if (!PG50::TReplay::Parse(text, check, error)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return static_cast<bool>(out);
}

replayOutcome replayText(const std::string& text, const std::string& dataDir) {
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
    const std::optional<std::string> hash = levelDataHash(start.station, start.level);
    if (!hash || *hash != start.dataHash) {
        outcome.message = "recorded with other level data (the file's hash " + start.dataHash + ", this data's " +
                          hash.value_or("none: the level file is missing") + ")";
        return outcome;
    }
    if (!session.open([&start](userData& progress) { giveCharges(progress, start.charges); })) {
        outcome.message = "the play screen did not open: " + session.error();
        return outcome;
    }
    session.recordDraws(false);
    std::optional<replayDivergence> diverged;
    outcome.run = session.bot().replayOpenLevel(*session.game(), replay, start.endMs, diverged);
    outcome.run.log = session.problemLog();
    outcome.played = true;
    const std::string result = playResultLine(outcome.run);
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
