// The "replay" command: reads the file, plays it and prints the run as "play" prints it.
#include "replay_command.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/replay.h"
#include "play_json.h"
#include "replay_run.h"

namespace veltrana::sim {

namespace {

// Turns a replay file named on the command line into a printed run and an exit code. The arguments
// give one file and an optional data folder, the file's text is read into memory, and replayText
// does the checking and playing. Anything that stops the level from being played ends in
// kReplayUnusable with a message on stderr. A played run is printed even when it went another way.
void printUsage() {
    std::cerr << "usage: veltrana-sim replay FILE [--data DIR]\n"
                 "  plays a recorded level (\"veltrana-sim play --record FILE\") again and prints its run;\n"
                 "  exits 0 when it ends as recorded, 3 when the board went another way, 2 for a file it cannot use\n";
}

// The file's text, read no further than a replay can be long; false when it cannot be read.
bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // One byte over the limit, so that an overlong file still shows as too long instead of being
    // cut to a permitted size.
    text.resize(PG50::TReplay::kMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // A file shorter than the buffer sets eof and fail, which is the normal case here; only bad()
    // means the read itself broke.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace

int runReplayCommand(const std::vector<std::string>& args) {
    std::string path, dataDir;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--data" as the last argument has no value and falls through to the unknown-argument
        // branch, as does a second file name.
        if (args[i] == "--data" && i + 1 < args.size()) {
            dataDir = args[++i];
        } else if (path.empty() && !args[i].empty() && args[i][0] != '-') {
            path = args[i];
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << args[i] << "'\n";
            printUsage();
            return kReplayUnusable;
        }
    }
    if (path.empty()) {
        printUsage();
        return kReplayUnusable;
    }
    std::string text, error;
    if (!readFile(path, text, error)) {
        std::cerr << "veltrana-sim: " << error << "\n";
        return kReplayUnusable;
    }
    const replayOutcome outcome = replayText(text, dataDir);
    if (!outcome.played) {
        std::cerr << "veltrana-sim: " << path << ": " << outcome.message << "\n";
        return kReplayUnusable;
    }
    std::fputs(playJson(outcome.run, false).c_str(), stdout);
    // The reason goes to stderr, so stdout carries nothing but the JSON.
    if (outcome.code != kReplaySame) std::cerr << "veltrana-sim: " << path << ": " << outcome.message << "\n";
    return outcome.code;
}

}  // namespace veltrana::sim
