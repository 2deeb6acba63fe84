// The "play" command: one level played by the headless bot through the play window's own mouse handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrana::sim {

// veltrana-sim play --station S --level L [--data DIR] [--seed N] [--user DIR] [--pace MS] [--max-ms MS];
// returns the process's exit code.
int runPlayCommand(const std::vector<std::string>& args);

// The value of option args[i] as a whole number from `low` to `high`, written in decimal digits only; on success
// i moves on to the value. Otherwise a line on standard error says what the option needs.
bool readWholeOption(const std::vector<std::string>& args, size_t& i, int64_t low, int64_t high, int64_t& value);

}  // namespace veltrana::sim
