// The board table and the rules that only need the table itself.
#include "board/board.h"

#include "shell/log.h"

using PG50::str;

namespace veltrana {

// Keeps the shared cell table and derives answers from it. resetBoard gives each cell its empty
// state and screen position; after that the tests read types and flags, the tile look functions
// change only the draw settings of sprites already there, and borderPieceAt works from
// neighbouring tiles. Two ranges are in use: isTableCell admits the whole array, isInsideBoard
// leaves out column 0 and row 0.
boardCell board[kBoardCols][kBoardRows];

// Indexed by BorderPiece, so the order must follow the enum; BP_NONE is -1 and must not be used as
// an index.
const char* const kBorderPieceNames[kBorderPieceCount] = {
    "b_straight_up",           "b_straight_bottom",         "b_straight_left",
    "b_straight_right",        "b_corner_up_left",          "b_corner_up_right",
    "b_corner_bottom_left",    "b_corner_bottom_right",     "b_corner_up_left_invert",
    "b_corner_up_right_invert", "b_corner_bottom_left_invert", "b_corner_bottom_right_invert",
};

const char* const kTilePictureNames[6] = {
    nullptr,
    "pics/KEK_CSEMPE.jpg",
    "pics/Sarga_Csempe.jpg",
    "pics/CSEMPE3_PIROS.png",
    "pics/CSEMPE3_PIROS_LAKAT_OPEN.png",
    "pics/CSEMPE3_PIROS_LAKAT_CLOSE.png",
};

bool isInsideBoard(int col, int row) {
    return col >= kFirstPlayCol && col <= kLastTableCol && row >= kFirstPlayRow && row <= kLastTableRow;
}

bool tileHoldsItems(int col, int row) {
    if (!isInsideBoard(col, row)) return false;
    const int type = board[col][row].tile.type.raw();
    return !isNoTile(type) && !isLockTile(type);
}

// The item's flag is not looked at, so an item that is falling or fading also passes; a caller
// that needs one at rest must test the flag itself.
bool canMoveItem(int col, int row) {
    if (!isInsideBoard(col, row)) return false;
    const boardCell& cell = board[col][row];
    return cell.item.type.get() != IT_NONE && !isLockTile(cell.tile.type.raw());
}

bool hasTileAt(int col, int row) { return isTableCell(col, row) && !isNoTile(board[col][row].tile.type.raw()); }

bool hasPlayfieldTile(int col, int row) { return isInsideBoard(col, row) && !isNoTile(board[col][row].tile.type.raw()); }

// An empty cell with flag 0 would match type IT_NONE, so ask only for a real item type.
bool continuesRun(int col, int row, int type) {
    if (!isTableCell(col, row)) return false;
    const itemData& item = board[col][row].item;
    return item.type.raw() == type && flagJoinsRuns(item.flag.raw());
}

void setTileAlpha(int col, int row) {
    if (!isTableCell(col, row)) return;
    tileData& tile = board[col][row].tile;
    if (!tile.sprite) return;
    tile.sprite->GetDrawSpec().alpha = tile.type.get() == TT_SIMPLE ? kSimpleTileAlpha : 1.0f;
}

// Nothing is saved here: resetTileLook can undo the highlight because the normal alpha follows
// from the tile type.
void highlightTile(int col, int row) {
    if (!isTableCell(col, row)) return;
    if (const PG50::TSpriteRef& sprite = board[col][row].tile.sprite) {
        sprite->GetDrawSpec().alpha = kHighlightTileAlpha;
        sprite->GetDrawSpec().color = kHighlightTileColour;
    }
}

void placeSprite(const PG50::TSpriteRef& sprite, PG50::TVec2 at) {
    if (sprite) sprite->GetDrawSpec().SetPosition(at);
}

void resetTileLook(int col, int row) {
    if (!isTableCell(col, row)) return;
    setTileAlpha(col, row);
    if (const PG50::TSpriteRef& sprite = board[col][row].tile.sprite) sprite->GetDrawSpec().color = kNormalTileColour;
}

PG50::TVec2 cellCentre(int col, int row, int offsetX, int offsetY) {
    return PG50::TVec2(static_cast<float>(col * kCellSize + offsetX), static_cast<float>(row * kCellSize + offsetY));
}

boardPos cellAtPoint(float x, float y) {
    // C++ integer division truncates towards zero, so the half cell left of the frame still maps to 0.
    const int px = static_cast<int>(x) - (kBoardOffsetX - kCellSize / 2);
    const int py = static_cast<int>(y) - (kBoardOffsetY - kCellSize / 2);
    // With the default offsets the point (212, 210) gives 140 / 40 = 3 and 100 / 40 = 2. The
    // result is not clamped, so points far outside give indices off the table.
    return boardPos{px / kCellSize, py / kCellSize};
}

void resetBoard(int offsetX, int offsetY) {
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            // This also overwrites pos and drops the cell's sprite references, so pos has to be
            // set after it.
            board[col][row] = boardCell();
            board[col][row].pos = cellCentre(col, row, offsetX, offsetY);
        }
    }
}

BorderPiece borderPieceAt(int col, int row) {
    if (!isTableCell(col, row) || hasTileAt(col, row)) return BP_NONE;
    const bool right = col < kLastTableCol && hasTileAt(col + 1, row);
    const bool left = col > 0 && hasTileAt(col - 1, row);
    const bool below = row < kLastTableRow && hasTileAt(col, row + 1);
    const bool above = row > 0 && hasTileAt(col, row - 1);
    // Two adjoining sides win over one, so these pairs come before the straight pieces. With tiles
    // right, left and below, the right side is tried first and gives
    // BP_CORNER_BOTTOM_RIGHT_INVERT.
    if (right) {
        if (below) return BP_CORNER_BOTTOM_RIGHT_INVERT;
        if (above) return BP_CORNER_UP_RIGHT_INVERT;
    }
    if (left) {
        if (below) return BP_CORNER_BOTTOM_LEFT_INVERT;
        if (above) return BP_CORNER_UP_LEFT_INVERT;
    }
    // Straight pieces are named for the side of the tile they lie on: a tile to the right puts
    // this cell on its left. Tiles both above and below give BP_STRAIGHT_UP.
    if (right) return BP_STRAIGHT_LEFT;
    if (below) return BP_STRAIGHT_UP;
    if (left) return BP_STRAIGHT_RIGHT;
    if (above) return BP_STRAIGHT_BOTTOM;
    // Only diagonal neighbours are left: the piece is a corner facing the tile.
    if (col > 0) {
        // For a lone tile at (5, 5), cell (6, 6) finds it here and becomes its bottom right
        // corner.
        if (row > 0 && hasTileAt(col - 1, row - 1)) return BP_CORNER_BOTTOM_RIGHT;
        if (row < kLastTableRow && hasTileAt(col - 1, row + 1)) return BP_CORNER_UP_RIGHT;
    }
    if (col < kLastTableCol) {
        if (row > 0 && hasTileAt(col + 1, row - 1)) return BP_CORNER_BOTTOM_LEFT;
        if (row < kLastTableRow && hasTileAt(col + 1, row + 1)) return BP_CORNER_UP_LEFT;
    }
    return BP_NONE;
}

void dumpTables() {
    str items = "[ITEM TYPES]\n";
    str flags = "[ITEM FLAGS]\n";
    str tiles = "[TILE TYPES]\n";
    bool marked = false;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const boardCell& cell = board[col][row];
            const int tileType = cell.tile.type.raw();
            items += str::getFormatted("%d", cell.item.type.raw());
            flags += str::getFormatted("%d", cell.item.flag.raw());
            tiles += str::getFormatted("%d", tileType);
            // A closed lock over an item with flag 0 prints 5! in the tiles and 0! in the flags; a
            // mark widens its line, so later columns shift.
            if (isLockTile(tileType) && cell.item.flag.get() != IF_LOCKED) {
                flags += '!';
                tiles += '!';
                marked = true;
            }
            if (!isNoTile(tileType)) {
                const PG50::TTextureRef texture = cell.tile.sprite ? cell.tile.sprite->GetTexture() : nullptr;
                const str name = texture ? texture->GetName() : str();
                if (!(name == kTilePictureNames[tileType])) {
                    flags += '*';
                    tiles += '*';
                    marked = true;
                }
            }
        }
        items += '\n';
        flags += '\n';
        tiles += '\n';
    }
    if (marked) {
        const char* text = "!E! Inconsistency in the table: ! means an item lock is missing, * means tile type problem.";
        writeLog(text, LOG_ERROR);
        writeTrace(text);
    }
    writeTrace(tiles);
    writeTrace(items);
    writeTrace(flags);
}

}  // namespace veltrana
