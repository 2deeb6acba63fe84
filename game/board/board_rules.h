// The rules of runs and tiles, written once for every caller: the play window, the move finder, the
// sweep after a power-up, the power-ups themselves and the headless player. They work on the board table
// alone, so anything that includes board.h can use them without the play window.
#pragma once

#include <concepts>
#include <span>

#include "board/board.h"
#include "board/board_types.h"

namespace veltrana {

// Three equal items in a line make a run; every longer line is one run too.
constexpr int kMinRunLength = 3;
constexpr bool isRunLength(int length) { return length >= kMinRunLength; }

// How far a line of equal items reaches from one cell: in each direction, the number of neighbours in a
// row that continue it. The cell itself counts once in each line.
struct runReach {
    int left = 0, right = 0, up = 0, down = 0;
    constexpr int horizontalLength() const { return left + right + 1; }
    constexpr int verticalLength() const { return up + down + 1; }
    constexpr bool horizontalRun() const { return isRunLength(horizontalLength()); }
    constexpr bool verticalRun() const { return isRunLength(verticalLength()); }
    constexpr bool anyRun() const { return horizontalRun() || verticalRun(); }
};

// The neighbours of (col, row) in the direction (dCol, dRow) for which `joins(col, row)` holds, counted
// up to the first that does not or to the edge of the table.
template <std::invocable<int, int> Joins>
int reachFrom(int col, int row, int dCol, int dRow, Joins&& joins) {
    int n = 0;
    for (int c = col + dCol, r = row + dRow; isTableCell(c, r) && joins(c, r); c += dCol, r += dRow) ++n;
    return n;
}

// The run scan around a cell with the caller's own test of a continuing neighbour (the move finder and
// the headless player ask it of a board as it would be after a swap).
template <std::invocable<int, int> Joins>
runReach scanRunAround(int col, int row, Joins&& joins) {
    runReach reach;
    reach.left = reachFrom(col, row, -1, 0, joins);
    reach.right = reachFrom(col, row, 1, 0, joins);
    reach.up = reachFrom(col, row, 0, -1, joins);
    reach.down = reachFrom(col, row, 0, 1, joins);
    return reach;
}

// The run scan around a cell of the board for items of `type`, each neighbour tested by continuesRun.
runReach scanRunAround(int col, int row, int type);

// The hits a tile of this type still needs before it is cleared: a closed lock four, a simple tile none;
// no tile and a border piece need none either.
constexpr int tileHitsNeeded(int tileType) {
    return tileType >= TT_DOUBLE && tileType <= TT_LOCK_CLOSED ? tileType - 1 : 0;
}
constexpr bool tileNeedsHits(int tileType) { return tileHitsNeeded(tileType) > 0; }

// The hits the playfield tiles of a table still need together; the level is complete at 0.
int tileHitsLeft(const boardCell (&table)[kBoardCols][kBoardRows]);
inline int tileHitsLeft() { return tileHitsLeft(board); }

// The index of a tile type's picture among the level's five tile images (simple, double, triple,
// lock_closed, lock_opened); -1 for a type without one.
int tileImageIndex(int tileType);

// What one hit did to a tile.
struct tileHitResult {
    bool wornDown = false;     // the tile needed a hit and took one: one hit fewer left on the board
    bool unlocked = false;     // a closed lock has opened
    bool lockRemoved = false;  // an opened lock let its item go and left a triple tile
    bool keepsItem = false;    // the tile is still a lock, so the item on it stays where it is
};

// Wears the tile at (col, row) down one type (lock_closed, lock_opened, triple, double, simple), shows the
// picture of its new type from `images` (indexed by tileImageIndex) and sets its alpha; an opened lock
// frees its item. No tile, a border piece and a cleared tile are left as they are. The sounds and the
// level's count of hits are the caller's.
tileHitResult hitTileAt(int col, int row, std::span<const tileImage> images);

}  // namespace veltrana
