// TFreezeTime: the power-up that stops the level clock for a while; the board stays open to play.
// It does not run yet: initAndStart refuses, so its button costs nothing.
#pragma once

#include "base/clock.h"
#include "sound/sound.h"

namespace veltrana {

class TFreezeTime {
public:
    TFreezeTime();
    ~TFreezeTime();
    TFreezeTime(const TFreezeTime&) = delete;
    TFreezeTime& operator=(const TFreezeTime&) = delete;

    void setClock(PG50::TClockRef newClock) { clock = std::move(newClock); }
    // False: the power-up does not start (logged).
    bool initAndStart();
    // One animation step; true while it runs.
    bool updatePosition() { return false; }
    void Draw() {}
    void pauseSound(bool pause);
    void reset() { soundInstance.reset(); }

    PG50::TClockRef clock;
    PG50::TSoundRef sound;
    PG50::TSoundInstanceRef soundInstance;
};

}  // namespace veltrana
