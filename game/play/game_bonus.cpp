// TGame: the level's two surprises as the play window drives them: the test tubes that pay a power-up
// charge, and the quick challenge with its prize. Their rules live with them; this is when they are asked.
#include <algorithm>

#include "play/game.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

// Another challenge is set only while this much of the level is left.
constexpr int32_t kNextChallengeMinRemainingMs = 360000;
constexpr uint32_t kNextChallengeMinMs = 250000, kNextChallengeMaxMs = 300000;
constexpr int kChallengeTutorial = 11;
constexpr const char* kExtraItemSuccessSound = "audio/sfx/extraitem_success.ogg";
constexpr const char* kExtraItemGoneSound = "audio/sfx/item_appears.ogg";

}  // namespace

int TGame::weaponCharges(WTYPE w) const {
    const userData* progress = userData::GetInstance();
    return progress ? progress->getWeaponCharges(w) : 0;
}

bool TGame::isWeaponUnlocked(WTYPE w) const {
    const userData* progress = userData::GetInstance();
    return progress && progress->isWeaponUnlocked(w);
}

void TGame::showOneTimeDialogOnce(int id) {
    if (userData* progress = userData::GetInstance()) progress->showOneTimeDialogOnce(ONETIME_NAMES(id));
}

bool TGame::isGameFinished() const {
    const userData* progress = userData::GetInstance();
    return progress && progress->getHighestStationId() == kStationCount;
}

bool TGame::stationHasChallenges() {
    const userData* progress = userData::GetInstance();
    if (!progress) return false;
    return quickTask::challengeLevel(progress->getCurrentStationId(), progress->getHighestStationId() == kStationCount) > 0;
}

void TGame::scheduleQuickTask(uint32_t minMs, uint32_t maxMs, uint32_t levelMs) {
    if (!stationHasChallenges()) {
        quickTask.setState(TS_DISABLED);
        return;
    }
    const userData* progress = userData::GetInstance();
    quickTask.setupAndCreateTask(progress->getCurrentStationId(), static_cast<int>(itemStyles.size()), itemStyles);
    quickTask.setActivationTime(minMs, maxMs, levelMs);
}

void TGame::stepQuickTask(int32_t realMs) {
    // A won challenge goes on being stepped (and paying) until it has disabled itself; only then is there
    // room for another.
    if (!quickTask.isDisabled()) {
        if (quickTask.isActive()) showOneTimeDialogOnce(kChallengeTutorial);
        quickTask.payPrizeStep();
        // The challenge's clocks stand whenever the level clock does: the opening fade, a running power-up.
        quickTask.stepTimers(static_cast<uint32_t>(std::max(realMs, 0)), weapons.active || globe.isPaused());
    }
    scheduleNextQuickTask("Game::OnTaskAnimate: trying to create another QuickTask");
}

void TGame::scheduleNextQuickTask(const char* logLine) {
    if (!quickTask.isDisabled() || !stationHasChallenges() || globe.getRemaining() <= kNextChallengeMinRemainingMs)
        return;
    writeLog(logLine, LOG_INFO);
    scheduleQuickTask(kNextChallengeMinMs, kNextChallengeMaxMs, static_cast<uint32_t>(globe.getRemaining()));
}

void TGame::payWholePrize() { quickTask.payWholePrize(); }

void TGame::offerExtraItems() {
    if (!extraItems.checkAvailableWeapons()) return;
    extraItems.announcePending = true;
    if (extraItems.placeExtraItems(tileImages[tileImageIndex(TT_TRIPLE)])) recountTiles();
}

void TGame::stepExtraItems(int32_t dt, bool boardIdle) {
    if (!extraItems.update(dt, boardIdle)) return;
    // The tubes replaced whatever stood on their cells, a selected item among them.
    if (isTableCell(input.selectedCell.col, input.selectedCell.row) &&
        board[input.selectedCell.col][input.selectedCell.row].item.type.get() == IT_EXTRA)
        input.selectedCell = kUnsetCell;
    clearHint();
}

WTYPE TGame::payExtraItemRun(int col1, int row1, int col2, int row2) {
    const WTYPE w = extraItems.weapon;
    traceBufferText(str::getFormatted("M%d", w.raw()), LB_EXTRAITEM, true);
    extraItems.active = false;
    if (PG50::TSoundRef sound = PG50::TSound::Get(kExtraItemSuccessSound, true)) sound->Play(false);
    if (w.raw() >= EARTHQUAKE && w.raw() <= FREEZETIME) {
        if (userData* progress = userData::GetInstance()) progress->addWeaponCharge(w);
        bonus.weaponChargeDelta[w.raw()] += 1;
        refreshWeaponButton(w.raw());
    }
    // The run's ends and the cell next to its smaller end.
    const bool inColumn = col1 == col2;
    const boardPos second = inColumn ? boardPos{col1, std::min(row1, row2) + 1} : boardPos{std::min(col1, col2) + 1, row1};
    extraItems.collect({boardPos{col1, row1}, second, boardPos{col2, row2}});
    // The power-up's symbol flies from the run to its button.
    if (PG50::TWindow* button = PG50::TWindowManager::GetInstance()->FindWindow(str::getFormatted("weapon%d", w.raw()), this)) {
        const PG50::TRect r = button->GetScreenRect();
        const PG50::TRect window = GetScreenRect();
        extraItems.flyToButton(board[second.col][second.row].pos,
                               PG50::TVec2(static_cast<float>(r.x1 + r.x2) / 2 - static_cast<float>(window.x1),
                                           static_cast<float>(r.y1 + r.y2) / 2 - static_cast<float>(window.y1)));
    }
    return w;
}

void TGame::collectSweptExtraItems(const std::array<boardPos, 3>& cells) {
    if (!extraItems.active || cells[0] == kUnsetCell) return;
    if (PG50::TSoundRef sound = PG50::TSound::Get(kExtraItemGoneSound, true))
        sound->Play(false);
    else
        writeLog("!E! game: item disappear sound not loaded!", LOG_ERROR);
    extraItems.collect(cells);
    extraItems.active = false;
}

void TGame::offerTestTubesForTest(WTYPE w) {
    extraItems.weapon = w;
    extraItems.active = true;
    extraItems.loadItemAndSparklePics();
}

}  // namespace veltrana
