// The board table as the commands print it: one string per row, one character per column.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"

namespace veltrana::sim {

// Builds text pictures of the board. tableRows walks the table and asks the given function for
// each cell's character; the three row functions below supply a tile type, item type or item flag
// through digit.
template <typename ValueOf>
std::vector<std::string> tableRows(ValueOf valueOf) {
    std::vector<std::string> rows;
    for (int row = 0; row < kBoardRows; ++row) {
        std::string text;
        // The board is indexed column first, though the text is built row by row.
        for (int col = 0; col < kBoardCols; ++col) text += valueOf(board[col][row], col, row);
        rows.push_back(text);
    }
    return rows;
}

// Values such as -1 or 10 become '?', keeping one character per cell.
inline char digit(int value) { return value >= 0 && value <= 9 ? static_cast<char>('0' + value) : '?'; }

inline std::vector<std::string> tileRows() {
    return tableRows([](const boardCell& cell, int, int) { return digit(cell.tile.type.raw()); });
}
inline std::vector<std::string> itemRows() {
    return tableRows([](const boardCell& cell, int, int) { return digit(cell.item.type.raw()); });
}
inline std::vector<std::string> flagRows() {
    return tableRows([](const boardCell& cell, int, int) { return digit(cell.item.flag.raw()); });
}

}  // namespace veltrana::sim
