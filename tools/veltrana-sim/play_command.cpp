// The "play" command: reads its options, plays the level and prints the run as one JSON object.
#include "play_command.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <iostream>
#include <map>
#include <string>

#include "json_writer.h"
#include "sim_args.h"
#include "play_bot.h"

namespace veltrana::sim {

namespace {

// Goes to stderr, which leaves stdout to the run's JSON. The limits and defaults quoted here are
// plain text, so a change to the ranges in parseOptions, to paceMs or to kOvertimeMs must be
// repeated by hand.
void printUsage() {
    std::cerr << "usage: veltrana-sim play --station S --level L [--data DIR] [--seed N] [--user DIR] [--pace MS] "
                 "[--max-ms MS] [--cleared-at] [--charges W=N[,W=N...]] [--use-powerups]\n"
                 "  S 0..19, L 0..5; --pace: game time the bot waits on an idle board (1500);\n"
                 "  --max-ms: game time before the run stops (the level's time + 300000);\n"
                 "  --user: the user folder to play in (kept; its current player plays, or a new one)\n"
                 "  --cleared-at: also list each tile to wear down as [column, row, game ms when cleared or -1]\n"
                 "  --charges: unlock power-ups W (1..7) and give them N charges before the level\n"
                 "  --use-powerups: when no move hits a tile not yet cleared, fire a power-up the player holds\n";
}

// W=N[,W=N...]: power-up numbers 1..7 and their charges.
bool parseCharges(const std::string& text, std::map<int, int>& charges) {
    size_t from = 0;
    // The condition is <= so that the empty item after a trailing comma, or an empty text, is
    // still looked at and refused; with < the text "3=2," would pass. For "3=2,5=1" (7 characters)
    // the items start at 0 and 4, then from becomes 8 and the loop ends.
    while (from <= text.size()) {
        // Without a further comma find gives npos; min turns it into the end of the text, so that
        // comma + 1 below does not wrap round to 0 and start over.
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        const size_t eq = item.find('=');
        int64_t w = 0, n = 0;
        // The split is at the first '=', so a second one stays in the count, where parseWhole
        // refuses it as a non-digit. Pairs read before a bad one remain in the map, so the caller
        // has to drop the options on false.
        if (eq == std::string::npos || !parseWhole(item.substr(0, eq), 1, 7, w) ||
            !parseWhole(item.substr(eq + 1), 0, 99, n))
            return false;
        // A power-up named twice keeps its last count: "2=1,2=5" leaves 5 charges.
        charges[static_cast<int>(w)] = static_cast<int>(n);
        from = comma + 1;
    }
    return !charges.empty();
}

// Takes the options in whatever order they come. A repeated option replaces its earlier value,
// except that a second --charges adds to the same map. By the time this returns false a message
// has been written, and runPlayCommand only adds the usage text.
bool parseOptions(const std::vector<std::string>& args, playOptions& options) {
    argReader in(args);
    levelChoice choice;
    while (in.next()) {
        const std::string& arg = in.arg();
        int64_t n = 0;
        bool ok = true;
        // Two answers come back: the return value says whether the argument is one of the shared
        // options, ok whether its value could be used. The chain goes on only for names
        // levelOption does not know.
        if (in.levelOption(choice, options.engine, ok)) {
            if (!ok) return false;
        } else if (arg == "--pace") {
            if (!in.number(0, 3600000, n)) return false;
            options.paceMs = static_cast<int32_t>(n);
        } else if (arg == "--max-ms") {
            if (!in.number(0, INT32_MAX, n)) return false;
            // Once set, the optional replaces the default limit even when the number is 0.
            options.maxMs = n;
        } else if (arg == "--charges") {
            std::string text;
            if (!in.text(text) || !parseCharges(text, options.charges)) {
                std::cerr << "veltrana-sim: --charges needs W=N[,W=N...] with W 1..7 and N 0..99\n";
                return false;
            }
        } else if (arg == "--use-powerups") {
            options.usePowerups = true;
        } else if (arg == "--cleared-at") {
            options.recordClears = true;
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    options.station = choice.station;
    options.level = choice.level;
    // The flags are tested, not the numbers, because 0 is a valid station and a valid level and
    // also what both start at.
    if (!choice.haveStation || !choice.haveLevel) std::cerr << "veltrana-sim: play needs --station and --level\n";
    return choice.haveStation && choice.haveLevel;
}

// Returns text because each challenge entry is put together as one string; writeEarnings sends the
// same five fields through the writer instead.
std::string resourcesJson(const resourceSet& r) {
    return "{\"points\": " + std::to_string(r.points) + ", \"food\": " + std::to_string(r.food) +
           ", \"money\": " + std::to_string(r.money) + ", \"stone\": " + std::to_string(r.stone) +
           ", \"wood\": " + std::to_string(r.wood) + "}";
}

// The test tubes and the quick challenges of the run, as "testTubes" and "challenges".
void writeBonuses(jsonWriter& json, const playResult& run) {
    const testTubeReport& tubes = run.testTubes;
    std::string cells = "[";
    // Cells at column 2, row 5 and column 3, row 5 come out as [[2, 5], [3, 5]]; without an offer
    // the list is [].
    for (size_t i = 0; i < tubes.cells.size(); ++i)
        cells += (i ? ", [" : "[") + std::to_string(tubes.cells[i].col) + ", " + std::to_string(tubes.cells[i].row) + "]";
    cells += "]";
    // The object is passed on as finished JSON text, so its brackets and commas must balance here.
    // Times of -1 go out as they are and mean never.
    json.raw("testTubes", "{\"offered\": " + std::to_string(tubes.offered) + ", \"cells\": " + cells +
                              ", \"appearedAtMs\": " + std::to_string(tubes.appearedAtMs) +
                              ", \"outcome\": " + jsonWriter::quote(tubes.outcome) +
                              ", \"chargeGiven\": " + (tubes.chargeGiven ? "true" : "false") + "}");
    // Each entry is one complete object; rawList gets them as a list, so no separator is added
    // between challenges here.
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

void writeEarnings(jsonWriter& json, const resourceSet& earnings) {
    json.object("earnings", {{"points", earnings.points},
                             {"food", earnings.food},
                             {"money", earnings.money},
                             {"stone", earnings.stone},
                             {"wood", earnings.wood}});
}

// Exit code 2 means the options were refused, 1 that the run could not be made or the board got
// stuck, and 0 that the run was played. A level that ran out of time still gives 0, so callers
// must read "completed" for the outcome.
int runPlayCommand(const std::vector<std::string>& args) {
    playOptions options;
    if (!parseOptions(args, options)) {
        printUsage();
        return 2;
    }
    const playResult run = playLevel(options);
    // Without a run there is no JSON at all: the reason and the captured log lines go to stderr.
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
    writeEarnings(json, run.earnings);
    json.object("stats", {{"allItems", run.stats.allItems},
                          {"itemsMatch3", run.stats.itemsMatch3},
                          {"itemsMatch4", run.stats.itemsMatch4},
                          {"itemsMatch5p", run.stats.itemsMatch5p},
                          {"levelTries", run.stats.levelTries},
                          {"timeMs", run.stats.timeMs}});
    json.field("remainingTiles", run.remainingTiles);
    // The key is left out without --cleared-at, so that an empty list can only mean there were no
    // tiles to list.
    if (options.recordClears) {
        std::vector<std::vector<int64_t>> clears;
        for (const tileClear& tile : run.clears) clears.push_back({tile.cell.col, tile.cell.row, tile.atMs});
        json.field("clearedAt", clears);
    }
    std::string used = "[";
    for (const powerupUse& use : run.powerupsUsed) {
        // The text starts as "[" alone, so a size above 1 means an entry is already there and
        // needs a comma before the next.
        if (used.size() > 1) used += ", ";
        used += "{\"weapon\": " + std::to_string(use.weapon) + ", \"target\": " +
                (use.target ? "[" + std::to_string(use.target->col) + ", " + std::to_string(use.target->row) + "]"
                            : std::string("null")) +
                ", \"atMs\": " + std::to_string(use.atMs) + "}";
    }
    json.raw("powerupsUsed", used + "]");
    writeBonuses(json, run);
    json.field("log", run.log);
    // Printed before the stuck check, so a stuck run still delivers its figures along with exit
    // code 1.
    std::fputs(json.finish().c_str(), stdout);
    if (run.stuck) {
        std::cerr << "veltrana-sim: the board stayed busy for " << kStuckMs / 1000 << " s of game time (a power-up's run: "
                  << kPowerupStuckMs / 1000 << " s)\n";
        return 1;
    }
    return 0;
}

}  // namespace veltrana::sim
