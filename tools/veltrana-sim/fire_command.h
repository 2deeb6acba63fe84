// The "fire" command: one power-up fired on a level's first idle board, through the play window's own button
// and mouse handlers, with the board before, at the end of the run and once it has settled.
#pragma once

#include <string>
#include <vector>

namespace veltrana::sim {

// veltrana-sim fire --station S --level L --weapon W [--at COL,ROW] [--data DIR] [--seed N] [--user DIR];
// returns the process's exit code.
int runFireCommand(const std::vector<std::string>& args);

}  // namespace veltrana::sim
