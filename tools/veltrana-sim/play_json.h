// The JSON of a played level: the report "play" and "replay" print, and its one-line result that a replay file
// ends with.
#pragma once

#include <string>

#include "json_writer.h"
#include "play_bot.h"
#include "progress/records.h"

namespace veltrana::sim {

// A level's earnings as the "earnings" object of a run: points, food, money, stone, wood.
void writeEarnings(jsonWriter& json, const resourceSet& earnings);

// The whole report, one field a line; with `withClears` the "clearedAt" list too.
std::string playJson(const playResult& run, bool withClears);

// What the level came to, on one line: completed, timeOver, gameTimeMs, earnings, stats, remainingTiles,
// powerupsUsed, testTubes and challenges (not the bot's own counts or the log).
std::string playResultLine(const playResult& run);

}  // namespace veltrana::sim
