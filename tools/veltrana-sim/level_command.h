// The "level" command: one level file loaded as a fresh level start, the board it gives as JSON.
#pragma once

#include <string>
#include <vector>

namespace veltrana::sim {

// veltrana-sim level NAME [--data DIR] [--seed N] [--no-fill]; returns the process's exit code.
int runLevelCommand(const std::vector<std::string>& args);

}  // namespace veltrana::sim
