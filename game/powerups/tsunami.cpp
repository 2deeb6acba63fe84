// TTsunami: the power-up's place in the manager; its run is not built yet.
#include "powerups/tsunami.h"

#include "shell/log.h"

namespace veltrana {

TTsunami::TTsunami() { writeLog("--- Tsunami Constructor ---", LOG_INFO); }

TTsunami::~TTsunami() { writeLog("--- Tsunami Destructor ---", LOG_INFO); }

void TTsunami::setRefs(const std::vector<itemStyle>& items, const std::array<tileImage, 5>& tiles) {
    itemRefs = items;
    tileRefs = tiles;
}

bool TTsunami::initAndStart() {
    writeLog("!E! Tsunami::initAndStart: this power-up cannot be used yet", LOG_ERROR);
    return false;
}

void TTsunami::updateMousePos(int, int) {}

bool TTsunami::mouseClicked() { return false; }

void TTsunami::cancel() { reset(); }

}  // namespace veltrana
