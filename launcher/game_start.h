// Finding the launcher's own file and starting the game beside it.
#pragma once

#include <optional>
#include <string>

namespace curtain {

// The running executable's full path as the kernel knows it, or nothing (with a line on stderr).
std::optional<std::string> ownExecutablePath();

// Starts the program at gamePath as a detached process that inherits the environment, the working
// directory and the standard streams, and watches it for its first moments (kWatchMs): a game that cannot be
// started, or that ends at once with a failure, is not started. Then `reason` says why in plain words, after
// one line on stderr.
struct gameStart {
  bool started = false;
  std::string reason;
};
constexpr int kWatchMs = 2000;
gameStart startGame(const std::string& gamePath, int watchMs = kWatchMs);

}  // namespace curtain
