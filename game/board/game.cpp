// TGame: construction, its sounds, and the board's part of every animation step.
#include "board/game.h"

#include "shell/log.h"

namespace veltrana {

// Plays the play window's sounds and advances its board animations by one step. The active flags
// are read in turn, so a fade-out that ends can start its fade-in within the same step.
const char* const kGameSoundFiles[kGameSoundCount] = {
    "audio/sfx/swap.ogg",      "audio/sfx/bad_match_01.ogg",  "audio/sfx/match3.ogg",     "audio/sfx/match4.ogg",
    "audio/sfx/match5.ogg",    "audio/sfx/item_fall_03.ogg",  "audio/sfx/lock_click.ogg", "audio/sfx/lock_disappear.ogg",
};

TGame::TGame() { writeLog("--- TGame Constructor ---", LOG_INFO); }

void TGame::playSound(GameSound sound) {
    if (sound < 0 || sound >= kGameSoundCount) return;
    if (const PG50::TSoundRef& handle = sounds[sound]) handle->Play(false);
}

void TGame::playSoundOncePerTick(GameSound sound, SoundStamp stamp) {
    const int32_t tick = globe.getRemaining();
    // The level clock serves as the tick number: three locks hit at one clock value give one
    // sound.
    if (soundStamps[stamp] == tick) return;
    soundStamps[stamp] = tick;
    playSound(sound);
}

bool TGame::boardAnimsActive() const { return swapData.active || fadeOutActive || fallActive || fadeInActive; }

void TGame::stepBoardAnims(int32_t dt) {
    if (swapData.active) swapStep(dt);
    if (fadeOutActive) stepFadeOutAnim(dt);
    if (fallActive) stepFallAnim(dt);
    if (fadeInActive) stepFadeInAnim(dt);
}

}  // namespace veltrana
