// Finding the launcher's own file and starting the game beside it.
#include "game_start.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

bool startGame(const std::string& gamePath) {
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

  if (result != 0) {
    std::fprintf(stderr, "Curtain: cannot start the game \"%s\": %s\n", gamePath.c_str(), std::strerror(result));
    return false;
  }
  return true;
}

}  // namespace curtain
