// TGame: construction and destruction, its sounds, and the board's part of every animation step.
#include "play/game.h"

#include <vector>

#include "shell/analytics.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana {

namespace {

// The level music is let go with the window; a short fade keeps the change of screens soft.
constexpr float kMusicFadeSeconds = 0.5f;

// Another play window that is open and not going: it has started its own level on the board table.
bool anotherGameOpen(const PG50::TWindow* window, const TGame* self) {
    if (!window || window->IsClosing()) return false;
    if (window != self && window->IsKindOf(PG50::pfClassIdOf(&TGame::Create))) return true;
    for (size_t i = 0; i < window->GetChildCount(); ++i)
        if (anotherGameOpen(window->GetChild(i), self)) return true;
    return false;
}

}  // namespace

const char* const kGameSoundFiles[kGameSoundCount] = {
    "audio/sfx/swap.ogg",      "audio/sfx/bad_match_01.ogg",  "audio/sfx/match3.ogg",     "audio/sfx/match4.ogg",
    "audio/sfx/match5.ogg",    "audio/sfx/item_fall_03.ogg",  "audio/sfx/lock_click.ogg", "audio/sfx/lock_disappear.ogg",
};

PG50::TWindow* TGame::Create() {
    // A level whose file cannot be read is never played: an empty board would count as cleared at once.
    if (!currentLevelReadable()) return nullptr;
    auto* game = new TGame();
    game->startup(true);
    return game;
}

TGame::TGame() {
    writeLog("--- TGame Constructor ---", LOG_INFO);
    weapons.setServices(this);
    extraItems.setServices(this);
    quickTask.setServices(this);
}

TGame::~TGame() {
    writeLog("--- TGame Destructor ---", LOG_INFO);
    flushTraceBuffers();
    analyticsLevelClosed();
    // A window closed while a handler runs goes after the screen that replaced it was built; when that
    // screen is a new play window, the board and "gGameRunning" are already its own.
    bool successor = false;
    if (PG50::TWindowManager::Exists()) {
        PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
        for (size_t i = 0; i < manager->GetModalCount() && !successor; ++i)
            successor = anotherGameOpen(manager->GetModal(i), this);
        if (!successor) manager->GetScript()->DoLuaString("gGameRunning = false;", -1, 0);
        for (const char* name : kLuaFunctionNames) UnregisterLuaFunction(name);
    }
    pointLabels.clear();
    for (auto& column : board) {
        if (successor) break;
        for (boardCell& cell : column) {
            cell.item.sprite.reset();
            cell.tile.sprite.reset();
        }
    }
    // The sound manager keeps every playing instance: without this the level's music would play on over
    // the next screen.
    if (musicInstance) musicInstance->Kill(kMusicFadeSeconds);
    musicInstance.reset();
}

void TGame::playSound(GameSound sound) {
    if (sound < 0 || sound >= kGameSoundCount) return;
    if (const PG50::TSoundRef& handle = sounds[sound]) handle->Play(false);
}

void TGame::playSoundOncePerTick(GameSound sound, SoundStamp stamp) {
    const int32_t tick = globe.getRemaining();
    if (run.soundStamps[stamp] == tick) return;
    run.soundStamps[stamp] = tick;
    playSound(sound);
}

bool TGame::boardAnimsActive() const { return anim.swapData.active || anim.fadeOutActive || anim.fallActive || anim.fadeInActive; }

void TGame::stepBoardAnims(int32_t dt) {
    if (anim.swapData.active) swapStep(dt);
    if (anim.fadeOutActive) stepFadeOutAnim(dt);
    if (anim.fallActive) stepFallAnim(dt);
    if (anim.fadeInActive) stepFadeInAnim(dt);
}

}  // namespace veltrana
