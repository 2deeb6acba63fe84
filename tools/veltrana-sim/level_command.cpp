// The "level" command: boots the engine, starts the level NAME from a fresh player's state, fills the
// board unless asked not to, and prints the board and everything the load logged.
#include "level_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "board/board.h"
#include "play/game.h"
#include "board_json.h"
#include "json_writer.h"
#include "sim_engine.h"

namespace veltrana::sim {

namespace {

// Reads the command line into one set of options, starts the engine with them, then builds a play
// window object that never runs a frame. The board is shared global state: the reset, the load and
// the fill all write to it, and the row tables are read from it afterwards, so that order matters.
// Exit codes are 2 for bad arguments and 1 when the engine or the level fails to load.
struct levelOptions {
    std::string name;
    engineOptions engine;
    bool fill = true;
};

void printUsage() {
    std::cerr << "usage: veltrana-sim level NAME [--data DIR] [--seed N] [--no-fill]\n";
}

// strtoull takes a leading minus and wraps the number, so "-1" would become the largest seed; it
// is refused first. The end check makes the digits reach the end of the text: "12x" stops at the x
// and fails.
bool parseSeed(const std::string& text, uint64_t& seed) {
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    seed = std::strtoull(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// An option that lacks its value, such as a final --seed, matches no branch above the last and is
// reported as unknown; so is a second level name.
bool parseOptions(const std::vector<std::string>& args, levelOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--data" && i + 1 < args.size()) {
            options.engine.dataDir = args[++i];
        } else if (arg == "--seed" && i + 1 < args.size()) {
            uint64_t seed = 0;
            if (!parseSeed(args[++i], seed)) {
                std::cerr << "veltrana-sim: --seed needs a whole number, not '" << args[i] << "'\n";
                return false;
            }
            options.engine.seed = seed;
        } else if (arg == "--no-fill") {
            options.fill = false;
        } else if (!arg.empty() && arg[0] != '-' && options.name.empty()) {
            options.name = arg;
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            return false;
        }
    }
    return !options.name.empty();
}

}  // namespace

int runLevelCommand(const std::vector<std::string>& args) {
    levelOptions options;
    if (!parseOptions(args, options)) {
        printUsage();
        return 2;
    }
    simEngine engine(options.engine);
    if (!engine.ok()) {
        std::cerr << "veltrana-sim: " << engine.error() << "\n";
        return 1;
    }

    auto game = std::make_unique<TGame>();
    engine.startLogCapture();
    // A fresh level start: every cell reset and placed, then the level file, then the random items.
    resetBoard(game->animations().boardOffsetX, game->animations().boardOffsetY);
    // A failed load skips the fill but still prints the JSON, so its log can be read; only the
    // exit code tells the two apart.
    const bool loaded = game->loadLevel(options.name.c_str());
    if (loaded && options.fill) game->fillBoard();
    const std::vector<std::string> log = engine.capturedLog();

    std::vector<int> styles;
    for (const itemStyle& style : game->itemStyleList()) styles.push_back(style.type.raw());

    jsonWriter json;
    json.field("remainingTime", game->levelRun().remainingTime);
    json.field("remainingTiles", game->levelRun().remainingTiles);
    const levelRunState& run = game->levelRun();
    json.field("resourceLevels", std::vector<int>{run.foodLevel, run.moneyLevel, run.stoneLevel, run.woodlevel});
    json.field("itemStyles", styles);
    json.field("tiles", tileRows());
    json.field("items", itemRows());
    json.field("flags", flagRows());
    // One character a cell: a border piece of value 0 prints as 'a', of value 2 as 'c'; everything
    // else is a dot.
    json.field("borders", tableRows([](const boardCell& cell, int col, int row) {
                   if (cell.tile.type.get() != TT_BORDER) return '.';
                   const BorderPiece piece = borderPieceAt(col, row);
                   return piece == BP_NONE ? '.' : static_cast<char>('a' + piece);
               }));
    json.field("log", log);
    std::fputs(json.finish().c_str(), stdout);

    // The game goes while the engine still lives; the global board outlasts it and is reset on its
    // own.
    game.reset();
    resetBoard();
    return loaded ? 0 : 1;
}

}  // namespace veltrana::sim
