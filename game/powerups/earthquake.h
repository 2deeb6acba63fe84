// TEarthquake: the targeted power-up that shakes the 3 x 3 block under the mouse for 7.5 s, then gives the
// block fresh cleared tiles and new random items. Its look is the board's own sprites shaking, shrinking and
// spinning; it has no particle system.
#pragma once

#include <vector>

#include "powerups/particle_effect.h"

namespace veltrana {

class TEarthquake : public TParticleEffect {
public:
    static constexpr uint32_t kTilesShakeMs = 2500;   // items alone shake before this
    static constexpr uint32_t kSpinMs = 4500;         // tiles shake too until this
    static constexpr uint32_t kReplaceMs = 7500;      // the block shrinks and spins until this
    static constexpr float kItemFadeStep = 0.06f, kTileFadeStep = 0.04f;
    // Cells on each side of the target that the block takes in: 1, the 3 x 3 block.
    static constexpr int kReach = 1;

    TEarthquake();
    ~TEarthquake() override;

    void setRefs(const std::vector<itemStyle>& items, const tileImage& simpleTile);
    void reset() override;
    // Starts aiming: the block under the mouse is highlighted from the next step on.
    bool initAndStart();
    void updateMousePos(int col, int row);
    // The target click: the block around the last position given shakes. False (nothing changes, the
    // power-up keeps aiming) when no cell of that block has a tile.
    bool mouseClicked();
    void cancel();
    void Draw() override {}
    bool updatePosition() override;

    uint32_t startTime = 0;
    ESTATE state;
    boardPos target = kUnsetCell;
    boardPos highlighted = kUnsetCell;
    bool replaced = false;
    float itemAlpha = 0, tileAlpha = 0;
    std::vector<boardPos> cells;
    bool highlightBuilt = false;   // `cells` belong to `highlighted`
    tileImage tileRef;
    std::vector<itemStyle> itemRefs;

private:
    void buildHighlight(bool always);
    void removeHighlight();
    void replaceBlock();
};

}  // namespace veltrana
