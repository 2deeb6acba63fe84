// The "play" command: reads its options, plays the level and prints the run as one JSON object.
#include "play_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <string>

#include "json_writer.h"
#include "play_bot.h"

namespace veltrana::sim {

namespace {

void printUsage() {
    std::cerr << "usage: veltrana-sim play --station S --level L [--data DIR] [--seed N] [--user DIR] [--pace MS] "
                 "[--max-ms MS] [--cleared-at] [--unlock W]...\n"
                 "  S 0..19, L 0..5; --pace: game time the bot waits on an idle board (1500);\n"
                 "  --max-ms: game time before the run stops (the level's time + 300000);\n"
                 "  --user: the user folder to play in (kept; its current player plays, or a new one)\n"
                 "  --cleared-at: also list each tile to wear down as [column, row, game ms when cleared or -1]\n"
                 "  --unlock: a power-up 1..7 the player has unlocked without a charge (repeatable)\n";
}

// A whole number from `low` on, written in decimal digits only.
bool parseWhole(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

bool parseOptions(const std::vector<std::string>& args, playOptions& options) {
    bool haveStation = false, haveLevel = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        int64_t n = 0;
        auto number = [&](int64_t low, int64_t high) {
            if (hasValue && parseWhole(args[i + 1], low, high, n)) {
                ++i;
                return true;
            }
            std::cerr << "veltrana-sim: " << arg << " needs a whole number from " << low << " to " << high << "\n";
            return false;
        };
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
        } else if (arg == "--unlock") {
            if (!number(EARTHQUAKE, FREEZETIME)) return false;
            options.unlock.push_back(static_cast<int>(n));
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

std::string resourcesJson(const resourceSet& r) {
    return "{\"points\": " + std::to_string(r.points) + ", \"food\": " + std::to_string(r.food) +
           ", \"money\": " + std::to_string(r.money) + ", \"stone\": " + std::to_string(r.stone) +
           ", \"wood\": " + std::to_string(r.wood) + "}";
}

// The test tubes and the quick challenges of the run, as "testTubes" and "challenges".
void writeBonuses(jsonWriter& json, const playResult& run) {
    const testTubeReport& tubes = run.testTubes;
    std::string cells = "[";
    for (size_t i = 0; i < tubes.cells.size(); ++i)
        cells += (i ? ", [" : "[") + std::to_string(tubes.cells[i].col) + ", " + std::to_string(tubes.cells[i].row) + "]";
    cells += "]";
    json.raw("testTubes", "{\"offered\": " + std::to_string(tubes.offered) + ", \"cells\": " + cells +
                              ", \"appearedAtMs\": " + std::to_string(tubes.appearedAtMs) +
                              ", \"outcome\": " + jsonWriter::quote(tubes.outcome) +
                              ", \"chargeGiven\": " + (tubes.chargeGiven ? "true" : "false") + "}");
    std::vector<std::string> challenges;
    for (const challengeReport& c : run.challenges) {
        std::string goals = "[";
        for (size_t i = 0; i < c.goals.size(); ++i)
            goals += std::string(i ? ", " : "") + "{\"item\": " + std::to_string(c.goals[i].item.raw()) +
                     ", \"matchType\": " + std::to_string(c.goals[i].matchType.raw()) +
                     ", \"count\": " + std::to_string(c.goals[i].count) + "}";
        goals += "]";
        challenges.push_back("{\"type\": " + std::to_string(c.type) + ", \"goals\": " + goals +
                             ", \"activeAtMs\": " + std::to_string(c.activeAtMs) +
                             ", \"endedAtMs\": " + std::to_string(c.endedAtMs) +
                             ", \"result\": " + jsonWriter::quote(c.result) + ", \"prize\": " + resourcesJson(c.prize) +
                             ", \"paid\": " + resourcesJson(c.paid) + "}");
    }
    json.rawList("challenges", challenges);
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
    writeBonuses(json, run);
    json.field("log", run.log);
    std::fputs(json.finish().c_str(), stdout);
    if (run.stuck) {
        std::cerr << "veltrana-sim: the board stayed busy for " << kStuckMs / 1000 << " s of game time\n";
        return 1;
    }
    return 0;
}

}  // namespace veltrana::sim
