// The board table: 22 x 12 cells shared by the play window, the power-ups, the quick challenges and the
// gameplay snapshot, with the cell tests, the cell/screen mapping and the table dump.
#pragma once

#include <cstdint>

#include "base/pgmath.h"
#include "board/board_types.h"

namespace veltrana {

constexpr int kBoardCols = 22;   // col 0 and 21 are frame
constexpr int kBoardRows = 12;   // row 0 and 11 are frame
constexpr int kFirstPlayCol = 1, kLastPlayCol = 20;
constexpr int kFirstPlayRow = 1, kLastPlayRow = 10;
// The frame column on the right and the frame row at the bottom: the last of the table.
constexpr int kLastTableCol = kBoardCols - 1;
constexpr int kLastTableRow = kBoardRows - 1;
constexpr int kCellSize = 40;
// The screen position of cell (0, 0)'s centre, which the play window keeps as boardOffsetX/Y.
constexpr int kBoardOffsetX = 92;
constexpr int kBoardOffsetY = 130;
// A lookup that finds no cell answers this row or column.
constexpr int kNoCell = 1000;

// board[col][row]: the table is stored column by column, which is also the order the snapshot saves it in.
extern boardCell board[kBoardCols][kBoardRows];

// Any index of the table, frame included.
constexpr bool isTableCell(int col, int row) { return col >= 0 && col < kBoardCols && row >= 0 && row < kBoardRows; }
// Columns 1..20 and rows 1..10: where tiles and items can be.
constexpr bool isPlayfieldCell(boardPos p) {
    return p.col >= kFirstPlayCol && p.col <= kLastPlayCol && p.row >= kFirstPlayRow && p.row <= kLastPlayRow;
}
// The right and bottom frame count as inside, the left and top frame do not.
bool isInsideBoard(int col, int row);
// Inside, with a playfield tile that is not a lock.
bool tileHoldsItems(int col, int row);
// Inside, with an item, and not held by a lock tile.
bool canMoveItem(int col, int row);
// A playfield tile (not none, not a border piece); false for positions outside the table.
bool hasTileAt(int col, int row);
// Inside (the right and bottom frame count, as above) with a tile that is not none.
bool hasPlayfieldTile(int col, int row);
// The item at (col, row) continues a run of `type`: the same type and not falling or fading (items at rest,
// queued, swapping or locked all take part).
bool continuesRun(int col, int row, int type);

// Cleared tiles are drawn see-through, every other tile at full opacity.
constexpr float kSimpleTileAlpha = 0.65f;
void setTileAlpha(int col, int row);
// A highlighted tile (under the mouse, or aimed at by a power-up) is tinted green and nearly opaque; it gets
// its own look back afterwards (the alpha of its type, white). Both do nothing for a cell without a tile.
constexpr float kHighlightTileAlpha = 0.95f;
constexpr PG50::TColor kNormalTileColour{1, 1, 1, 1};
constexpr PG50::TColor kHighlightTileColour{0.5f, 1, 0.5f, 1};
void highlightTile(int col, int row);
// Puts a sprite at a screen position; an empty sprite (a picture that failed to load) stays empty.
void placeSprite(const PG50::TSpriteRef& sprite, PG50::TVec2 at);
void resetTileLook(int col, int row);
inline void resetTileLook(boardPos cell) { resetTileLook(cell.col, cell.row); }

// The centre of a cell on screen, and the cell under a window position (integer division, so x = 71
// still maps to column 0).
PG50::TVec2 cellCentre(int col, int row, int offsetX = kBoardOffsetX, int offsetY = kBoardOffsetY);
boardPos cellAtPoint(float x, float y);

// Every cell back to its fresh state (no tile, no item, flag 0) with its screen position.
void resetBoard(int offsetX = kBoardOffsetX, int offsetY = kBoardOffsetY);

// The twelve border pieces in the order of a border style file.
enum BorderPiece : int8_t {
    BP_NONE = -1,
    BP_STRAIGHT_UP = 0,
    BP_STRAIGHT_BOTTOM,
    BP_STRAIGHT_LEFT,
    BP_STRAIGHT_RIGHT,
    BP_CORNER_UP_LEFT,
    BP_CORNER_UP_RIGHT,
    BP_CORNER_BOTTOM_LEFT,
    BP_CORNER_BOTTOM_RIGHT,
    BP_CORNER_UP_LEFT_INVERT,
    BP_CORNER_UP_RIGHT_INVERT,
    BP_CORNER_BOTTOM_LEFT_INVERT,
    BP_CORNER_BOTTOM_RIGHT_INVERT,
};
constexpr int kBorderPieceCount = 12;
extern const char* const kBorderPieceNames[kBorderPieceCount];
// The piece a cell without a playfield tile gets from its neighbours, or BP_NONE (also for a cell that
// has a playfield tile).
BorderPiece borderPieceAt(int col, int row);

// The expected picture of each tile type, checked by the dump.
extern const char* const kTilePictureNames[6];

// Writes the tile, item and flag tables to the trace; marks locks without a locked item ('!') and tiles
// whose picture is not the one of their type ('*'), and logs an error when anything was marked.
void dumpTables();

}  // namespace veltrana
