// TLandslide: the targeted power-up whose slide of earth sweeps a column of the board.
// It does not run yet: initAndStart refuses, so its button costs nothing.
#pragma once

#include <array>
#include <vector>

#include "powerups/particle_effect.h"

namespace veltrana {

class TLandslide : public TParticleEffect {
public:
    TLandslide();
    ~TLandslide() override;

    void setRefs(const std::vector<itemStyle>& items, const std::array<tileImage, 5>& tiles);
    // Keeps the clock. Without a run there is no particle system yet whose absence to report.
    bool setClock(PG50::TClockRef newClock) override {
        clock = std::move(newClock);
        return true;
    }
    // False: the power-up does not start (logged).
    bool initAndStart();
    void updateMousePos(int col, int row);
    bool mouseClicked();
    void cancel();

    std::vector<itemStyle> itemRefs;
    std::array<tileImage, 5> tileRefs{};
};

}  // namespace veltrana
