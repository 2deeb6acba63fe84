// TGame: drawing the level and the animation step that drives it, every 16 ms of the window's clock.
#include "play/game.h"
#include "shell/app_services.h"
#include "gfx/renderer.h"
#include "progress/level_result.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace veltrana {

bool TGame::isCovered() {
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    return manager->GetTopModalWindow() != FindParentModal();
}

void TGame::Draw() {
    showPendingMessages();
    PG50::TRenderer::Begin2d();
    drawBoardPanel();
    for (auto& column : board) {
        for (boardCell& cell : column) {
            if (cell.tile.type.get() != TT_NONE && cell.tile.sprite) cell.tile.sprite->Draw(PG50::TDrawSpec());
        }
    }
    for (auto& column : board) {
        for (boardCell& cell : column) {
            if (!isNoTile(cell.tile.type.raw()) && cell.item.sprite) cell.item.sprite->Draw(PG50::TDrawSpec());
        }
    }
    drawPointLabels();
    quickTask.Draw();
    globe.draw();
    if (weapons.active) weapons.Draw();
    matchTexts.Draw();
    extraItems.Draw();
    PG50::TRenderer::End2d();
}

bool TGame::OnTaskAnimate() {
    // A play window that was closed waits to be destroyed; its level is over.
    if (IsClosing()) return false;
    const levelRecorder::stepScope step = recorder.step();
    const int32_t now = static_cast<int32_t>(recorder.clock()->GetTime());
    // A dialog over the play window (pause, a tutorial, the time-out message) holds the level: its clock,
    // the hint's idle time and every animation wait until the dialog has gone.
    if (isCovered()) {
        lastClock = now;
        return true;
    }
    if (appServices* app = appServices::GetInstance(); app && app->IsAppInactive()) {
        writeLog("TGame::OnTaskAnimate: focus lost", LOG_INFO);
        pauseButtonPressed();
    }
    matchTexts.advance();
    if (run.gameEnded) {
        extraItems.stepFlight();
        if (!matchTexts.hasTexts() && !run.gameOverWindowSet) finishLevel();
        lastClock = now;
        PG50::TWindowManager::GetInstance()->InvalidateIfChanged();   // the last score texts still rise
        return true;
    }
    if (!anim.simpleFadeInActive) stepBoardAnims(kStepMs);
    if (anim.simpleFadeInActive) {
        simpleFadeInStep(kStepMs);
    } else if (run.firstFrame) {
        run.firstFrame = false;
        showStartDialogs();
    }
    if (anim.simpleFadeOutActive) simpleFadeOutStep(kStepMs);
    globe.update(kStepMs);
    handleTimeOut();
    if (run.testTubesTurnPending && !isBoardBusy()) turnTestTubesOrdinary();
    if (isBoardBusy()) {
        stepExtraItems(kStepMs, false);
        clearHint();
    } else {
        stepExtraItems(kStepMs, true);
        stepIdleHint(now - lastClock);
        if (run.remainingTiles == 0 && !run.gameEnded) {
            writeLog("-- Level Complete! --", LOG_INFO);
            endWeaponForLevelEnd();
            run.stats.timeMs = levelPlayTime(globe.elapsed(), globe.getLength());
            if (userData* progress = userData::GetInstance()) progress->setLevelRemainingTime(globe.getRemaining());
            run.gameEnded = true;
        }
    }
    stepQuickTask(now - lastClock);
    if (weapons.active) {
        weapons.Update();
        // Freeze time lets every sound of the board play again at once.
        if (weapons.activeWeapon.get() == FREEZETIME) run.soundStamps = {};
    } else if (weapons.done) {
        finishWeaponRun();
    }
    lastClock = now;
    // Most steps of a level move nothing that shows (an idle board waits for the clock's next second):
    // a picture is asked for only when the screen would look different.
    PG50::TWindowManager::GetInstance()->InvalidateIfChanged();
    return true;
}

}  // namespace veltrana
