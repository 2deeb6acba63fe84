// The "moves" command: a level's board with items laid by hand, a list of swaps played on it through the
// play window's own mouse handlers, and every run each swap made with what it paid.
#pragma once

#include <string>
#include <vector>

namespace veltrana::sim {

int runMovesCommand(const std::vector<std::string>& args);

}  // namespace veltrana::sim
