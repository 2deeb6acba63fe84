// The headless player: the level opened by a levelSession and played by posting mouse events, one frame of
// 16 ms at a time.
#include "play_bot.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>

#include "base/engine.h"
#include "base/event.h"
#include "board/board.h"
#include "board/board_rules.h"
#include "board/game.h"
#include "level_session.h"
#include "ui/modalwindow.h"

namespace veltrana::sim {

namespace {

// The tiles not yet cleared that the runs of the swap a <-> b would hit.
int tilesHitBySwap(boardPos a, boardPos b) {
    int types[kBoardCols][kBoardRows];
    bool joins[kBoardCols][kBoardRows];
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const itemData& item = board[col][row].item;
            types[col][row] = item.type.raw();
            joins[col][row] = flagJoinsRuns(item.flag.raw());
        }
    }
    std::swap(types[a.col][a.row], types[b.col][b.row]);
    joins[a.col][a.row] = joins[b.col][b.row] = true;
    std::set<std::pair<int, int>> hit;
    for (boardPos p : {a, b}) {
        const int type = types[p.col][p.row];
        if (type == IT_NONE) continue;
        const runReach reach =
            scanRunAround(p.col, p.row, [&](int col, int row) { return types[col][row] == type && joins[col][row]; });
        if (reach.horizontalRun())
            for (int col = p.col - reach.left; col <= p.col + reach.right; ++col) hit.insert({col, p.row});
        if (reach.verticalRun())
            for (int row = p.row - reach.up; row <= p.row + reach.down; ++row) hit.insert({p.col, row});
    }
    int count = 0;
    for (const auto& [col, row] : hit)
        if (tileNeedsHits(board[col][row].tile.type.raw())) ++count;
    return count;
}

// Every tile of the board that still needs hits.
std::vector<tileClear> tilesToClear() {
    std::vector<tileClear> tiles;
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row)
        for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col)
            if (tileNeedsHits(board[col][row].tile.type.raw())) tiles.push_back(tileClear{boardPos{col, row}});
    return tiles;
}

void noteClears(std::vector<tileClear>& tiles, int64_t nowMs) {
    for (tileClear& tile : tiles)
        if (tile.atMs < 0 && !tileNeedsHits(board[tile.cell.col][tile.cell.row].tile.type.raw())) tile.atMs = nowMs;
}

bool isProblemLine(const std::string& line) { return line.rfind("!E!", 0) == 0 || line.rfind("!W!", 0) == 0; }

}  // namespace

std::vector<botMove> possibleMoves(const TGame& game) {
    std::vector<botMove> moves;
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
        for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
            if (!TGame::takesPartInMoves(col, row)) continue;
            const int type = board[col][row].item.type.raw();
            for (const boardPos next : {boardPos{col + 1, row}, boardPos{col, row + 1}}) {
                if (!TGame::takesPartInMoves(next.col, next.row) || board[next.col][next.row].item.type.raw() == type) continue;
                if (!game.wouldSwapMatch(col, row, next.col, next.row)) continue;
                moves.push_back(botMove{boardPos{col, row}, next, tilesHitBySwap(boardPos{col, row}, next)});
            }
        }
    }
    return moves;
}

std::optional<botMove> chooseMove(const TGame& game) {
    const std::vector<tileClear> left = tilesToClear();
    // How far the move's cells are from the nearest tile still to wear down: a move there changes the
    // items around that tile, which a move far off leaves as they are.
    auto distanceToWork = [&left](const botMove& move) {
        int nearest = std::numeric_limits<int>::max();
        for (const tileClear& tile : left)
            for (const boardPos cell : {move.first, move.second})
                nearest = std::min(nearest, std::abs(cell.col - tile.cell.col) + std::abs(cell.row - tile.cell.row));
        return nearest;
    };
    std::optional<botMove> best;
    int bestDistance = 0;
    for (const botMove& move : possibleMoves(game)) {
        const int distance = distanceToWork(move);
        if (!best || move.tilesHit > best->tilesHit ||
            (move.tilesHit == best->tilesHit &&
             (distance < bestDistance ||
              (distance == bestDistance &&
               (move.first.row > best->first.row ||
                (move.first.row == best->first.row && move.first.col < best->first.col)))))) {
            best = move;
            bestDistance = distance;
        }
    }
    return best;
}

playResult playLevel(const playOptions& options) {
    playResult result;
    levelSession session(options.engine);
    TGame* game = session.openLevel(options.station, options.level);
    if (!game) {
        result.error = session.error();
        result.log = session.engine().capturedLog();
        return result;
    }
    result.ran = true;
    const int64_t maxMs = options.maxMs ? *options.maxMs : game->remainingTime + kOvertimeMs;
    int64_t idleMs = 0, busyMs = 0;
    if (options.recordClears) result.clears = tilesToClear();
    while (result.gameTimeMs < maxMs) {
        session.frame();
        result.gameTimeMs += TGame::kStepMs;
        result.steps += 1;
        if (options.recordClears) noteClears(result.clears, result.gameTimeMs);
        if (session.hasQueuedEvents()) continue;

        if (PG50::TModalWindow* top = session.topDialog()) {
            idleMs = busyMs = 0;
            if (top->GetName() == TGame::kGameOverName) {
                result.completed = true;
                break;
            }
            session.pressDialog(top);
            continue;
        }
        if (game->isBoardBusy()) {
            idleMs = 0;
            busyMs += TGame::kStepMs;
            if (busyMs >= kStuckMs) {
                result.stuck = true;
                break;
            }
            continue;
        }
        busyMs = 0;
        if (game->gameEnded) continue;   // the score texts run out, then the result dialog comes
        idleMs += TGame::kStepMs;
        if (idleMs < options.paceMs) continue;
        if (const std::optional<botMove> move = chooseMove(*game)) {
            session.queueClick(board[move->first.col][move->first.row].pos);
            session.queueClick(board[move->second.col][move->second.row].pos);
            result.moves += 1;
            idleMs = 0;
        }
    }
    result.timeOver = game->timeOver;
    result.earnings = game->earnings;
    result.stats = game->stats;
    result.remainingTiles = game->remainingTiles;
    for (const std::string& line : session.engine().capturedLog())
        if (isProblemLine(line)) result.log.push_back(line);
    return result;
}

}  // namespace veltrana::sim
