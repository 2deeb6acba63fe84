// The "moves" command: reads the items file and the swaps, opens the level as "play" does, lays the items
// over the filled board before the first frame, and plays each swap with two clicks, reporting what it did.
#include "moves_command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "base/debug.h"
#include "board/board.h"
#include "play/game.h"
#include "board_json.h"
#include "json_writer.h"
#include "play_bot.h"
#include "progress/records.h"
#include "sim_args.h"
#include "shell/log.h"
#include "ui/modalwindow.h"

using PG50::str;

namespace veltrana::sim {

namespace {

// Longer than any swap with its cascades takes: a board still busy then is stuck.
constexpr int64_t kBusyLimitMs = 60000;

struct cellSwap {
    boardPos first, second;
};

struct movesOptions {
    int station = 0;
    int level = 0;
    std::string itemsFile;
    engineOptions engine;
    std::vector<cellSwap> swaps;
};

// The items file as read: one item type a cell, 0 for "keep the fill's item".
using itemsTable = std::vector<std::string>;

void printUsage() {
    std::cerr << "usage: veltrana-sim moves --station S --level L --items FILE [--data DIR] [--seed N] [--user DIR]\n"
                 "                          [--swap C1,R1:C2,R2 ...]\n"
                 "  S 0..19, L 0..5; FILE: 12 lines (rows 0..11) of 22 digits (columns 0..21), one item type a cell,\n"
                 "  0 keeps the item the level's fill put there; each --swap clicks cell C1,R1, then its neighbour C2,R2.\n"
                 "  Prints the board after the items were laid, and for each swap its runs in the order they were\n"
                 "  scored, the board once idle, what the swap earned, the run's statistics so far and the tile hits\n"
                 "  left. Exit 2: a malformed FILE or --swap; 1: the board stayed busy for 60 s of game time.\n";
}

// False with the one line that says what is wrong with the swap.
bool parseSwap(const std::string& text, cellSwap& swap, std::string& problem) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || !parseCell(text.substr(0, colon), swap.first) ||
        !parseCell(text.substr(colon + 1), swap.second)) {
        problem = "--swap '" + text + "': two cells C1,R1:C2,R2 on the board (columns 0..21, rows 0..11) expected";
        return false;
    }
    if (std::abs(swap.first.col - swap.second.col) + std::abs(swap.first.row - swap.second.row) != 1) {
        problem = "--swap '" + text + "': the two cells are not neighbours";
        return false;
    }
    return true;
}

bool parseOptions(const std::vector<std::string>& args, movesOptions& options) {
    argReader in(args);
    levelChoice choice;
    while (in.next()) {
        bool ok = true;
        if (in.levelOption(choice, options.engine, ok)) {
            if (!ok) return false;
            continue;
        }
        const std::string arg = in.arg();
        std::string value;
        if (arg == "--swap" && in.text(value)) {
            cellSwap swap;
            std::string problem;
            if (!parseSwap(value, swap, problem)) {
                std::cerr << "veltrana-sim: " << problem << "\n";
                return false;
            }
            options.swaps.push_back(swap);
        } else if (arg == "--items" && in.text(options.itemsFile)) {
        } else {
            std::cerr << "veltrana-sim: unknown argument '" << arg << "'\n";
            printUsage();
            return false;
        }
    }
    options.station = choice.station;
    options.level = choice.level;
    if (!choice.haveStation || !choice.haveLevel || options.itemsFile.empty()) {
        std::cerr << "veltrana-sim: moves needs --station, --level and --items\n";
        printUsage();
        return false;
    }
    return true;
}

std::string where(const std::string& file, int row) {
    return file + " line " + std::to_string(row + 1) + " (row " + std::to_string(row) + ")";
}

// Twelve lines of twenty-two digits (a line break of either kind, and one at the end, are fine).
bool readItemsFile(const std::string& file, itemsTable& rows, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot read the items file " + file;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rows.clear();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(line);
        at = end + 1;
    }
    if (static_cast<int>(rows.size()) != kBoardRows) {
        problem = file + ": " + std::to_string(rows.size()) + " lines, " + std::to_string(kBoardRows) +
                  " expected (rows 0.." + std::to_string(kBoardRows - 1) + ")";
        return false;
    }
    for (int row = 0; row < kBoardRows; ++row) {
        const std::string& line = rows[row];
        if (static_cast<int>(line.size()) != kBoardCols) {
            problem = where(file, row) + ": " + std::to_string(line.size()) + " characters, " +
                      std::to_string(kBoardCols) + " digits expected (columns 0.." + std::to_string(kBoardCols - 1) + ")";
            return false;
        }
        for (int col = 0; col < kBoardCols; ++col) {
            if (line[col] < '0' || line[col] > '9') {
                problem = where(file, row) + ", column " + std::to_string(col) + ": '" + line.substr(col, 1) +
                          "' is not a digit";
                return false;
            }
        }
    }
    return true;
}

// Every digit names one of the level's item types; the bonus item is the extra item controller's alone.
bool checkItemTypes(const itemsTable& rows, const TGame& game, const std::string& file, std::string& problem) {
    const int types = static_cast<int>(game.itemStyleList().size());
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const int type = rows[row][col] - '0';
            if (type == 0 || (type < IT_EXTRA && game.hasItemStyle(type))) continue;
            problem = where(file, row) + ", column " + std::to_string(col) + ": item " + std::to_string(type) +
                      " is not an item type of this level (1.." + std::to_string(std::min(types, IT_EXTRA - 1)) + ")";
            return false;
        }
    }
    return true;
}

// The items over the filled board, each as the fill would have put it there (locked on a lock tile).
void layItems(TGame& game, const itemsTable& rows, const std::string& file) {
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const int type = rows[row][col] - '0';
            if (type == 0) continue;
            boardCell& cell = board[col][row];
            if (isNoTile(cell.tile.type.raw())) {
                writeLog(str::getFormatted("!E! veltrana-sim moves: %s, column %d: item %d where there is no tile; "
                                           "ignored",
                                           where(file, row).c_str(), col, type),
                         LOG_ERROR);
                continue;
            }
            cell.item.type = game.itemStyleList()[static_cast<size_t>(type - 1)].type;
            cell.item.flag = isLockTile(cell.tile.type.raw()) ? IF_LOCKED : IF_IDLE;
            cell.item.sprite = game.newItemSprite(type, cell.pos);
        }
    }
    // The hint and the no-more-moves check look at the board as it now is.
    game.findPossibleMoves();
}

const char* resourceName(int itemType) {
    switch (itemType) {
        case IT_FOOD: return "food";
        case IT_MONEY: return "money";
        case IT_STONE: return "stone";
        case IT_WOOD: return "wood";
        default: return nullptr;
    }
}

int32_t resourceOf(const resourceSet& set, int itemType) {
    switch (itemType) {
        case IT_FOOD: return set.food;
        case IT_MONEY: return set.money;
        case IT_STONE: return set.stone;
        case IT_WOOD: return set.wood;
        default: return 0;
    }
}

std::string runJson(const removedRun& run) {
    std::vector<std::vector<int64_t>> cells;
    for (int col = run.from.col; col <= run.to.col; ++col)
        for (int row = run.from.row; row <= run.to.row; ++row) cells.push_back({col, row});
    jsonWriter json;
    json.field("cells", cells);
    json.field("item", run.itemType);
    json.field("points", int64_t(run.after.points) - run.before.points);
    const char* resource = resourceName(run.itemType);
    json.json("resource", resource ? jsonWriter::quote(resource) : "null");
    json.field("amount", int64_t(resourceOf(run.after, run.itemType)) - resourceOf(run.before, run.itemType));
    return json.nested();
}

std::string listJson(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
    return out + "]";
}

std::vector<std::pair<std::string, int64_t>> earningsMembers(const resourceSet& before, const resourceSet& after) {
    return {{"points", int64_t(after.points) - before.points}, {"food", int64_t(after.food) - before.food},
            {"money", int64_t(after.money) - before.money},    {"stone", int64_t(after.stone) - before.stone},
            {"wood", int64_t(after.wood) - before.wood}};
}

std::vector<std::pair<std::string, int64_t>> statsMembers(const levelStats& stats) {
    return {{"allItems", stats.allItems},         {"itemsMatch3", stats.itemsMatch3},
            {"itemsMatch4", stats.itemsMatch4},   {"itemsMatch5p", stats.itemsMatch5p},
            {"levelTries", stats.levelTries},     {"timeMs", stats.timeMs}};
}

enum class settled { kIdle, kComplete, kStuck };

// Frames until the board is idle with nothing queued and no dialog open (dialogs are closed as a player
// closes them, the level's result dialog excepted: the level is over then).
settled settle(levelSession& session, TGame& game) {
    for (int64_t ms = 0; ms < kBusyLimitMs; ms += TGame::kStepMs) {
        session.frame();
        if (session.inputPending()) continue;
        if (PG50::TModalWindow* top = session.dialog()) {
            if (top->GetName() == TGame::kGameOverName) return settled::kComplete;
            session.pressDialog();
            continue;
        }
        // The start dialogs come the step after the board has faded in: until then it is not idle yet.
        if (!game.isBoardBusy() && !game.levelRun().firstFrame) return settled::kIdle;
    }
    return settled::kStuck;
}

// The engine's own debug lines are held back while the run decides: a refused items file is then told in one
// line of its own; any other run hands them on to standard error at its end.
std::vector<std::string>& heldDebugLines() {
    static std::vector<std::string> lines;
    return lines;
}
void holdDebugLine(const PG50::str& text) { heldDebugLines().push_back(text.std_str()); }

class debugHold {
public:
    debugHold() { PG50::pfSetDebugSink(&holdDebugLine); }
    ~debugHold() {
        PG50::pfSetDebugSink(nullptr);
        if (!dropped_) {
            for (const std::string& line : heldDebugLines()) PG50::pfWriteDbg(line);
        }
        heldDebugLines().clear();
    }
    void drop() { dropped_ = true; }

private:
    bool dropped_ = false;
};

}  // namespace

int runMovesCommand(const std::vector<std::string>& args) {
    movesOptions options;
    if (!parseOptions(args, options)) return 2;
    itemsTable items;
    std::string problem;
    if (!readItemsFile(options.itemsFile, items, problem)) {
        std::cerr << "veltrana-sim: " << problem << "\n";
        return 2;
    }

    debugHold held;
    levelSession session(options.engine, options.station, options.level);
    TGame* game = session.open() ? session.game() : nullptr;
    if (!game) {
        std::cerr << "veltrana-sim: " << session.error() << "\n";
        for (const std::string& line : session.log()) std::cerr << line << "\n";
        return 1;
    }
    // The level is open but no frame has run: nothing is played yet.
    if (!checkItemTypes(items, *game, options.itemsFile, problem)) {
        held.drop();
        std::cerr << "veltrana-sim: " << problem << "\n";
        return 2;
    }
    layItems(*game, items, options.itemsFile);
    const std::string start = boardJson();

    std::vector<removedRun> runs;
    const removedRunWatch watch([&runs](const removedRun& run) { runs.push_back(run); });
    settled state = settle(session, *game);
    std::vector<std::string> steps;
    for (const cellSwap& swap : options.swaps) {
        if (state != settled::kIdle) break;
        runs.clear();
        const resourceSet before = game->levelRun().earnings;
        session.click(board[swap.first.col][swap.first.row].pos);
        session.click(board[swap.second.col][swap.second.row].pos);
        state = settle(session, *game);
        // A click the board refused can leave a cell selected, which the next swap's first click would pair with.
        if (state == settled::kIdle && canMoveItem(game->selection().selectedCell.col, game->selection().selectedCell.row)) {
            session.click(board[game->selection().selectedCell.col][game->selection().selectedCell.row].pos);
            state = settle(session, *game);
        }

        jsonWriter step;
        step.field("swap", std::vector<std::vector<int64_t>>{{swap.first.col, swap.first.row},
                                                             {swap.second.col, swap.second.row}});
        step.flag("accepted", !runs.empty());
        std::vector<std::string> runTexts;
        for (const removedRun& run : runs) runTexts.push_back(runJson(run));
        step.json("runs", listJson(runTexts));
        step.json("after", boardJson());
        step.object("earnings", earningsMembers(before, game->levelRun().earnings));
        step.object("stats", statsMembers(game->levelRun().stats));
        step.field("remainingTiles", game->levelRun().remainingTiles);
        steps.push_back(step.nested());
    }

    const std::vector<std::string> log = session.problemLog();
    jsonWriter json;
    json.json("start", start);
    json.json("steps", listJson(steps));
    json.flag("completed", state == settled::kComplete);
    json.field("log", log);
    std::fputs(json.finish().c_str(), stdout);
    if (state == settled::kStuck) {
        std::cerr << "veltrana-sim: the board stayed busy for " << kBusyLimitMs / 1000 << " s of game time\n";
        return 1;
    }
    return 0;
}

}  // namespace veltrana::sim
