// TFreezeTime: the power-up's place in the manager; its run is not built yet.
#include "powerups/freeze_time.h"

#include "shell/log.h"

namespace veltrana {

TFreezeTime::TFreezeTime() { writeLog("--- FreezeTime Constructor ---", LOG_INFO); }

TFreezeTime::~TFreezeTime() { writeLog("--- FreezeTime Destructor ---", LOG_INFO); }

bool TFreezeTime::initAndStart() {
    writeLog("!E! FreezeTime::initAndStart: this power-up cannot be used yet", LOG_ERROR);
    return false;
}

void TFreezeTime::pauseSound(bool pause) {
    if (soundInstance && !soundInstance->IsDonePlaying()) soundInstance->Pause(pause, 0.2f);
}

}  // namespace veltrana
