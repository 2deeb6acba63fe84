// TGame: starting and restarting a level, the window's set-up and its six Lua functions, the start dialogs,
// pause, restart and quit, and the level end with its result dialog.
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "base/platform.h"
#include "play/game.h"
#include "shell/app_services.h"
#include "progress/level_result.h"
#include "progress/userdata.h"
#include "shell/analytics.h"
#include "shell/child_text.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

// The window animation started in Init ticks once per game step, so this interval follows kStepMs
// and should not be given a value of its own.
constexpr uint32_t kAnimationMs = TGame::kStepMs;
constexpr int kAnimationRepeat = 3;   // for ever
// showStartDialogs shows nothing once the player's highest station equals this value.
constexpr int kFinishedStation = kStationCount;
// startup picks a track with station % 5 + 1, so station 7 gives 7 % 5 + 1 = 3 and plays
// gamemusic_03. The zero in kGameMusic is fixed text, so the two-digit names hold only while this
// count stays below ten.
constexpr int kMusicCount = 5;
// The level's first quick challenge starts this far in.
constexpr uint32_t kFirstChallengeMinMs = 60000, kFirstChallengeMaxMs = 180000;

constexpr const char* kGameMusic = "audio/music/gamemusic_0%d.ogg?group=1";
constexpr const char* kTutorialSound = "audio/sfx/tutorial_sound.ogg";
constexpr const char* kResultSound = "audio/sfx/weapon_unlocked_dialog_snd.ogg";
// Indexed by GameSound in loadSounds, so the order here must follow that enum or a failed load is
// logged under the wrong name.
constexpr const char* kSoundNames[kGameSoundCount] = {"SND_SWAP",  "SND_MATCHFAIL", "SND_MATCH3",      "SND_MATCH4",
                                                      "SND_MATCH5", "SND_FALLENDED", "SND_LOCK_UNLOCK", "SND_LOCK_DISAPPEAR"};
// Reported in this order when they fail to load.
constexpr GameSound kSoundReportOrder[kGameSoundCount] = {SND_LOCK_UNLOCK, SND_LOCK_DISAPPEAR, SND_MATCH3,   SND_MATCH4,
                                                          SND_MATCH5,      SND_SWAP,           SND_MATCHFAIL, SND_FALLENDED};

// The one-time dialogs that come with a station's level 1 and with its level 0.
struct stationDialog {
    // Matched against the current station id; the second number is turned into an ONETIME_NAMES
    // value. A station without a row gets no dialog from that table.
    int station;
    int dialog;
};
constexpr stationDialog kLevelOneDialogs[] = {{0, 2}, {3, 14}, {8, 15}};
constexpr stationDialog kLevelZeroDialogs[] = {{0, 13}, {1, 18}, {15, 17}};

// The stations whose first level shows one item type in its next look.
struct newItemDialog {
    // The flag remembers that the dialog was shown, while level and itemType are handed to the
    // dialog's script as gLevel and gItemType. Station 5, for instance, uses flag 7 and sets
    // gLevel to 2 and gItemType to 3.
    int station;
    int flag;
    int level;
    int itemType;
};
// showNewItemDialog stops at the first row for the station, so a second row for the same station
// would never be reached.
constexpr newItemDialog kNewItemDialogs[] = {
    {3, 9, 2, 4}, {5, 7, 2, 3}, {7, 5, 2, 2}, {9, 3, 2, 1}, {11, 10, 3, 4}, {14, 8, 3, 3}, {16, 6, 3, 2}, {17, 4, 3, 1},
};

PG50::TWindowManager* windows() { return PG50::TWindowManager::GetInstance(); }

TGame* self(lua_State* L) { return PG50::TWindow::FromLua<TGame>(L); }
// Numbers from Lua are whole numbers that fit a signed byte.
int8_t byteArg(lua_State* L) { return static_cast<int8_t>(PG50::pfArgInt(L, 1)); }

// Like the five wrappers below, this finds the window from the Lua state, passes on at most the
// first argument and returns 0, meaning that Lua gets no results back.
int luaSendGameMessage(lua_State* L) {
    self(L)->SendGameMessage(PG50::pfArgString(L, 1));
    return 0;
}
int luaDoReShuffle(lua_State* L) {
    self(L)->doReShuffle(PG50::pfArgBool(L, 1));
    return 0;
}
int luaSetWeaponButtonVisibility(lua_State* L) {
    self(L)->refreshWeaponButton(byteArg(L));
    return 0;
}
int luaWeaponButtonPushed(lua_State* L) {
    self(L)->weaponButtonPushed(byteArg(L));
    return 0;
}
int luaPauseButtonPressed(lua_State* L) {
    self(L)->pauseButtonPressed();
    return 0;
}
int luaRestartButtonPressed(lua_State* L) {
    self(L)->restartButtonPressed(byteArg(L));
    return 0;
}
// Init pairs these with kLuaFunctionNames by index. The assert compares only the two lengths, so a
// change of order in one list has to be made in the other by hand.
constexpr lua_CFunction kLuaFunctions[] = {luaSendGameMessage,    luaDoReShuffle,        luaSetWeaponButtonVisibility,
                                           luaWeaponButtonPushed, luaPauseButtonPressed, luaRestartButtonPressed};
static_assert(std::size(kLuaFunctions) == std::size(TGame::kLuaFunctionNames));

}  // namespace

// With firstTime set this runs ahead of Init and PostChildrenInit, which then do the work that
// needs the labels and child windows. A restart does not pass through those two again, so the
// branches for !firstTime repeat their steps here. The order matters: the old level is put away,
// the state is replaced, the random stream is set, the level file is loaded, and only then is the
// board restored or dealt.
void TGame::startup(bool firstTime) {
    userData* progress = userData::GetInstance();
    if (!firstTime) {
        // Cleared before isLevelStarted is asked further down, so a restart deals a new board
        // instead of resuming the stored game.
        if (progress) progress->setLevelStarted(false);
        assets.Clear();
        matchTexts.clear();
        for (tileImage& image : borderImages) image = tileImage();
        for (tileImage& image : tileImages) image = tileImage();
        itemStyles.clear();
        // A power-up being aimed is put away; its charge was never taken.
        if (weapons.active) weapons.stopActiveWeapon();
        weapons.active = weapons.done = false;
        // The clock starts again from the level's full time.
        globe.reset();
        quickTask.setState(TS_DISABLED);
        extraItems.reset();
        extraItems.resetItemAndSparklePics();
        // Must come before bonus is replaced below, because the charge differences it works from
        // are kept there and would be lost.
        undoChargeChanges();
    }

    exitAllowed = true;
    analyticsLevelPlayed();
    setCursorKind(CURSOR_BOARD);

    if (firstTime) loadSounds();

    assets.SetAutoLoad(true);
    resetBoard(kBoardOffsetX, kBoardOffsetY);

    // Every level starts from fresh state; a restart keeps its background and its count of tries, a first
    // start takes the count from the player's progress.
    levelRunState fresh;
    fresh.bgrNum = run.bgrNum;
    // On a restart the count comes from the old run, so it has to be copied before run is
    // overwritten two lines down.
    fresh.stats.levelTries = firstTime && progress ? progress->getCurrentLevelTries() : run.stats.levelTries;
    fresh.firstFrame = true;
    run = std::move(fresh);
    anim = boardAnimations{};
    input = selectionState{};
    bonus = bonusState{};
    // The earnings are back at their fresh values, so the labels must follow. On a first start
    // they do not exist yet; Init creates and fills them.
    if (!firstTime) updatePointLabels();

    const int station = progress ? progress->getCurrentStationId() : 0;
    const int level = progress ? progress->getCurrentLevel() : 0;
    // Stations follow one another in a single numbering: level 2 of station 3 becomes 3 *
    // kLevelsPerStation + 2. The level file's name is built from this index.
    run.levelIndex = static_cast<int16_t>(level + station * kLevelsPerStation);
    run.resuming = progress && progress->isLevelStarted();
    // Before anything of the level draws a random number: the level's stream is seeded (or put back) here.
    if (run.resuming)
        recorder.resumeLevel(station, level);
    else
        recorder.startLevel(station, level);
    if (run.resuming) {
        writeLog("Game::startup: resuming level", LOG_INFO);
        writeTrace("[RESUMELEVEL]");
    } else {
        writeLog("Game::startup: starting level", LOG_INFO);
    }
    const str fileName = levelFileName(run.levelIndex);
    writeLog(str::getFormatted("Loading Level: %s", fileName.c_str()), LOG_INFO);
    writeTrace(str::getFormatted("[LEVELNAME]\n%s", fileName.c_str()));
    loadLevel(fileName);

    // This needs the loaded level: the clock takes run.remainingTime, the pictures come from
    // itemStyles, and the challenge is planned within the time that the clock has just been given.
    if (!firstTime) {
        globe.setProperties(run.remainingTime);
        setResourcePics();
        scheduleQuickTask(kFirstChallengeMinMs, kFirstChallengeMaxMs, static_cast<uint32_t>(globe.getRemaining()));
    }

    // A resumed level keeps its clock (read with the level file) and gets its board, lists and run back from
    // the stored game; without a usable one it is dealt a new board, which may get the test tubes.
    run.snapshotRestored = run.resuming && loadAllGameData();
    if (!run.snapshotRestored) {
        // Drawn from the looks stream, so the choice of picture does not shift the level's own
        // random numbers. A restart skips this and keeps the number carried over in fresh.
        if (firstTime) run.bgrNum = PG50::TPlatform::GetInstance()->GetLooksRandom().RandRange(1, kBackgroundCount);
        generateBoard();
        offerExtraItems();
    }

    windows()->DoLuaString(this, str::getFormatted("SetBitmap('backgroundImage','backgrounds/bg_%d', 1.0)", run.bgrNum));
    // The clock stands still while the items fade in; simpleFadeInStep lets it run again once all
    // of them are fully visible.
    anim.simpleFadeInActive = true;
    globe.setPaused(true);

    // Music is started on the first start only, so a restart does not lay a second copy over the
    // one already playing.
    if (firstTime) {
        const int music = station % kMusicCount + 1;
        if (PG50::TSoundRef sound = PG50::TSound::Get(str::getFormatted(kGameMusic, music), false))
            musicInstance = sound->Play(true);
    }
    windows()->GetScript()->DoLuaString("gGameRunning = true;", -1, 0);
    if (getLogLevel().raw() > 0) writeGameDataDump();
}

// A sound that fails to load is only logged and its slot stays empty. Loading goes by index, while
// reporting has its own fixed order, hence the two loops.
void TGame::loadSounds() {
    for (int i = 0; i < kGameSoundCount; ++i) sounds[i] = PG50::TSound::Get(kGameSoundFiles[i], true);
    for (GameSound sound : kSoundReportOrder)
        if (!sounds[sound]) writeLog(str::getFormatted("!E! Couldnt load %s", kSoundNames[sound]), LOG_ERROR);
}

// Relies on startup having loaded the level, since the power-ups are given its tile images and
// item styles here. The labels have to be created before they are updated, as updatePointLabels
// only walks the existing ones.
void TGame::Init(PG50::TWindowStyle& style) {
    lastClock = static_cast<int32_t>(recorder.clock()->GetTime());
    for (size_t i = 0; i < std::size(kLuaFunctions); ++i) RegisterLuaFunction(kLuaFunctionNames[i], kLuaFunctions[i]);
    createPointLabels();
    updatePointLabels();
    StartWindowAnimation(kAnimationMs, kAnimationRepeat);
    FindParentModal()->SetDefaultFocus(this);
    weapons.setClock(recorder.clock(), tileImages, itemStyles);
    TWindow::Init(style);
}

// The resource pictures are child windows, so they can be filled only now that the children exist.
// The clock is set before the challenge is scheduled, because the schedule reads the remaining
// time from it.
void TGame::PostChildrenInit(PG50::TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    attachKeyCursorView();
    globe.setProperties(run.remainingTime);
    // A resumed level brought its challenge along with its stored game.
    if (!run.snapshotRestored)
        scheduleQuickTask(kFirstChallengeMinMs, kFirstChallengeMaxMs, static_cast<uint32_t>(globe.getRemaining()));
    setResourcePics();
    // Applies to a level resumed after its time had run out. It has to follow setResourcePics,
    // which ends by hiding the lock.
    if (globe.isTimeOver() && run.timeOver) lockResources();
}

// Puts the player's charges back to what they were before this level's gains and uses. A
// difference of -2 means two were spent and gives two back; +1 means one was won and takes it
// away. Each difference is zeroed afterwards, so a second call changes nothing.
void TGame::undoChargeChanges() {
    userData* progress = userData::GetInstance();
    for (int w = 0; w < kWeaponTypeCount; ++w) {
        const int delta = bonus.weaponChargeDelta[w];
        if (delta == 0) continue;
        if (progress) {
            for (int i = 0; i < std::abs(delta); ++i) {
                if (delta < 0)
                    progress->addWeaponCharge(WTYPE(w));
                else
                    progress->decWeaponCharge(WTYPE(w));
            }
        }
        bonus.weaponChargeDelta[w] = 0;
        refreshWeaponButton(w);
    }
}

// The end of the abandoned try is recorded first, because startup replaces run and starts the
// recorder on a new level. The power-ups then need the new pictures, since startup cleared the
// ones they were given before.
void TGame::restartLevel() {
    writeLog("Game::restartLevel: restarting level", LOG_INFO);
    recordLevelEnd(false);
    startup(false);
    // The level's pictures were loaded afresh.
    weapons.setClock(recorder.clock(), tileImages, itemStyles);
    for (pointLabel& label : pointLabels)
        if (label.text) label.text->SetColor(pointLabel::kRunningColour);
    showArmedButton(NO_WEAPON);
}

// Shows at most one dialog, and only once per flag. The flag is set before the dialog opens, so a
// later call for the same station returns early.
void TGame::showNewItemDialog() {
    userData* progress = userData::GetInstance();
    if (!progress) return;
    const int station = progress->getCurrentStationId();
    for (const newItemDialog& d : kNewItemDialogs) {
        if (d.station != station) continue;
        const ONETIME_NAMES flag(d.flag);
        if (progress->isOneTimeDialogShown(flag)) return;
        progress->setOneTimeDialogShown(flag);
        if (PG50::TSoundRef sound = PG50::TSound::Get(kTutorialSound, true)) sound->Play(false);
        PG50::TWindowScript* script = windows()->GetScript();
        // Both globals are set ahead of DoModal so that they are in place when the dialog's script
        // runs.
        script->DoLuaString(str::getFormatted("gLevel = %d;", d.level), -1, 0);
        script->DoLuaString(str::getFormatted("gItemType = %d;", d.itemType), -1, 0);
        windows()->DoLuaString(this, "DoModal('scripts/items_in_style_02.lua')");
        return;
    }
}

// Only levels 0 and 1 of a station have start dialogs. At station 3, level 1 asks for dialog 14,
// while level 0 has no row in its table and goes straight on to the new item dialog.
void TGame::showStartDialogs() {
    userData* progress = userData::GetInstance();
    if (!progress || progress->getHighestStationId() == kFinishedStation) return;
    const int station = progress->getCurrentStationId();
    const int level = progress->getCurrentLevel();
    if (level == 1) {
        for (const stationDialog& d : kLevelOneDialogs)
            if (d.station == station) progress->showOneTimeDialogOnce(ONETIME_NAMES(d.dialog));
    } else if (level == 0) {
        for (const stationDialog& d : kLevelZeroDialogs)
            if (d.station == station) progress->showOneTimeDialogOnce(ONETIME_NAMES(d.dialog));
        showNewItemDialog();
    }
}

// Closes a played-out level: the earnings are settled and handed over first, then the board's
// highlights are removed, and last the result dialog is opened and filled. Paying the prize must
// come before the handover, or the player's progress would miss it.
void TGame::finishLevel() {
    run.gameOverWindowSet = true;

    // A prize still being counted is the player's all the same; nothing of the challenge outlives the level.
    payWholePrize();
    quickTask.setState(TS_DISABLED);
    userData* progress = userData::GetInstance();
    bool bestTime = false;
    if (progress) {
        const levelStats stored = progress->getStationStat(progress->getCurrentStationId(), progress->getCurrentLevel());
        // The stored time is fetched before this run's result is handed over, so the comparison is
        // with the earlier result. A stored 0 counts as no earlier time, so a first completion is
        // not announced as a best time.
        bestTime = stored.timeMs != 0 && run.stats.timeMs < stored.timeMs;
        handOverLevelResult(*progress, run.earnings, run.stats);
    }

    // The looks are reset while the cells are still known; clearing the positions first would
    // leave the highlights on the board.
    resetTileLook(input.hoverCell);
    input.hoverCell = kClearedHover;
    if (canMoveItem(input.selectedCell.col, input.selectedCell.row)) setSelectionLook(input.selectedCell, false);
    input.selectedCell = kUnsetCell;

    if (PG50::TSoundRef sound = PG50::TSound::Get(kResultSound, true)) sound->Play(false);
    PG50::TModalWindow* dialog = windows()->DoModal("scripts/gameover.lua");
    if (dialog) {
        for (const char* name : {"pause", "reShuffle"})
            if (PG50::TWindow* child = dialog->GetChildWindow(name)) child->RemoveFlags(PG50::TWindow::kEnabled);
    }
    // The level counts as completed only if the result dialog could be opened. The power-up
    // buttons are switched off in either case, and the values are filled in only when there is a
    // dialog.
    recordLevelEnd(dialog != nullptr);
    for (int w = EARTHQUAKE; w <= FREEZETIME; ++w)
        windows()->DoLuaString(this, str::getFormatted("enableWeapon( %d, %d )", w, 0));
    if (!dialog) return;
    if (bestTime) windows()->DoLuaString(dialog, "SetWindowVisible('bestTimeBitmap', true);");
    // Part seconds are dropped: 125400 ms gives 125 seconds, which is shown as 02:05.
    const int seconds = run.stats.timeMs / 1000;
    setChildText(dialog, "TimePassedValue", str::getFormatted("%.2d:%.2d", seconds / 60, seconds % 60));
    setChildText(dialog, "AllItemsValue", localNumber(run.stats.allItems));
    setChildText(dialog, "ItemsMatch3Value", localNumber(run.stats.itemsMatch3));
    setChildText(dialog, "ItemsMatch4Value", localNumber(run.stats.itemsMatch4));
    setChildText(dialog, "ItemsMatch5pValue", localNumber(run.stats.itemsMatch5p));
    setChildText(dialog, "LevelTriesValue", localNumber(run.stats.levelTries));
}

// Copies the result out of run, so it must be called while run still describes the level that is
// ending. The digest is taken over the board together with the points and the remaining tiles.
void TGame::recordLevelEnd(bool completed) {
    levelOutcome outcome;
    outcome.completed = completed;
    outcome.timeOver = run.timeOver;
    outcome.gameTimeMs = recorder.timeMs();
    outcome.earnings = run.earnings;
    outcome.stats = run.stats;
    outcome.remainingTiles = run.remainingTiles;
    recorder.finish(outcome, boardDigest(run.earnings.points, run.remainingTiles));
}

// Handles three messages and ignores others without a word. On quit the level is kept before the
// main menu is asked for, and it is kept even when there is no app object to ask.
void TGame::SendGameMessage(const str& message) {
    if (message == "quit") {
        writeLog("Game::SendGameMessage: Quit to Main Menu", LOG_INFO);
        keepLevelForLater();
        if (appServices* app = appServices::GetInstance()) app->QuitToMainMenu();
    }
    if (message == "pause") setWeaponSoundPaused(true);
    if (message == "pause_ended") setWeaponSoundPaused(false);
}

// Covers the challenge's sounds as well as the power-up's. The cursor changes only while a
// power-up is running: the board cursor during the pause, the power-up's own cursor afterwards.
void TGame::setWeaponSoundPaused(bool paused) {
    writeLog(paused ? "Game::setWeaponSoundPaused: true" : "Game::setWeaponSoundPaused: false", LOG_INFO);
    quickTask.pauseSounds(paused);
    weapons.pauseSound(paused);
    if (weapons.active) setCursorKind(paused ? CURSOR_BOARD : runningWeaponCursor());
}

// While exitAllowed is false, as during the fade-out of a reshuffle, the player gets the
// exit-forbidden window instead of the pause menu. The name of the top window is checked so that
// neither opens a second time over itself, nor over the result dialog.
void TGame::pauseButtonPressed() {
    writeLog("Game::pauseButtonPressed: start", LOG_INFO);
    PG50::TModalWindow* top = windows()->GetTopModalWindow();
    const str name = top ? top->GetName() : str();
    if (exitAllowed) {
        if (name == kPauseMenuName || name == kGameOverName) return;
        writeLog("Game::pauseButtonPressed: enabled", LOG_INFO);
        // Silenced here before the menu opens; the pause_ended message turns the sounds on again.
        setWeaponSoundPaused(true);
        windows()->DoLuaString(this, "DoModal('scripts/pause.lua')");
        return;
    }
    if (name == kExitForbiddenName || name == kGameOverName) return;
    writeLog("Game::pauseButtonPressed: disabled, exit Forbidden window", LOG_INFO);
    windows()->GetScript()->RunScript("scripts/exitforbidden_script.lua");
}

// Choice 0 starts the level again, 1 leaves for the map and 2 goes back through
// pauseButtonPressed. Any other number is logged and changes nothing.
void TGame::restartButtonPressed(int choice) {
    switch (choice) {
        case 0:
            writeLog("Game::restartButtonPressed: restart level", LOG_INFO);
            restartLevel();
            break;
        case 1:
            writeLog("Game::restartButtonPressed: restart to map", LOG_INFO);
            recordLevelEnd(false);
            // The charges are put back before the progress is saved, otherwise the abandoned
            // level's gains and uses would be stored. Choice 0 needs no such call here, because
            // startup makes it.
            undoChargeChanges();
            if (userData* progress = userData::GetInstance()) {
                progress->setLevelStarted(false);
                progress->saveUserData();
                progress->saveWeaponRelatedInfo();
            }
            windows()->GetScript()->RunScript("scripts/restart_to_map_script.lua");
            break;
        case 2:
            writeLog("Game::restartButtonPressed: restart cancelled", LOG_INFO);
            pauseButtonPressed();
            break;
        default:
            writeLog(str::getFormatted("!E! Game::restartButtonPressed: unknown choice: %d", choice), LOG_ERROR);
            break;
    }
}

}  // namespace veltrana
