// TFreezeTime: the power-up that stops the level clock for thirty seconds while the player plays on. It
// only shows the frozen state: an ice frame built round the playfield from frame pictures fades in, holds
// and fades out, with its sound at the start and again at the end. The play window stops its clocks while
// it runs and keeps the board open to play.
#pragma once

#include <vector>

#include "base/clock.h"
#include "gfx/sprite.h"
#include "sound/sound.h"

namespace veltrana {

class TFreezeTime {
public:
    static constexpr uint32_t kFreezeMs = 30000;
    static constexpr float kFadeStep = 0.0041f;   // alpha per step, both ways
    static constexpr float kFrameAlpha = 0.85f;
    static constexpr const char* kFrameFolder = "pics/weapons/w7_freezetime/";

    TFreezeTime();
    virtual ~TFreezeTime();
    TFreezeTime(const TFreezeTime&) = delete;
    TFreezeTime& operator=(const TFreezeTime&) = delete;

    void setClock(PG50::TClockRef newClock) { clock = std::move(newClock); }
    bool initAndStart();
    // One animation step; true while it runs.
    bool updatePosition();
    void Draw();
    virtual void pauseSound(bool pause);
    void reset();
    // The frame's sound stopped and let go (the level ended under the freeze).
    void stopSound();

    // The frame piece a cell without a tile gets from its tiled neighbours, or null when it gets none (a cell
    // with a tile gets none either).
    static const char* framePieceAt(int col, int row);

    PG50::TSoundRef sound;
    PG50::TSoundInstanceRef soundInstance;
    PG50::TClockRef clock;
    std::vector<PG50::TSpriteRef> frameSprites;
    uint32_t endTime = 0;
    float alpha = 0;
    bool fadingIn = true;
    bool alphaChanging = false;

private:
    uint32_t now() const { return clock ? clock->GetTime() : 0; }
    void buildFrame();
};

}  // namespace veltrana
