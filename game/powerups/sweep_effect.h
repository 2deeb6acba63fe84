// TSweepEffect: the wave that sweeps one straight, unbroken stretch of tiled cells through the target. It
// knocks every item it passes out of its cell, gives every tile it passes one hit, washes the items past
// the end where they slow down, shrink and spin, and lets new items fade in over the whole stretch. The
// tsunami sweeps a row from left to right and the landslide a column from top to bottom; everything in
// which the two differ is in their sweepTraits.
#pragma once

#include <array>
#include <vector>

#include "powerups/particle_effect.h"

namespace veltrana {

// One cell of the swept stretch.
struct sweepCell {
    boardPos place;
    PG50::TVec2 currPos;   // where the knocked-out item is drawn
    bool hit = false;      // the wave has passed the cell
    float speed = 0;       // the item's drift, pixels per step
};

// What makes a sweep the tsunami or the landslide.
struct sweepTraits {
    bool alongRow;        // true: the stretch is a row and the wave moves right; false: a column, moving down
    int lastIndex;        // the last playfield column (row) a stretch may reach
    char weaponDigit;     // the power-up's number in the trace
    bool fadesFirstSound; // the first sound fades out slowly while the items wash away
    const char* soundFile;
    const char* fallSoundFile;
    const char* waveScript;
    const char* tailScript;
    // The log lines, as the two have always written them.
    const char* constructed;
    const char* destroyed;
    const char* soundMissing;
    const char* fallSoundMissing;
    const char* loadStarted;
    const char* waveLoadFailed;
    const char* tailLoadFailed;
    const char* aiming;
    const char* itemRefsMissing;
    const char* clicked;
    const char* washing;
    const char* freedItemWrongFlag;   // one %d
    const char* wrongTileType;        // one %d
    const char* renewedItemWrongFlag; // one %d
    const char* noPlayWindow;         // no play window to wear the swept tiles down
};

class TSweepEffect : public TParticleEffect {
public:
    static constexpr float kWaveStep = 1.8f;        // pixels per step
    static constexpr float kWaveLead = 40.0f;       // the wave starts one cell before the stretch and ends one after
    static constexpr float kWashOut = 60.0f;        // items this far past the end slow down, shrink and spin
    static constexpr float kDriftBrake = 0.4f;
    static constexpr float kWashShrink = 0.98f, kWashSpin = 0.04f;
    static constexpr uint32_t kWashMs = 3000;
    static constexpr float kItemFadeStep = 0.06f;
    static constexpr float kFirstSoundFadeOutSeconds = 1.7f, kFallSoundFadeOutSeconds = 0.5f;
    static constexpr float kVolumeStepWashing = 0.003f, kVolumeStepRenewing = 0.005f;

    explicit TSweepEffect(const sweepTraits& traits);

    // The unbroken stretch of tiled cells through `target` along the sweep's line, in the wave's order;
    // empty when the target is not on the board (the mouse may be anywhere, even off the table).
    static std::vector<boardPos> stretchThrough(boardPos target, const sweepTraits& traits);
    ~TSweepEffect() override;

    void setRefs(const std::vector<itemStyle>& items, const std::array<tileImage, 5>& tiles);
    void reset() override;
    // Starts aiming: the stretch through the cell under the mouse is highlighted from the next step on.
    bool initAndStart();
    void updateMousePos(int col, int row);
    // The target click: the wave runs along the stretch through the last position given. False (nothing
    // changes, the power-up keeps aiming) when that position is not on the board.
    bool mouseClicked();
    void cancel();
    bool updatePosition() override;
    void Draw() override;
    void pauseSound(bool pause) override;
    // The sound of the washing items too.
    void stopSound() override;
    // The tail's gate closes too.
    void stop() override;

    const sweepTraits& traits;
    ESTATE state;
    TFxSpriteRef tail;
    uint32_t startTime = 0;
    bool tailStarted = false;
    PG50::TSoundRef fallSound;
    PG50::TSoundInstanceRef fallSoundInstance;
    float volume = 1.0f;   // the first sound's volume while it fades (landslide)
    boardPos target = kUnsetCell;
    boardPos highlighted = kUnsetCell;
    bool replaced = false;
    float itemAlpha = 0;
    std::vector<sweepCell> cells;
    bool highlightBuilt = false;   // `cells` belong to `highlighted`
    std::array<tileImage, 5> tileRefs{};
    std::vector<itemStyle> itemRefs;

private:
    int indexOf(boardPos cell) const { return traits.alongRow ? cell.col : cell.row; }
    float& along(PG50::TVec2& point) const { return traits.alongRow ? point.x : point.y; }
    float along(const PG50::TVec2& point) const { return traits.alongRow ? point.x : point.y; }
    void loadParticles();
    void buildHighlight(bool always);
    void removeHighlight();
    void hitSweptTile(const boardPos& place);
    void runWave();
    void washAway();
    void renewItems();
    void fadeFirstSound(float step);
};

}  // namespace veltrana
