// THurricane: the power-up's place in the manager; its run is not built yet.
#include "powerups/hurricane.h"

#include "shell/log.h"

namespace veltrana {

THurricane::THurricane() { writeLog("--- Hurricane Constructor ---", LOG_INFO); }

THurricane::~THurricane() { writeLog("--- Hurricane Destructor ---", LOG_INFO); }

bool THurricane::initAndStart() {
    writeLog("!E! Hurricane::initAndStart: this power-up cannot be used yet", LOG_ERROR);
    return false;
}

}  // namespace veltrana
