// TGame: the end of the level's time (the time-ran-out dialog and the resource lock), and the tile count
// that decides when the level is complete.
#include "play/game.h"
#include "powerups/particle_effect.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

const PG50::TColor kLockedLabelColour(0, 0, 0, 0.8f);
// The sparkle over tubes that the time-out turned starts bright, not from nothing.
constexpr float kTurnedTubeSparkleAlpha = 0.8f;

}  // namespace

void TGame::lockResources() {
    writeLog("Game::lockResources: time ran out", LOG_INFO);
    PG50::TWindowManager::GetInstance()->DoLuaString(this, "setLockVisible( true )");
    for (pointLabel& label : pointLabels)
        if (label.text) label.text->SetColor(kLockedLabelColour);
    // A resumed level may still be moving: its tubes turn once the board stands still.
    run.testTubesTurnPending = true;
    if (!isBoardBusy()) turnTestTubesOrdinary();
}

void TGame::turnTestTubesOrdinary() {
    run.testTubesTurnPending = false;
    if (!extraItems.active) return;
    std::array<boardPos, 3> cells{};
    size_t found = 0;
    for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col)
        for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
            if (board[col][row].item.type.get() != IT_EXTRA) continue;
            if (found == cells.size()) {
                writeLog("!E! Game::lockResources: index too high!", LOG_ERROR);
                continue;
            }
            cells[found++] = boardPos{col, row};
        }
    if (found == 0) return;
    extraItems.collect(cells);
    extraItems.sparkleAlpha = kTurnedTubeSparkleAlpha;
    extraItems.active = false;
    for (size_t i = 0; i < found; ++i) {
        boardCell& cell = board[cells[i].col][cells[i].row];
        // A style file that names a tube style of its own must not turn a tube into a tube again.
        const int r = TParticleEffect::pickOtherStyle(itemStyles, IT_EXTRA);
        if (r < 0) continue;
        const itemStyle& style = itemStyles[static_cast<size_t>(r)];
        cell.item.flag = IF_IDLE;
        cell.item.type = style.type;
        cell.item.sprite = TParticleEffect::newSpriteAt(style.itemImageNormal, cell.pos, 1.0f);
    }
    for (size_t i = 0; i < found; ++i) checkMatchesAt(cells[i], true);
}

void TGame::recountTiles() {
    const int32_t count = tileHitsLeft();
    if (run.remainingTiles < count) {
        writeLog(str::getFormatted("!E! Game::OnTaskAnimate: remTiles > remaining Tiles: %d, %d", count, run.remainingTiles),
                 LOG_ERROR);
        return;
    }
    // The extra items turn a lock under them into a triple tile without a hit.
    run.remainingTiles = count;
}

void TGame::handleTimeOut() {
    if (!globe.isTimeOver() || run.timeOver) return;
    if (boardAnimsActive() || anim.simpleFadeInActive || anim.simpleFadeOutActive) return;
    // A targeted power-up still waiting for its click is put away without taking its charge.
    if (weapons.active && Weapons::isTargeted(bonus.weaponWaitingForPosition.raw()))
        cancelAiming("Game::OnTaskAnimate: weapon cancelled, weapon: %d");
    if (weapons.active) return;
    PG50::TWindowManager::GetInstance()->DoLuaString(
        this, "DisplayDialog{\"scripts/ok.lua\", body =\"timeRanOutDescription\", title = \"timeRanOutTitle\"};");
    lockResources();
    run.timeOver = true;
}

}  // namespace veltrana
