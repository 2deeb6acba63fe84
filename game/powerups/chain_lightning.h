// TChainLightning: the power-up that needs no target. A great storm cloud over the middle of the screen
// sends bolts onto fifteen random cells at once; each gets a new item of another type and its tile one hit.
#pragma once

#include <array>
#include <vector>

#include "powerups/lightning.h"
#include "powerups/particle_effect.h"

namespace veltrana {

struct chainTarget {
    boardPos place = kUnsetCell;
    PG50::TVec2 pos;
};

class TChainLightning : public TParticleEffect {
public:
    static constexpr int kTargetCount = 15;
    static constexpr int kSearchTries = 5000;
    static constexpr uint32_t kFlickerMs = 2500, kStrikeMs = 6140, kFadeMs = 7140;
    static constexpr float kGlowFadeStep = 0.06f, kItemFadeStep = 0.01f;
    static constexpr PG50::TVec2 kCloudPosition{512, 384};

    TChainLightning();
    ~TChainLightning() override;

    bool setClock(PG50::TClockRef clock) override;
    void setRefs(const std::vector<itemStyle>& items, const std::array<tileImage, 5>& tiles);
    void reset() override;
    bool isItemChosen(boardPos cell, int n) const;
    bool initAndStart();
    void Draw() override;
    bool updatePosition() override;

    uint32_t startTime = 0;
    LSTATE state;
    std::array<chainTarget, kTargetCount> targets{};
    int targetCount = 0;   // fewer than kTargetCount on a board with fewer tiled cells
    std::array<PG50::TSpriteRef, 3> bolts;
    PG50::TSpriteRef glow;
    float glowAlpha = 1.0f;
    boltFlicker flicker;
    bool replaced = false;
    std::vector<itemStyle> itemRefs;
    std::array<tileImage, 5> tileRefs{};

private:
    void chooseTargets();
    void drawBolts();
    void strike();
};

}  // namespace veltrana
