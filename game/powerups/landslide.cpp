// TLandslide: what the landslide's sweep is made of.
#include "powerups/landslide.h"

#include "board/board.h"

namespace veltrana {

// Holds the constants for a sweep that does not run along a row and has kLastPlayRow as its last
// index: weapon digit, asset paths and log lines, with no logic of its own. The designated
// initializers have to follow the order in which sweepTraits declares its members, since C++
// rejects another order. The three lines ending in %d are format strings for one integer each, so
// an edit has to keep that single placeholder.
const sweepTraits TLandslide::kTraits{
    .alongRow = false,
    .lastIndex = kLastPlayRow,
    .weaponDigit = '5',
    .fadesFirstSound = true,
    .soundFile = "audio/sfx/w5_landslide_01.ogg",
    .fallSoundFile = "audio/sfx/w5_landslide_02.ogg",
    .waveScript = "particlesystems/w5_landslide.lua",
    .tailScript = "particlesystems/w5_landslide_tail.lua",
    .constructed = "--- Landslide Constructor ---",
    .destroyed = "--- Landslide Destructor ---",
    .soundMissing = "!E! Landslide sound not loaded!",
    .fallSoundMissing = "!E! Landslide fall sound not loaded!",
    .loadStarted = "Landslide: loadParticleSystem() started",
    .waveLoadFailed = "!E! Landslide: loadParticleSystem() effect load failed!",
    .tailLoadFailed = "!E! Landslide: loadParticleSystem() effect_tail load failed!",
    .aiming = "Landslide::initAndStart: HIGHLIGHT",
    .itemRefsMissing = "!E! Landslide::initAndStart: itemRefs not loaded!",
    .clicked = "Landslide::mouseClicked: WORKING_S1",
    .washing = "Landslide::updatePosition: WORKING_S2",
    .freedItemWrongFlag = "!E! Landslide::updatePosition: (re-generatae tile) Wrong item flag: %d",
    .wrongTileType = "!E! Landslide::updatePosition: wrong item type! %d",
    .renewedItemWrongFlag = "!E! Landslide::updatePosition: Wrong item flag: %d",
    .noPlayWindow = "!E! Landslide::updatePosition: no play window to wear the tile down",
};

}  // namespace veltrana
