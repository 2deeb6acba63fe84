// veltrana-sim: runs the game's rules headless from the command line, one command per run.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "campaign_command.h"
#include "fire_command.h"
#include "level_command.h"
#include "moves_command.h"
#include "play_command.h"
#include "replay_command.h"
#include "sigterm_command.h"
#include "soak_command.h"

namespace {

// Looks up the first argument in a fixed table and hands the remaining ones to the matching
// function, whose result becomes the exit code. The usage list is printed from the same table, so
// a new row is both runnable and listed. A missing or unknown command returns 2.
struct command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
};

constexpr command kCommands[] = {
    {"level", veltrana::sim::runLevelCommand},
    {"play", veltrana::sim::runPlayCommand},
    {"moves", veltrana::sim::runMovesCommand},
    {"fire", veltrana::sim::runFireCommand},
    {"campaign", veltrana::sim::runCampaignCommand},
    {"soak", veltrana::sim::runSoakCommand},
    {"replay", veltrana::sim::runReplayCommand},
    {"sigterm", veltrana::sim::runSigtermCommand},
};

void printCommands() {
    std::cerr << "usage: veltrana-sim COMMAND ...\ncommands:";
    for (const command& c : kCommands) std::cerr << ' ' << c.name;
    std::cerr << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printCommands();
        return 2;
    }
    // Skips the program and command names; the argc check above keeps this range valid, and it is
    // empty when the command stands alone.
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(args);
    std::cerr << "veltrana-sim: unknown command '" << argv[1] << "'\n";
    printCommands();
    return 2;
}
