// The board table as the simulator prints it: one string per row of the whole 22 x 12 table, one digit per
// cell.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"

namespace veltrana::sim {

inline char digit(int value) { return value >= 0 && value <= 9 ? static_cast<char>('0' + value) : '?'; }

// One string per row, one character per column, as valueOf(cell, col, row) gives it.
template <typename ValueOf>
std::vector<std::string> tableRows(ValueOf valueOf) {
    std::vector<std::string> rows;
    for (int row = 0; row < kBoardRows; ++row) {
        std::string text;
        for (int col = 0; col < kBoardCols; ++col) text += valueOf(board[col][row], col, row);
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> tileRows();
std::vector<std::string> itemRows();
std::vector<std::string> flagRows();
// {"tiles": [...], "items": [...], "flags": [...]} of the board as it stands.
std::string boardJson();

}  // namespace veltrana::sim
