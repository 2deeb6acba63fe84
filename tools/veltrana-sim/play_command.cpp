// The "play" command: reads its options, plays the level and prints the run as one JSON object.
#include "play_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "json_writer.h"
#include "play_bot.h"

namespace veltrana::sim {

namespace {

void printUsage() {
    std::cerr << "usage: veltrana-sim play --station S --level L [--data DIR] [--seed N] [--user DIR] [--pace MS] "
                 "[--max-ms MS] [--cleared-at]\n"
                 "  S 0..19, L 0..5; --pace: game time the bot waits on an idle board (1500);\n"
                 "  --max-ms: game time before the run stops (the level's time + 300000);\n"
                 "  --user: the user folder to play in (kept; its current player plays, or a new one)\n"
                 "  --cleared-at: also list each tile to wear down as [column, row, game ms when cleared or -1]\n";
}

bool parseOptions(const std::vector<std::string>& args, playOptions& options) {
    bool haveStation = false, haveLevel = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        int64_t n = 0;
        auto number = [&](int64_t low, int64_t high) { return readWholeOption(args, i, low, high, n); };
        if (arg == "--station") {
            if (!number(0, kStationCount - 1)) return false;
            options.station = static_cast<int>(n);
            haveStation = true;
        } else if (arg == "--level") {
            if (!number(0, kLevelsPerStation - 1)) return false;
            options.level = static_cast<int>(n);
            haveLevel = true;
        } else if (arg == "--seed") {
            if (!number(0, INT64_MAX)) return false;
            options.engine.seed = static_cast<uint64_t>(n);
        } else if (arg == "--pace") {
            if (!number(0, 3600000)) return false;
            options.paceMs = static_cast<int32_t>(n);
        } else if (arg == "--max-ms") {
            if (!number(0, INT32_MAX)) return false;
            options.maxMs = n;
        } else if (arg == "--cleared-at") {
            options.recordClears = true;
        } else if (arg == "--data" && hasValue) {
            options.engine.dataDir = args[++i];
        } else if (arg == "--user" && hasValue) {
            options.engine.userDir = args[++i];
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    if (!haveStation || !haveLevel) std::cerr << "veltrana-sim: play needs --station and --level\n";
    return haveStation && haveLevel;
}

// A whole number from `low` on, written in decimal digits only.
bool parseWhole(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

}  // namespace

bool readWholeOption(const std::vector<std::string>& args, size_t& i, int64_t low, int64_t high, int64_t& value) {
    if (i + 1 < args.size() && parseWhole(args[i + 1], low, high, value)) {
        ++i;
        return true;
    }
    std::cerr << "veltrana-sim: " << args[i] << " needs a whole number from " << low << " to " << high << "\n";
    return false;
}

int runPlayCommand(const std::vector<std::string>& args) {
    playOptions options;
    if (!parseOptions(args, options)) {
        printUsage();
        return 2;
    }
    const playResult run = playLevel(options);
    if (!run.ran) {
        std::cerr << "veltrana-sim: " << run.error << "\n";
        for (const std::string& line : run.log) std::cerr << line << "\n";
        return 1;
    }
    jsonWriter json;
    json.flag("completed", run.completed);
    json.flag("timeOver", run.timeOver);
    json.field("gameTimeMs", run.gameTimeMs);
    json.field("steps", run.steps);
    json.field("moves", run.moves);
    json.object("earnings", {{"points", run.earnings.points},
                             {"food", run.earnings.food},
                             {"money", run.earnings.money},
                             {"stone", run.earnings.stone},
                             {"wood", run.earnings.wood}});
    json.object("stats", {{"allItems", run.stats.allItems},
                          {"itemsMatch3", run.stats.itemsMatch3},
                          {"itemsMatch4", run.stats.itemsMatch4},
                          {"itemsMatch5p", run.stats.itemsMatch5p},
                          {"levelTries", run.stats.levelTries},
                          {"timeMs", run.stats.timeMs}});
    json.field("remainingTiles", run.remainingTiles);
    if (options.recordClears) {
        std::vector<std::vector<int64_t>> clears;
        for (const tileClear& tile : run.clears) clears.push_back({tile.cell.col, tile.cell.row, tile.atMs});
        json.field("clearedAt", clears);
    }
    json.field("log", run.log);
    std::fputs(json.finish().c_str(), stdout);
    if (run.stuck) {
        std::cerr << "veltrana-sim: the board stayed busy for " << kStuckMs / 1000 << " s of game time\n";
        return 1;
    }
    return 0;
}

}  // namespace veltrana::sim
