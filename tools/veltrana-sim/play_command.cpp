// The "play" command: reads its options, plays the level and prints the run as one JSON object.
#include "play_command.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "play_json.h"
#include "sim_args.h"
#include "play_bot.h"
#include "replay_run.h"

namespace veltrana::sim {

namespace {

// Everything here goes to stderr, so stdout carries nothing but the report. The 1500 and 300000 in
// the text repeat the default of playOptions::paceMs and kOvertimeMs by hand; change them
// together.
void printUsage() {
    std::cerr << "usage: veltrana-sim play --station S --level L [--data DIR] [--seed N] [--user DIR] [--pace MS] "
                 "[--max-ms MS] [--cleared-at] [--charges W=N[,W=N...]] [--use-powerups] [--record FILE]\n"
                 "       [--input mouse|keys|pad]\n"
                 "  S 0..19, L 0..5; --pace: game time the bot waits on an idle board (1500);\n"
                 "  --max-ms: game time before the run stops (the level's time + 300000);\n"
                 "  --user: the user folder to play in (kept; its current player plays, or a new one)\n"
                 "  --cleared-at: also list each tile to wear down as [column, row, game ms when cleared or -1]\n"
                 "  --charges: unlock power-ups W (1..7) and give them N charges before the level\n"
                 "  --use-powerups: when no move hits a tile not yet cleared, fire a power-up the player holds\n"
                 "  --record: write the run to FILE as a replay (\"veltrana-sim replay FILE\" plays it back)\n"
                 "  --input: play with the mouse (the default), or only with key or gamepad events\n";
}

// Deriving from playOptions lets the parsed options go straight to playLevel. The path stays with
// the command, which writes the file itself once the run is over.
struct playCommandOptions : playOptions {
    std::string recordPath;
};

// On false the options may be half filled, so the caller must drop them.
bool parseOptions(const std::vector<std::string>& args, playCommandOptions& options) {
    argReader in(args);
    levelChoice choice;
    while (in.next()) {
        const std::string& arg = in.arg();
        int64_t n = 0;
        bool ok = true;
        // The return value says whether the argument was one of the shared level options, and `ok`
        // whether its value could be used. Both are needed, or a bad value would be reported as an
        // unknown argument.
        if (in.levelOption(choice, options.engine, ok)) {
            if (!ok) return false;
        } else if (arg == "--pace") {
            // The upper bound, one hour, keeps the cast to int32_t below from losing anything.
            if (!in.number(0, 3600000, n)) return false;
            options.paceMs = static_cast<int32_t>(n);
        } else if (arg == "--max-ms") {
            // Setting the optional even to 0 counts as a limit; only leaving the option out gives
            // the default one.
            if (!in.number(0, INT32_MAX, n)) return false;
            options.maxMs = n;
        } else if (arg == "--charges") {
            std::string text;
            if (!in.text(text) || !parseCharges(text, options.charges)) {
                std::cerr << "veltrana-sim: --charges needs W=N[,W=N...] with W 1..7 and N 0..99\n";
                return false;
            }
        } else if (arg == "--record") {
            // An empty path is refused because runPlayCommand reads an empty recordPath as "no
            // recording" and would play without writing a replay.
            if (!in.text(options.recordPath) || options.recordPath.empty()) {
                std::cerr << "veltrana-sim: --record needs a file\n";
                return false;
            }
        } else if (arg == "--input") {
            if (!readInputKind(in, options.input)) return false;
        } else if (arg == "--use-powerups") {
            options.usePowerups = true;
        } else if (arg == "--cleared-at") {
            options.recordClears = true;
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    // Station 0 and level 0 are valid, so a missing option can't be told from the number alone;
    // the have flags decide.
    options.station = choice.station;
    options.level = choice.level;
    if (!choice.haveStation || !choice.haveLevel) std::cerr << "veltrana-sim: play needs --station and --level\n";
    return choice.haveStation && choice.haveLevel;
}

}  // namespace

// Returns 2 for bad options and 1 when the run could not be made, the replay could not be written
// or the board got stuck. A run that stops at its time limit without a result dialog still returns
// 0.
int runPlayCommand(const std::vector<std::string>& args) {
    playCommandOptions options;
    if (!parseOptions(args, options)) {
        printUsage();
        return 2;
    }
    // Declared outside the block below because options.record points to it during playLevel and
    // writeReplayFile reads it afterwards.
    PG50::TReplay replay;
    if (!options.recordPath.empty()) {
        options.record = &replay;
        // A replay starts the level's random stream again, so it needs to know where it began.
        if (!options.engine.seed) options.engine.seed = (uint64_t{std::random_device()()} << 32) | std::random_device()();
    }
    const playResult run = playLevel(options);
    if (!run.ran) {
        std::cerr << "veltrana-sim: " << run.error << "\n";
        for (const std::string& line : run.log) std::cerr << line << "\n";
        return 1;
    }
    // Printed before the two checks that follow, so an exit code of 1 can still come with a full
    // report on stdout. A stuck run's replay is saved too.
    std::fputs(playJson(run, options.recordClears).c_str(), stdout);
    if (!options.recordPath.empty() && !writeReplayFile(options.recordPath, replay)) {
        std::cerr << "veltrana-sim: cannot write the replay to " << options.recordPath << "\n";
        return 1;
    }
    // The result doesn't say which of the two limits was hit, so the message names both: 10 s and
    // 60 s.
    if (run.stuck) {
        std::cerr << "veltrana-sim: the board stayed busy for " << kStuckMs / 1000 << " s of game time (a power-up's run: "
                  << kPowerupStuckMs / 1000 << " s)\n";
        return 1;
    }
    return 0;
}

}  // namespace veltrana::sim
