// Finding the launcher's own file and starting the game beside it.
#pragma once

#include <optional>
#include <string>

namespace curtain {

// The running executable's full path as the kernel knows it, or nothing (with a line on stderr).
std::optional<std::string> ownExecutablePath();

// Starts the program at gamePath as a detached process that inherits the environment, the working
// directory and the standard streams. Returns false, after one line on stderr, when it cannot start.
bool startGame(const std::string& gamePath);

}  // namespace curtain
