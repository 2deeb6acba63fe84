// Finding the launcher's own file and starting the game beside it.
#include "game_start.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace curtain {

std::optional<std::string> ownExecutablePath() {
  // readlink gives no length up front; a path that fills the buffer may have been cut, so grow it.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      std::fprintf(stderr, "Curtain: cannot read the launcher's own path: %s\n", std::strerror(errno));
      return std::nullopt;
    }
    if (static_cast<size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// The child's end within the watch, in words; empty while it runs or when it ended well.
std::string watchStart(pid_t child, int watchMs) {
  constexpr int kStepMs = 50;
  for (int waited = 0; waited < watchMs; waited += kStepMs) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
      if (WIFEXITED(status)) return "it stopped at once with exit status " + std::to_string(WEXITSTATUS(status));
      return std::string("it stopped at once, ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
             strsignal(WTERMSIG(status)) + ")";
    }
    if (ended < 0) return std::string();   // not ours to wait for: nothing more can be said
    usleep(kStepMs * 1000);
  }
  return std::string();
}

}  // namespace

gameStart startGame(const std::string& gamePath, int watchMs) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attributes);

  // Only the standard streams go to the game: the toolkit's display and browser sockets stay ours.
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

  // The game starts with every signal at its default and none blocked, whatever the toolkit changed.
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string program = gamePath;
  char* arguments[] = {program.data(), nullptr};
  pid_t child = 0;
  const int result = posix_spawn(&child, program.c_str(), &files, &attributes, arguments, environ);

  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);

  gameStart outcome;
  if (result != 0) {
    std::fprintf(stderr, "Curtain: cannot start the game \"%s\": %s\n", gamePath.c_str(), std::strerror(result));
    outcome.reason = "The game cannot be run from " + gamePath + ": " + std::strerror(result) + ".";
    return outcome;
  }
  const std::string ended = watchStart(child, watchMs);
  if (!ended.empty()) {
    std::fprintf(stderr, "Curtain: the game \"%s\" did not start: %s\n", gamePath.c_str(), ended.c_str());
    outcome.reason = "The game " + gamePath + " was started, but " + ended +
                     ". Start it from a terminal to see what it says.";
    return outcome;
  }
  outcome.started = true;
  return outcome;
}

}  // namespace curtain
