// simEngine: the engine booted headless for one command: the headless backend, the data tree, a fresh
// temporary user folder (or the one the command was given) with a player profile, and the game's log written
// to its own file so that a command can hand back exactly the lines the game logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrana::sim {

struct engineOptions {
    std::string dataDir;            // empty: the data tree next to the program (or VELTRANA_DATA)
    std::optional<uint64_t> seed;   // none: the engine's own choice
    // Empty: a fresh temporary folder, removed at the end. Otherwise this folder is used and kept, under the
    // game's lock (refused while a game runs on it); a new player profile is made only when it holds none.
    std::string userDir;
};

class simEngine {
public:
    explicit simEngine(const engineOptions& options);
    ~simEngine();
    simEngine(const simEngine&) = delete;
    simEngine& operator=(const simEngine&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Log lines are collected from here on.
    void startLogCapture();
    // Every line the game has logged since startLogCapture, in order, without the time stamps.
    std::vector<std::string> capturedLog() const;

private:
    std::string logPath() const;

    bool ok_ = false;
    std::string error_;
    std::string userDir_;
    bool ownsUserDir_ = false;
    bool locksUserDir_ = false;   // holds the game's lock on a folder it was given
    uint64_t logOffset_ = 0;
};

}  // namespace veltrana::sim
