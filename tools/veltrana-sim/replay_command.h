// The "replay" command: a replay file played back through the play window, headless.
#pragma once

#include <string>
#include <vector>

namespace veltrana::sim {

// veltrana-sim replay FILE [--data DIR]; exits 0 when the level ends as recorded, 3 when it went another way,
// 2 for a file it cannot use.
int runReplayCommand(const std::vector<std::string>& args);

}  // namespace veltrana::sim
