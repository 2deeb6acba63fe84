// TLightning: the targeted power-up that strikes one cell. A storm cloud gathers beside it, bolts flicker onto
// it, and an explosion leaves a new item of another type on a cleared tile.
#pragma once

#include <array>
#include <vector>

#include "powerups/particle_effect.h"

namespace veltrana {

struct LightningStateTag {
    using Value = EffectStateTag::Value;
    static constexpr int kMin = 0, kMax = 4;
    static constexpr Value kDefault = EffectStateTag::NONE;
    static constexpr const char* kName = "NUM_OF_ESTATES";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using LSTATE = ValidatedEnum<LightningStateTag>;

// The three bolt pictures the lightning and the chain lightning flicker between.
constexpr const char* const kBoltPictures[3] = {"particlesystems/w3_lightning01", "particlesystems/w3_lightning02",
                                                "particlesystems/w3_lightning03"};
// From a struck cell's centre to the middle of its bolt: the picture falls from its upper right to its lower
// left end, which lands on the cell.
constexpr PG50::TVec2 kBoltReach{40, -42.5f};
// The flicker of the bolts, shared by both lightnings: brightness climbs past the peak, falls back to dark,
// and each dark moment picks a new bolt.
struct boltFlicker {
    static constexpr float kStep = 0.1f, kOvershoot = 1.5f;
    float brightness = 0;
    bool brightening = true;
    int8_t boltIndex = 0;
    void step();
};

class TLightning : public TParticleEffect {
public:
    static constexpr uint32_t kFlickerMs = 2500;   // the cloud gathers until this
    static constexpr uint32_t kBoomMs = 6140;      // the bolts fall until this
    static constexpr uint32_t kEndMs = 8400;       // the run ends no earlier
    static constexpr float kFadeInStep = 0.06f;
    // The cloud sits this far beside and above the cell; near the right or top edge it moves to the other side.
    static constexpr float kCloudDx = 60, kCloudDy = 100;
    static constexpr float kRightEdgeX = 800, kTopEdgeY = 300;
    // It strikes the one cell aimed at, nothing beside it.
    static constexpr int kReach = 0;

    TLightning();
    ~TLightning() override;

    bool setClock(PG50::TClockRef clock) override;
    void setRefs(const std::vector<itemStyle>& items, const tileImage& simpleTile);
    void reset() override;
    // The rumble's gate closes too.
    void stop() override;
    bool initAndStart();
    void updateMousePos(int col, int row);
    // The target click at the last position given; false (nothing changes) when that cell has no tile.
    bool mouseClicked();
    void cancel();
    void Draw() override;
    bool updatePosition() override;
    // The cloud's centre and the bolt's place for a strike on the cell centred at `cell`.
    static void placeCloud(PG50::TVec2 cell, PG50::TVec2& cloud, PG50::TVec2& bolt);

    uint32_t startTime = 0;
    LSTATE state;
    boardPos target = kUnsetCell;
    boardPos highlighted = kUnsetCell;
    TFxSpriteRef rumble;
    TFxSpriteRef boom;
    std::array<PG50::TSpriteRef, 3> bolts;
    boltFlicker flicker;
    bool replaced = false;
    std::vector<itemStyle> itemRefs;
    tileImage tileRef;

private:
    bool loadParticles();
    void setGate(bool open);
    void drawBolt();
    void strike();
};

}  // namespace veltrana
