// The one registered set of app services, and the sound level rule the options and the settings share.
#include "shell/app_services.h"

#include <algorithm>
#include <cmath>

#include "shell/log.h"

namespace veltrana {

bool exitAllowed = true;

namespace {

appServices* registered = nullptr;

// Each halving of the level lowers the gain by 0.2: 10 * 0.2 / log2(10) per decade.
constexpr double kGainPerDecade = 10 * 0.06643856316804886;

}  // namespace

appServices* appServices::GetInstance() {
    if (!registered) writeLog("!E! Settings::GetInstance: is not instantinated yet!", LOG_ERROR);
    return registered;
}

void appServices::Register(appServices* services) { registered = services; }

float appServices::LevelToGain(int level) {
    // log10 of zero or less has no gain; those levels are silent.
    if (level <= 0) return 0;
    double gain = 1 + std::log10(level / double(kFullAudioLevel)) * kGainPerDecade;
    return static_cast<float>(std::clamp(gain, 0.0, 1.0));
}

}  // namespace veltrana
