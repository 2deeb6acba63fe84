// The JSON of a played level: the whole report "play" prints, and the one line of it a replay holds as the
// result the level ended with.
#include "play_json.h"

#include <string>
#include <vector>

namespace veltrana::sim {

namespace {

// Gives the object as text, since a challenge's prize and paid are nested inside an entry that is
// itself built as a string. The keys match those of writeEarnings; keep the two in step.
std::string resourcesJson(const resourceSet& r) {
    return "{\"points\": " + std::to_string(r.points) + ", \"food\": " + std::to_string(r.food) +
           ", \"money\": " + std::to_string(r.money) + ", \"stone\": " + std::to_string(r.stone) +
           ", \"wood\": " + std::to_string(r.wood) + "}";
}

// The test tubes and the quick challenges of the run, as "testTubes" and "challenges".
void writeBonuses(jsonWriter& json, const playResult& run, bool oneLine) {
    const testTubeReport& tubes = run.testTubes;
    // Cells become column and row pairs: (3, 4) and (4, 4) give [[3, 4], [4, 4]], and a level
    // without an offer gives [].
    std::string cells = "[";
    for (size_t i = 0; i < tubes.cells.size(); ++i)
        cells += (i ? ", [" : "[") + std::to_string(tubes.cells[i].col) + ", " + std::to_string(tubes.cells[i].row) + "]";
    cells += "]";
    // The value is passed on as finished JSON, so the outcome has to be quoted here. An
    // appearedAtMs of -1 means the tubes never came.
    json.raw("testTubes", "{\"offered\": " + std::to_string(tubes.offered) + ", \"cells\": " + cells +
                              ", \"appearedAtMs\": " + std::to_string(tubes.appearedAtMs) +
                              ", \"outcome\": " + jsonWriter::quote(tubes.outcome) +
                              ", \"chargeGiven\": " + (tubes.chargeGiven ? "true" : "false") + "}");
    std::vector<std::string> challenges;
    // Each challenge becomes one complete object in a string, so both layouts below share the same
    // text. Items and match types are written as their raw numbers.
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
    // The full report hands the entries over as a list; the result line needs them joined into a
    // single value, as done below.
    if (!oneLine) {
        json.rawList("challenges", challenges);
        return;
    }
    // Two entries A and B become [A, B], and a level without challenges gives [], so the key is
    // present either way.
    std::string list = "[";
    for (size_t i = 0; i < challenges.size(); ++i) list += (i ? ", " : "") + challenges[i];
    json.raw("challenges", list + "]");
}

// What the run changed in the game, the fields of the report that come from the play window itself; with
// `counts`, also how many steps the window ran and how many swaps were made.
void writeOutcome(jsonWriter& json, const playResult& run, bool counts) {
    json.flag("completed", run.completed);
    json.flag("timeOver", run.timeOver);
    json.field("gameTimeMs", run.gameTimeMs);
    // The replay's result line goes without these two, so runs that differ only in steps or swaps
    // give the same line.
    if (counts) {
        json.field("steps", run.steps);
        json.field("moves", run.moves);
    }
    writeEarnings(json, run.earnings);
    json.object("stats", {{"allItems", run.stats.allItems},
                          {"itemsMatch3", run.stats.itemsMatch3},
                          {"itemsMatch4", run.stats.itemsMatch4},
                          {"itemsMatch5p", run.stats.itemsMatch5p},
                          {"levelTries", run.stats.levelTries},
                          {"timeMs", run.stats.timeMs}});
    json.field("remainingTiles", run.remainingTiles);
}

// Lists the uses in the order they stand in the run, and gives [] when there were none.
std::string powerupsJson(const playResult& run) {
    std::string used = "[";
    for (const powerupUse& use : run.powerupsUsed) {
        // The text starts as the single character "[", so a length above 1 means an entry is
        // already there and a comma is due.
        if (used.size() > 1) used += ", ";
        // An untargeted power-up has null as its target. Power-up 2 fired at column 4, row 1 after
        // 9000 ms gives {"weapon": 2, "target": [4, 1], "atMs": 9000}.
        used += "{\"weapon\": " + std::to_string(use.weapon) + ", \"target\": " +
                (use.target ? "[" + std::to_string(use.target->col) + ", " + std::to_string(use.target->row) + "]"
                            : std::string("null")) +
                ", \"atMs\": " + std::to_string(use.atMs) + "}";
    }
    return used + "]";
}

}  // namespace

// Writes straight into the caller's writer, unlike resourcesJson, which returns text.
void writeEarnings(jsonWriter& json, const resourceSet& earnings) {
    json.object("earnings", {{"points", earnings.points},
                             {"food", earnings.food},
                             {"money", earnings.money},
                             {"stone", earnings.stone},
                             {"wood", earnings.wood}});
}

// The full report adds the log, the step and swap counts and, on request, the clear times to what
// the result line holds.
std::string playJson(const playResult& run, bool withClears) {
    jsonWriter json;
    writeOutcome(json, run, true);
    // Without the option the key is left out altogether, so an empty list can only mean that the
    // run noted no tiles.
    if (withClears) {
        std::vector<std::vector<int64_t>> clears;
        // A tile at column 2, row 5 cleared at 8400 ms becomes [2, 5, 8400]; one that was never
        // cleared ends in -1.
        for (const tileClear& tile : run.clears) clears.push_back({tile.cell.col, tile.cell.row, tile.atMs});
        json.field("clearedAt", clears);
    }
    json.raw("powerupsUsed", powerupsJson(run));
    writeBonuses(json, run, false);
    json.field("log", run.log);
    return json.finish();
}

// Built from the same helpers as playJson, so a field added to one of them shows up in the
// replay's result as well.
std::string playResultLine(const playResult& run) {
    jsonWriter json(true);
    writeOutcome(json, run, false);
    json.raw("powerupsUsed", powerupsJson(run));
    writeBonuses(json, run, true);
    // Line breaks at the end are cut off below, leaving the bare object. The test for an empty
    // string comes first because back() must not be called on one.
    std::string line = json.finish();
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

}  // namespace veltrana::sim
