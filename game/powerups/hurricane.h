// THurricane: the power-up that needs no target; a whirlwind wanders over the board.
// It does not run yet: initAndStart refuses, so its button costs nothing.
#pragma once

#include "powerups/particle_effect.h"

namespace veltrana {

class THurricane : public TParticleEffect {
public:
    THurricane();
    ~THurricane() override;

    // Keeps the clock. Without a run there is no particle system yet whose absence to report.
    bool setClock(PG50::TClockRef newClock) override {
        clock = std::move(newClock);
        return true;
    }
    // False: the power-up does not start (logged).
    bool initAndStart();
};

}  // namespace veltrana
