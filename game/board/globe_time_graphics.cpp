// globeTimeGraphics: the time values of the level clock.
#include "board/globe_time_graphics.h"

#include "shell/log.h"

namespace veltrana {

void globeTimeGraphics::setRemainingTime(int32_t ms) {
    writeLog("globeTimeGraphics::setRemainingTime: start", LOG_INFO);
    // A stored 0 would look to setProperties like a clock without a given time, and the level
    // would get its full length back.
    remaining = ms == 0 ? -1 : ms;
}

int32_t globeTimeGraphics::elapsed() const {
    if (length == remaining) return length + remaining;
    // Overtime counts as time played: with a length of 60000 and -5000 remaining the result is
    // 65000.
    return length - remaining;
}

}  // namespace veltrana
