// hintData: the moves the player could make now and the one shown as a hint, with its pulse colour.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/pgmath.h"
#include "board/board_types.h"

namespace veltrana {

struct hintData {
    int32_t noHint = 1000;   // stored in both hint cells while no hint is chosen
    PG50::TColor lowColour{0.3f, 0.3f, 0.3f, 1};
    PG50::TColor highColour{0.99f, 0.99f, 0.99f, 1};
    PG50::TColor colourStep{0.02f, 0.02f, 0.02f, 0};
    // A cell and its right or lower neighbour whose swap makes a run.
    std::vector<std::pair<boardPos, boardPos>> moves;
    boardPos hintCell1{1000, 1000};
    boardPos hintCell2{1000, 1000};
    bool rising = false;
    PG50::TColor currentColour{1, 1, 1, 1};

    bool hasHint() const { return hintCell1.col != noHint; }
    // Back to no hint and no moves (the list keeps its memory for the next search).
    void resetHint() {
        moves.clear();
        hintCell1 = hintCell2 = boardPos{noHint, noHint};
        rising = false;
        currentColour = PG50::TColor(1, 1, 1, 1);
    }
};

}  // namespace veltrana
