// TLandslide: the power-up's place in the manager; its run is not built yet.
#include "powerups/landslide.h"

#include "shell/log.h"

namespace veltrana {

TLandslide::TLandslide() { writeLog("--- Landslide Constructor ---", LOG_INFO); }

TLandslide::~TLandslide() { writeLog("--- Landslide Destructor ---", LOG_INFO); }

void TLandslide::setRefs(const std::vector<itemStyle>& items, const std::array<tileImage, 5>& tiles) {
    itemRefs = items;
    tileRefs = tiles;
}

bool TLandslide::initAndStart() {
    writeLog("!E! Landslide::initAndStart: this power-up cannot be used yet", LOG_ERROR);
    return false;
}

void TLandslide::updateMousePos(int, int) {}

bool TLandslide::mouseClicked() { return false; }

void TLandslide::cancel() { reset(); }

}  // namespace veltrana
