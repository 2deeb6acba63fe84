// TTsunami: what the tsunami's sweep is made of.
#include "powerups/tsunami.h"

#include "board/board.h"

namespace veltrana {

// Sets up the shared sweep to run along a row: alongRow makes the position helpers use columns and
// x, and lastIndex stops the stretch at kLastPlayCol. With fadesFirstSound off, washAway() ends
// the first sound over 1.7 seconds when the fall sound starts, instead of lowering it step by
// step. The object is static because the effect holds only a reference to it, and texts that take
// a number must keep exactly one %d.
const sweepTraits TTsunami::kTraits{
    .alongRow = true,
    .lastIndex = kLastPlayCol,
    .weaponDigit = '4',
    .fadesFirstSound = false,
    .soundFile = "audio/sfx/w4_tsunami_01.ogg",
    .fallSoundFile = "audio/sfx/w4_tsunami_02.ogg",
    .waveScript = "particlesystems/w4_tsunami.lua",
    .tailScript = "particlesystems/w4_tsunami_tail.lua",
    .constructed = "--- Tsunami constructor ---",
    .destroyed = "--- Tsunami Destructor ---",
    .soundMissing = "!E! Tsunami sound not loaded!",
    .fallSoundMissing = "!E! Tsunami fall sound not loaded!",
    .loadStarted = "Tsunami: loadParticleSystem() started",
    .waveLoadFailed = "!E! Tsunami: loadParticleSystem() effect load failed!",
    .tailLoadFailed = "!E! Tsunami: loadParticleSystem() effect_tail load failed!",
    .aiming = "Tsunami::initAndStart: HIGHLIGHT",
    .itemRefsMissing = "!E! Tsunami::initAndStart: itemRefs not loaded!",
    .clicked = "Tsunami::mouseClicked: WORKING_S1",
    .washing = "Tsunami::updatePosition: WORKING_S2",
    .freedItemWrongFlag = "Tsunami::updatePosition: (re-generatae tile) Wrong item flag: %d",
    .wrongTileType = "!E! Tsunami::updatePosition: wrong tile type! %d",
    .renewedItemWrongFlag = "!E! Tsunami::updatePosition: Wrong item flag: %d",
    .noPlayWindow = "!E! Tsunami::updatePosition: no play window to wear the tile down",
};

}  // namespace veltrana
