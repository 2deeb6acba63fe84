// TGame: a level left in the middle. On quit the board, the fall and fade lists and the run's state are
// stored for the player; the next play window of the level puts them back over the freshly loaded level.
//
// The stored game comes from the player's disk. Before anything of it is used it must fit the level: the
// same cells with and without tiles, tiles only worn down, items only on tiles and with a style in the
// level, the tile count matching the tiles, and every list entry on the playfield. A stored game that does
// not fit is reported once and the level goes on with a new board and its stored time; nothing of it is
// half applied.
#include <memory>
#include <string>
#include <utility>

#include "base/platform.h"
#include "play/game.h"
#include "progress/level_result.h"
#include "progress/snapshot_record.h"
#include "progress/userdata.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

std::string cellText(boardPos p) { return std::to_string(p.col) + "," + std::to_string(p.row); }

str misfitLine(const std::string& why) {
    return str::getFormatted("!E! Game::loadAllGameData: the stored game does not fit the level (%s)", why.c_str());
}

// The two cells of a running swap are neighbours: item1 is the right-hand or the lower one.
bool swapCellsFit(const swapState& swap) {
    if (!isPlayfieldCell(swap.item1) || !isPlayfieldCell(swap.item2)) return false;
    const boardPos step = swap.upDownSwap ? boardPos{0, 1} : boardPos{1, 0};
    return swap.item1 == boardPos{swap.item2.col + step.col, swap.item2.row + step.row};
}

// The play window's state that a stored game holds, each beside its stored place, for both directions: saving
// copies from the window into the record, resuming from the record into the window. The board table, the test
// tubes and the challenge are not plain values and go by their own routes.
template <typename Anim, typename Run, typename Bonus, typename Record, typename Visit>
void forEachStoredPart(Anim& anim, Run& run, Bonus& bonus, Record& record, Visit visit) {
    auto& state = record.state;
    visit(run.gameEnded, state.gameEnded);
    visit(run.gameOverWindowSet, state.gameOverWindowSet);
    visit(anim.fallActive, state.fallActive);
    visit(anim.fallStartCol, state.fallStartCol);
    visit(anim.fallEndCol, state.fallEndCol);
    visit(anim.fadeOutActive, state.fadeOutActive);
    visit(anim.fadeInActive, state.fadeInActive);
    visit(run.remainingTiles, state.remainingTiles);
    visit(run.bgrNum, state.bgrNum);
    visit(anim.swapData, state.swap);
    visit(run.earnings, state.earnings);
    visit(run.stats, state.stats);
    visit(bonus.weaponChargeDelta, state.weaponChargeDelta);
    visit(anim.falldata, record.falls);
    visit(anim.fadeInData, record.fadeIns);
    visit(anim.fadeOutData, record.fadeOuts);
}

}  // namespace

bool TGame::saveAllGameData() {
    writeLog("Game::saveAllGameData: saving Game data to disk", LOG_INFO);
    auto record = std::make_unique<gameplaySnapshot>();
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const boardCell& cell = board[col][row];
            boardCell& saved = record->table[col][row];
            saved.tile.type = cell.tile.type;
            saved.item.type = cell.item.type;
            saved.item.flag = cell.item.flag;
            saved.pos = cell.pos;
        }
    }
    record->state.extraItems = extraItems.snapshotRecord();
    // A won challenge pays the rest of its prize now, so the stored earnings hold it; an ended one makes room
    // for the next.
    payWholePrize();
    if (quickTask.isFinished()) {
        quickTask.setState(TS_DISABLED);
        scheduleNextQuickTask("Game::saveAllGameData: trying to create another QuickTask");
    }
    record->state.challenge = quickTask.getCoreRecord();
    forEachStoredPart(std::as_const(anim), std::as_const(run), std::as_const(bonus), *record,
                      [](const auto& own, auto& stored) { stored = own; });
    // Pictures are never stored: the resumed level chooses them again from its own styles.
    for (fadeData& fade : record->fadeIns) fade.item.sprite.reset();
    for (fadeData& fade : record->fadeOuts) fade.item.sprite.reset();

    userData* progress = userData::GetInstance();
    return progress && progress->saveGameplayData(*record);
}

bool TGame::hasItemStyle(int itemType) const {
    const int index = itemType - 1;
    return index >= 0 && index < static_cast<int>(itemStyles.size()) && itemStyles[index].type.raw() == itemType;
}

str TGame::snapshotMisfit(const gameplaySnapshot& record) const {
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const int levelTile = board[col][row].tile.type.raw();
            const boardCell& saved = record.table[col][row];
            const int savedTile = saved.tile.type.raw();
            const std::string where = "cell " + cellText(boardPos{col, row});
            // Tiles are only ever worn down, and a cell without a playfield tile stays as the level has it.
            const bool tileFits =
                isNoTile(levelTile) ? savedTile == levelTile : !isNoTile(savedTile) && savedTile <= levelTile;
            if (!tileFits)
                return misfitLine(where + ": tile type " + std::to_string(savedTile) + ", the level has " +
                                  std::to_string(levelTile));
            const int itemType = saved.item.type.raw();
            if (itemType == IT_NONE) continue;
            if (isNoTile(savedTile) || !isPlayfieldCell(boardPos{col, row}))
                return misfitLine(where + ": an item without a tile");
            // Test tubes are checked with their offer, which may be left out on its own.
            if (itemType != IT_EXTRA && !hasItemStyle(itemType))
                return str::getFormatted("!E! Game::loadAllGameData: wrong item type?!? Type: %d", itemType);
        }
    }
    const int32_t tileHits = tileHitsLeft(record.table);

    const snapshotState& state = record.state;
    // The tile count decides when the level is complete: it must be the count of the stored tiles.
    if (state.remainingTiles != tileHits)
        return misfitLine("remainingTiles " + std::to_string(state.remainingTiles) + ", the tiles need " +
                          std::to_string(tileHits));
    if (state.bgrNum < 1 || state.bgrNum > kBackgroundCount)
        return misfitLine("background " + std::to_string(state.bgrNum));
    if (state.fallStartCol < 0 || state.fallStartCol > kBoardCols || state.fallEndCol < 0 ||
        state.fallEndCol > kBoardCols)
        return misfitLine("fall columns " + std::to_string(state.fallStartCol) + ".." +
                          std::to_string(state.fallEndCol));
    if (state.swap.active) {
        const swapState& swap = state.swap;
        if (!swapCellsFit(swap) || swap.swapDistance > static_cast<float>(kCellSize))
            return misfitLine("swap of cells " + cellText(swap.item1) + " and " + cellText(swap.item2));
        for (const boardPos p : {swap.item1, swap.item2})
            if (record.table[p.col][p.row].item.type.get() == IT_NONE)
                return misfitLine("swap of an empty cell " + cellText(p));
    }
    for (const fallData& fall : record.falls)
        if (!isPlayfieldCell(fall.place)) return misfitLine("falling item at cell " + cellText(fall.place));

    struct fadeList {
        const std::vector<fadeData>& fades;
        const char* name;
        const char* wrongType;
    };
    const fadeList lists[] = {
        {record.fadeIns, "fade-in", "!E! Game::loadAllGameData: wrong item type 2 ?!? Type: %d"},
        {record.fadeOuts, "fade-out", "!E! Game::loadAllGameData: wrong item type 3 ?!? Type: %d"},
    };
    for (const fadeList& list : lists) {
        for (const fadeData& fade : list.fades) {
            if (!isPlayfieldCell(fade.place))
                return misfitLine(std::string(list.name) + " item at cell " + cellText(fade.place));
            if (fade.futureYPos < 0 || fade.futureYPos > kBoardRows)
                return misfitLine(std::string(list.name) + " item heading for row " + std::to_string(fade.futureYPos));
            const int itemType = fade.item.type.raw();
            if (itemType != IT_NONE && itemType != IT_EXTRA && !hasItemStyle(itemType))
                return str::getFormatted(list.wrongType, itemType);
        }
    }
    return str();
}

std::string TGame::extraItemsMisfit(const gameplaySnapshot& record) const {
    const extraItemRecord& offer = record.state.extraItems;
    if (!record.state.extraItemsProblem.empty()) return record.state.extraItemsProblem;
    int tubes = 0;
    for (const auto& column : record.table)
        for (const boardCell& cell : column)
            if (cell.item.type.get() == IT_EXTRA) ++tubes;
    if (tubes > 3) return std::to_string(tubes) + " test tubes on the board";
    if (tubes > 0 && !(offer.active && offer.iconsCreated)) return "test tubes on the board without their offer";
    if (offer.appearDelay != extraItemRecord::kNoCountdown)
        for (const boardPos p : offer.places)
            if (isNoTile(record.table[p.col][p.row].tile.type.raw()))
                return "a test tube's cell " + cellText(p) + " without a tile";
    return std::string();
}

std::string TGame::challengeMisfit(const quickTaskRecord& challenge) const {
    if (challenge.state.get() == TS_DISABLED) return std::string();
    for (const taskGoal* goal : {&challenge.info.goal1, &challenge.info.goal2}) {
        const int item = goal->item.raw();
        if (item != IT_NONE && !hasItemStyle(item)) return "item " + std::to_string(item) + " that the level does not have";
    }
    return std::string();
}

PG50::TSpriteRef TGame::newItemSprite(int itemType, PG50::TVec2 at) const {
    PG50::TSpriteRef sprite = itemType == IT_EXTRA
                                  ? extraItems.newItemSprite(at)
                                  : PG50::TSprite::Create(0, itemStyles[static_cast<size_t>(itemType - 1)].itemImageNormal);
    PG50::TDrawSpec& spec = sprite->GetDrawSpec();
    spec.matrix = PG50::TMat3::Identity();
    spec.SetPosition(at);
    spec.alpha = 0;   // the board fades in as after every start
    return sprite;
}

void TGame::restoreSnapshot(const gameplaySnapshot& record) {
    // The test tubes' pictures first: tubes on the stored board are drawn with them.
    extraItems.setRecord(record.state.extraItems);
    if (extraItems.isOffered()) extraItems.loadItemAndSparklePics();
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            boardCell& cell = board[col][row];
            const boardCell& saved = record.table[col][row];
            cell.pos = saved.pos;
            // Cells without a playfield tile keep what the level gave them (border pieces included).
            if (!isNoTile(saved.tile.type.raw())) {
                newTileSprite(col, row, tileImages[tileImageIndex(saved.tile.type.raw())].texture, 1.0f);
                cell.tile.type = saved.tile.type;
                setTileAlpha(col, row);
            }
            cell.item = itemData();
            cell.item.type = saved.item.type;
            cell.item.flag = saved.item.flag;
            if (saved.item.type.get() != IT_NONE) cell.item.sprite = newItemSprite(saved.item.type.raw(), cell.pos);
        }
    }

    forEachStoredPart(anim, run, bonus, record, [](auto& own, const auto& stored) { own = stored; });
    // Games stored by earlier builds between the last tile and the result hold the clock's time unrounded.
    if (run.gameEnded) run.stats.timeMs = levelPlayTime(run.stats.timeMs, run.remainingTime);
    updatePointLabels();
    if (record.state.challenge.state.get() == TS_DISABLED)
        quickTask.setState(TS_DISABLED);
    else
        quickTask.resumeTask(record.state.challenge, itemStyles);

    if (anim.swapData.active) {
        placeSprite(board[anim.swapData.item1.col][anim.swapData.item1.row].item.sprite, anim.swapData.i1currpos);
        placeSprite(board[anim.swapData.item2.col][anim.swapData.item2.row].item.sprite, anim.swapData.i2currpos);
    }

    for (const fallData& fall : anim.falldata) placeSprite(board[fall.place.col][fall.place.row].item.sprite, fall.currPos);

    for (std::vector<fadeData>* list : {&anim.fadeInData, &anim.fadeOutData}) {
        for (fadeData& fade : *list) {
            if (fade.item.type.get() == IT_NONE) continue;
            fade.item.sprite = newItemSprite(fade.item.type.raw(), board[fade.place.col][fade.place.row].pos);
        }
    }
}

void TGame::dropUnfitBonuses(gameplaySnapshot& record) const {
    if (const std::string why = extraItemsMisfit(record); !why.empty()) {
        writeLog(str::getFormatted("!E! Game::loadAllGameData: the stored extra items cannot be used (%s)", why.c_str()),
                 LOG_ERROR);
        record.state.extraItems = extraItemRecord();
        // Tubes without their offer would never pay: they become items of the level.
        auto ordinary = [this](itemData& item) {
            if (item.type.get() != IT_EXTRA || itemStyles.empty()) return;
            const int r = PG50::TPlatform::GetInstance()->RandRange(0, static_cast<int>(itemStyles.size()) - 1);
            item.type = itemStyles[static_cast<size_t>(r)].type;
        };
        for (auto& column : record.table)
            for (boardCell& cell : column) ordinary(cell.item);
        for (std::vector<fadeData>* list : {&record.fadeIns, &record.fadeOuts})
            for (fadeData& fade : *list) ordinary(fade.item);
    }
    const std::string challengeProblem = !record.state.challengeProblem.empty()
                                             ? record.state.challengeProblem
                                             : challengeMisfit(record.state.challenge);
    if (!challengeProblem.empty()) {
        writeLog(str::getFormatted("!E! Game::loadAllGameData: the stored quick challenge cannot be used (%s)",
                                   challengeProblem.c_str()),
                 LOG_ERROR);
        record.state.challenge = quickTaskRecord();
    }
}

bool TGame::loadAllGameData() {
    writeLog("Game::loadAllGameData: loading Game data from disk", LOG_INFO);
    userData* progress = userData::GetInstance();
    if (!progress) return false;
    auto record = std::make_unique<gameplaySnapshot>();
    std::string problem;
    str failure;
    switch (progress->loadGameplayData(*record, problem)) {
        case snapshotRead::kMissing:
            writeLog("!W! Game::loadAllGameData: no stored game for the level in progress", LOG_WARNING);
            break;
        case snapshotRead::kDamaged:
            failure =
                str::getFormatted("!E! Game::loadAllGameData: the stored game cannot be used (%s)", problem.c_str());
            break;
        case snapshotRead::kLoaded:
            failure = snapshotMisfit(*record);
            if (failure.empty()) {
                dropUnfitBonuses(*record);
                restoreSnapshot(*record);
                return true;
            }
            break;
    }
    if (!failure.empty()) writeLog(failure, LOG_ERROR);
    writeLog("Game::loadAllGameData: the level starts with a new board", LOG_INFO);
    return false;
}

}  // namespace veltrana
