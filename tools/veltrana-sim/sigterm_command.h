// The "sigterm" command: levels ended by SIGTERM at random moments and resumed by the next start.
#pragma once

#include <string>
#include <vector>

namespace veltrana::sim {

// veltrana-sim sigterm [--runs N] [--seed S] [--max-delay MS] [--data DIR]; returns the process's exit code
// (1 when a level did not come back with the board it had, or no level was resumed at all).
int runSigtermCommand(const std::vector<std::string>& args);

}  // namespace veltrana::sim
