// The "sigterm" command: levels played by the headless bot in a process of their own, ended by SIGTERM at a
// moment drawn at random, and resumed by the next start: the resumed board must be the board the level had.
#include "sigterm_command.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "base/engine.h"
#include "play/game.h"
#include "board_json.h"
#include "json_writer.h"
#include "play_bot.h"
#include "progress/records.h"
#include "sim_args.h"

namespace fs = std::filesystem;

namespace veltrana::sim {

namespace {

struct sigtermOptions {
    int64_t runs = 20;
    uint64_t seed = 1;
    std::string dataDir;
    int64_t maxDelayMs = 5000;   // the signal comes within this much wall time of the level's start
};

// How a child ends: it played until the signal and left its board; the level ended before the signal came;
// it could not run.
constexpr int kStopped = 0, kEndedFirst = 3, kFailed = 1;
constexpr const char* kBoardBefore = "board-at-signal.json";
constexpr const char* kBoardAfter = "board-resumed.json";
constexpr int32_t kPaceMs = 400;
constexpr int32_t kFrameWallUs = 400;

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first start: the level opened and played at a quick pace until SIGTERM ends the game; the board as it
// stood then is written beside the store, which the game's close has just written.
int playUntilSignal(const fs::path& user, const std::string& dataDir, uint64_t seed, int station, int level,
                    int readyFd) {
    engineOptions engine;
    engine.dataDir = dataDir;
    engine.userDir = user.string();
    engine.seed = seed;
    std::string board;
    {
        levelSession session(engine, station, level);
        if (!session.error().empty() || !session.open()) {
            std::cerr << "sigterm: " << session.error() << "\n";
            return kFailed;
        }
        session.recordDraws(false);
        PG50::TEngine::CatchStopSignals();
        const char ready = 'r';
        if (::write(readyFd, &ready, 1) != 1) return kFailed;
        ::close(readyFd);
        playOptions options;
        options.paceMs = kPaceMs;
        // A person's level lasts minutes: frames a little slower than the machine can run them spread the
        // signal's moments over the whole level rather than its first instant.
        options.frameWallUs = kFrameWallUs;
        options.maxMs = INT64_MAX / 2;
        const playResult result = session.bot().playOpenLevel(*session.game(), options);
        if (result.completed || !PG50::TEngine::GetInstance() || !PG50::TEngine::GetInstance()->IsQuitting())
            return kEndedFirst;
        board = boardJson();
    }   // the session's end is the game's close: the level is stored here
    writeText(user / kBoardBefore, board);
    return kStopped;
}

// The next start: the map's Play resumes the level; its board is written beside the store.
int resume(const fs::path& user, const std::string& dataDir, uint64_t seed) {
    engineOptions engine;
    engine.dataDir = dataDir;
    engine.userDir = user.string();
    engine.seed = seed + 1;
    levelSession session(engine);
    if (!session.error().empty() || !session.open()) {
        std::cerr << "sigterm: " << session.error() << "\n";
        return kFailed;
    }
    bool resumed = false;
    for (const std::string& line : session.log()) resumed = resumed || line == "Game::startup: resuming level";
    if (!resumed) {
        std::cerr << "sigterm: the next start did not resume the level\n";
        return kFailed;
    }
    writeText(user / kBoardAfter, boardJson());
    return kStopped;
}

int waitFor(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) < 0) return kFailed;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool parseOptions(const std::vector<std::string>& args, sigtermOptions& options) {
    argReader reader(args);
    while (reader.next()) {
        const std::string& arg = reader.arg();
        uint64_t n = 0;
        if (arg == "--runs" && reader.number(uint64_t{1}, uint64_t{100000}, n)) {
            options.runs = static_cast<int64_t>(n);
        } else if (arg == "--seed" && reader.number(uint64_t{0}, UINT64_MAX, n)) {
            options.seed = n;
        } else if (arg == "--max-delay" && reader.number(uint64_t{10}, uint64_t{600000}, n)) {
            options.maxDelayMs = static_cast<int64_t>(n);
        } else if (arg == "--data" && reader.text(options.dataDir)) {
        } else {
            std::cerr << "usage: veltrana-sim sigterm [--runs N] [--seed S] [--max-delay MS] [--data DIR]\n"
                         "  plays N levels (20) drawn from seed S (1), each ended by SIGTERM within MS (5000) of\n"
                         "  wall time, and checks that the next start resumes each with the board it had\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int runSigtermCommand(const std::vector<std::string>& args) {
    sigtermOptions options;
    if (!parseOptions(args, options)) return 2;
    std::mt19937_64 draw(options.seed);
    int64_t resumed = 0, endedFirst = 0;
    std::vector<std::string> failures;
    for (int64_t run = 0; run < options.runs; ++run) {
        const uint64_t seed = draw();
        const int station = static_cast<int>(draw() % kStationCount);
        const int level = static_cast<int>(draw() % kLevelsPerStation);
        const int64_t delayMs = static_cast<int64_t>(draw() % static_cast<uint64_t>(options.maxDelayMs));
        std::string pattern = (fs::temp_directory_path() / "veltrana-sigterm-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return 1;
        const fs::path user = pattern;
        const std::string what = "run " + std::to_string(run) + " (seed " + std::to_string(seed) + ", level " +
                                 std::to_string(globalLevelIndex(station, level)) + ", SIGTERM after " +
                                 std::to_string(delayMs) + " ms)";

        int ready[2];
        if (::pipe(ready) != 0) return 1;
        std::cout.flush();
        std::cerr.flush();
        const pid_t player = ::fork();
        if (player == 0) {
            ::close(ready[0]);
            std::_Exit(playUntilSignal(user, options.dataDir, seed, station, level, ready[1]));
        }
        ::close(ready[1]);
        char answer = 0;
        const bool started = ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
        if (started) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ::kill(player, SIGTERM);
        }
        const int played = waitFor(player);
        std::string failure;
        if (played == kEndedFirst) {
            endedFirst += 1;
        } else if (played != kStopped) {
            failure = "the first start ended with status " + std::to_string(played);
        } else {
            const pid_t next = ::fork();
            if (next == 0) std::_Exit(resume(user, options.dataDir, seed));
            const int status = waitFor(next);
            if (status != kStopped) {
                failure = "the next start ended with status " + std::to_string(status);
            } else if (readText(user / kBoardBefore) != readText(user / kBoardAfter)) {
                failure = "the resumed board differs from the board at the signal";
            } else {
                resumed += 1;
            }
        }
        std::cerr << "sigterm: " << what << ": "
                  << (failure.empty() ? (played == kEndedFirst ? "the level ended first" : "resumed as it was")
                                      : failure)
                  << "\n";
        if (!failure.empty()) {
            failures.push_back(what + ": " + failure + " (the folder is kept: " + user.string() + ")");
        } else {
            std::error_code ec;
            fs::remove_all(user, ec);
        }
    }
    jsonWriter out;
    out.field("runs", options.runs);
    out.field("resumed", resumed);
    out.field("endedBeforeTheSignal", endedFirst);
    out.field("failures", failures);
    std::cout << out.finish();
    return failures.empty() && resumed > 0 ? 0 : 1;
}

}  // namespace veltrana::sim
