// The test tubes' offer as a level left in the middle keeps it: the fields of the controller that are not
// pictures, in the controller's order.
#pragma once

#include <array>
#include <cstdint>

#include "board/board_types.h"
#include "progress/wtype.h"

namespace veltrana {

struct extraItemRecord {
    // The countdown value that means no test tubes are due.
    static constexpr int32_t kNoCountdown = 1200000;

    bool active = false;
    WTYPE weapon;
    bool announcePending = false;
    bool iconsCreated = false;
    bool sparkleRising = true;   // as the pictures' reset leaves it; the controller's reset() clears it
    bool sparkleActive = false;
    float sparkleAlpha = 0;
    uint8_t sparkleCount = 3;
    int32_t appearDelay = kNoCountdown;
    std::array<boardPos, 3> places{};
};

}  // namespace veltrana
