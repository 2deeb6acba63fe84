// TGame: whether a level can start at all, and a level in progress outliving the game's close. Whatever ends the run in an orderly way (the pause
// menu's save-and-quit, the quit question, the window's close button, a signal from the session), the level
// is stored the same way, so the next Play resumes it.
#include "base/file.h"
#include "play/game.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

namespace veltrana {

bool TGame::keepLevelForLater() {
    userData* progress = userData::GetInstance();
    // A finished level has handed its result over already; one that never started has nothing to keep.
    if (run.gameOverWindowSet || !progress || !progress->isLevelStarted()) return false;
    progress->setLevelRemainingTime(globe.getRemaining());
    recorder.leave();
    const bool progressStored = progress->saveUserData();
    const bool boardStored = saveAllGameData();
    return progressStored && boardStored;
}

TGame* TGame::runningLevel() {
    PG50::TWindowManager* windows = PG50::TWindowManager::GetInstance();
    PG50::TWindow* window = windows ? windows->FindWindow(kWindowName) : nullptr;
    if (!window || !window->IsKindOf(PG50::pfClassIdOf(&TGame::Create))) return nullptr;
    return static_cast<TGame*>(window);
}

PG50::str TGame::levelFileName(int levelIndex) { return PG50::str::getFormatted("levels/%d-new", levelIndex + 1); }

bool TGame::currentLevelReadable() {
    const userData* progress = userData::GetInstance();
    const int station = progress ? progress->getCurrentStationId() : 0;
    const int level = progress ? progress->getCurrentLevel() : 0;
    const PG50::str fileName = levelFileName(globalLevelIndex(station, level));
    PG50::TFileRef file = PG50::pf_open(fileName, PG50::kPfRead);
    if (file && file->IsValid() && PG50::pf_getc(file) != EOF) return true;
    writeLog(PG50::str::getFormatted("!E! Game::Create: this level cannot be started: %s is missing, empty or "
                                     "cannot be read",
                                     fileName.c_str()),
             LOG_ERROR);
    return false;
}

bool keepRunningLevel() {
    TGame* game = TGame::runningLevel();
    if (!game) return false;
    writeLog("Game::keepRunningLevel: the game closes during a level; the level is kept", LOG_INFO);
    return game->keepLevelForLater();
}

}  // namespace veltrana
