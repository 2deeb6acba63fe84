// The "play" command: one level played by the headless bot through the play window's own mouse handlers.
#pragma once

#include <string>
#include <vector>

#include "json_writer.h"
#include "progress/records.h"

namespace veltrana::sim {

// veltrana-sim play --station S --level L [--data DIR] [--seed N] [--user DIR] [--pace MS] [--max-ms MS];
// returns the process's exit code.
int runPlayCommand(const std::vector<std::string>& args);

// A level's earnings as the "earnings" object of a run: points, food, money, stone, wood.
void writeEarnings(jsonWriter& json, const resourceSet& earnings);

}  // namespace veltrana::sim
