// The "play" command: one level played by the headless bot through the play window's own mouse handlers.
#pragma once

#include <string>
#include <vector>

#include "play_json.h"

namespace veltrana::sim {

// veltrana-sim play --station S --level L [--data DIR] [--seed N] [--user DIR] [--pace MS] [--max-ms MS];
// returns the process's exit code.
int runPlayCommand(const std::vector<std::string>& args);

}  // namespace veltrana::sim
