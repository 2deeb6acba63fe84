// TParticleEffect: what every power-up with a board effect shares. Its sound, the animation clock, one
// particle sprite and where it is drawn, and the extra items the effect swept off the board. The power-up
// manager drives the power-ups only through its virtual operations.
#pragma once

#include <array>
#include <vector>

#include "base/clock.h"
#include "base/pgmath.h"
#include "base/str.h"
#include "board/board.h"
#include "board/board_types.h"
#include "gfx/sprite.h"
#include "powerups/fx_sprite.h"
#include "sound/sound.h"

namespace veltrana {

class playWindowServices;

// The states of a power-up's run; each power-up uses the ones it needs.
struct EffectStateTag {
    enum Value : int8_t { NONE = 0, HIGHLIGHT = 1, WORKING_S1 = 2, WORKING_S2 = 3, WORKING_S3 = 4, WORKING_S4 = 5 };
    static constexpr int kMin = 0, kMax = 5;
    static constexpr Value kDefault = NONE;
    static constexpr const char* kName = "NUM_OF_ESTATES";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using ESTATE = ValidatedEnum<EffectStateTag>;

class TParticleEffect {
public:
    // At most this many extra items are collected at the end of a run.
    static constexpr int kMaxExtraItems = 2;

    TParticleEffect();
    virtual ~TParticleEffect();
    TParticleEffect(const TParticleEffect&) = delete;
    TParticleEffect& operator=(const TParticleEffect&) = delete;

    // Stores the clock; false when the effect has no particle sprite, else the particle task runs on it.
    virtual bool setClock(PG50::TClockRef clock);
    // One animation step; true while the effect runs.
    virtual bool updatePosition() { return true; }
    // Draws the particle sprite at drawPosition.
    virtual void Draw();
    virtual void pauseSound(bool pause);
    // Back to the start state; the sound, clock and particle sprite stay.
    virtual void reset();
    // Loads the main particle sprite once; later calls keep it. False for an empty spec or a failed load.
    virtual bool loadParticleSystem(const PG50::str& spec);
    virtual void setPosition(PG50::TVec2 p);
    // Inside the board (frame included) and with a tile.
    virtual bool isCellOnBoard(int col, int row) const;

    // Collects the extra items still on the board (the first two in reading order), each replaced by an item
    // of another type; a third stays and is logged.
    void pushExtraItemsToArray(std::vector<itemStyle> itemRefs);

    // The effect clock's time in ms (0 without a clock).
    uint32_t now() const;

    // Shared pieces of the power-ups' board work.
    // A new sprite of `texture` at `at`, `alpha` visible.
    static PG50::TSpriteRef newSpriteAt(const PG50::TTextureRef& texture, PG50::TVec2 at, float alpha);
    // The index of a random item style whose type differs from `oldType`, drawn again until it does; -1
    // when the list has no other type (the caller then keeps the old item).
    static int pickOtherStyle(const std::vector<itemStyle>& itemRefs, int oldType);
    // Whether a struck cell's tile takes a hit: a simple tile needs none, and one that is no playfield tile is
    // a fault (`wrongTileType`, one %d). An open lock whose item is not held logs `freedItemWrongFlag` (one %d)
    // and takes its hit all the same.
    static bool tileTakesHit(const boardCell& cell, const char* wrongTileType, const char* freedItemWrongFlag);
    // A struck cell's item becomes one of another type, fading in from nothing; with no other type in the
    // level the old item fades in again. An item in motion is reported with `wrongFlagLine` (one %d).
    void renewItem(boardCell& cell, const std::vector<itemStyle>& itemRefs, const char* wrongFlagLine);
    // Loads a particle sprite of `script` into `sprite` unless it holds one already; a script that does not
    // load leaves it empty and logs `failure`. False when the sprite is empty afterwards.
    static bool loadOnce(TFxSpriteRef& sprite, const char* script, const char* failure);
    // Plays a sound once, or logs `missingLine` when it cannot be loaded.
    static void playSound(const char* name, const char* missingLine);
    // The play window, which wears the struck tiles down; set by the power-up manager.
    void setServices(playWindowServices* window) { services = window; }
    // One hit on the struck tile at `place`, through the play window's own tile hit, so a tile worn by any
    // power-up plays the lock sounds and lowers the level's count of hits as a tile under a run does. False
    // while a lock still holds the item. Without a play window `noWindowLine` is logged and the tile stays.
    bool wearTile(boardPos place, const char* noWindowLine);
    // Every hit the tile at `place` still needs, each through that same tile hit: a lock clicks open and goes
    // on its way to a cleared tile, and the count drops by the hits the tile needed. True when the tile is
    // a cleared one afterwards.
    bool clearTile(boardPos place, const char* noWindowLine);
    // Starts the effect's sound once a run.
    void startSound();
    // The sound stopped and let go (a cancelled or ended run).
    virtual void stopSound();
    // Ends the run wherever it is (the level is over): the particles' gates close, the sounds stop and the
    // effect is reset. The board keeps what the run has done so far.
    virtual void stop();

    std::array<boardPos, kMaxExtraItems> extraItemPos{};
    PG50::TSoundRef sound;
    PG50::TSoundInstanceRef soundInstance;
    PG50::TClockRef clock;
    uint32_t endTime = 0;
    bool ending = false;
    TFxSpriteRef particle;
    PG50::TVec2 position;
    PG50::TVec2 drawPosition;
    bool extraItemsFound = false;
    playWindowServices* services = nullptr;
};

// The default draw spec the effects draw their sprites with.
inline PG50::TDrawSpec defaultDrawSpec() { return PG50::TDrawSpec(); }

}  // namespace veltrana
