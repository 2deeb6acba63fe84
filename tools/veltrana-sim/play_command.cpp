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
    levelChoice choice;
    for (size_t i = 0; i < args.size(); ++i) {
        const optionRead read = readLevelOption(args, i, choice, options.engine);
        if (read == optionRead::kRefused) return false;
        if (read == optionRead::kTaken) continue;
        const std::string& arg = args[i];
        int64_t n = 0;
        if (arg == "--pace") {
            if (!readNumberOption(args, i, 0, 3600000, n)) return false;
            options.paceMs = static_cast<int32_t>(n);
        } else if (arg == "--max-ms") {
            if (!readNumberOption(args, i, 0, INT32_MAX, n)) return false;
            options.maxMs = n;
        } else if (arg == "--cleared-at") {
            options.recordClears = true;
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    options.station = choice.station;
    options.level = choice.level;
    if (!choice.haveStation || !choice.haveLevel) std::cerr << "veltrana-sim: play needs --station and --level\n";
    return choice.haveStation && choice.haveLevel;
}

}  // namespace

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
