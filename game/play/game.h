// TGame: the play window, in which one level is played. One class over several files by concern:
// game.cpp (construction, sounds, the board's part of the animation step), game_level.cpp (level and style
// files), game_tiles.cpp (tile hits), game_swap.cpp (swaps, runs, filling and sweeping), game_fall.cpp (fall,
// fade-out and fade-in lists), game_score.cpp (points, labels, resource pictures), game_moves.cpp (the
// move finder, hint and reshuffle), game_timer.cpp (time-out, resource locks, tile count),
// game_lifecycle.cpp (level start and end, Lua functions, pause and restart), game_frame.cpp (drawing and
// the animation step), game_input.cpp (mouse, keys and the power-up buttons), game_weapons.cpp (power-up
// charges, aiming and the target click), game_panel.cpp (the panel under the board), game_dump.cpp (the
// dumps), game_snapshot.cpp (a level left in the middle, stored and resumed), game_bonus.cpp (the test tubes
// and the quick challenge as the level drives them).
//
// Its state is its own: four private values (the board's animations, the level run, the selection and input,
// the power-up and challenge state) that startup assigns fresh and the stored game reads and writes whole.
// Tests and tools read them through the const view below and drive the window through its handlers; the few
// set-ups a test needs are named here. game_damage.h builds the damaged states the game never reaches, for the
// tests that must see them caught, and holds a power-up still for its benchmark. The power-ups and the quick challenge work on the same board the play window animates.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/pgmath.h"
#include "base/str.h"
#include "board/board.h"
#include "board/board_rules.h"
#include "board/board_types.h"
#include "play/globe_time_graphics.h"
#include "play/hint_data.h"
#include "play/level_recorder.h"
#include "challenges/quick_task.h"
#include "progress/play_window_services.h"
#include "gfx/assetmap.h"
#include "powerups/extra_items.h"
#include "powerups/match_graphics.h"
#include "powerups/weapons.h"
#include "progress/records.h"
#include "progress/wtype.h"
#include "sound/sound.h"
#include "text/textgraphic.h"
#include "ui/window.h"

namespace veltrana {

class styleLines;
struct gameplaySnapshot;

// The sounds of the play window, in the order it keeps them.
enum GameSound : int {
    SND_SWAP = 0,
    SND_MATCHFAIL,
    SND_MATCH3,
    SND_MATCH4,
    SND_MATCH5,
    SND_FALLENDED,
    SND_LOCK_UNLOCK,
    SND_LOCK_DISAPPEAR,
    kGameSoundCount,
};
extern const char* const kGameSoundFiles[kGameSoundCount];

// Sounds that play at most once per value of the level clock (so one step of many runs or locks gives
// one sound of each kind); the play window remembers the clock value each last played at.
enum SoundStamp : int {
    STAMP_MATCH3 = 0,
    STAMP_MATCH4,
    STAMP_MATCH5P,
    STAMP_LOCK_UNLOCK,
    STAMP_LOCK_DISAPPEAR,
    kSoundStampCount,
};

// One of the five labels at the top of the window: points and the four resources earned in this level.
struct pointLabel {
    static constexpr uint32_t kDrawHeight = 50;
    static constexpr float kDrawScale = 2.0f;
    static constexpr float kDrawAlpha = 1.0f;
    // While the clock runs the counters are a calm dark brown, not the red of a warning; the lock turns them
    // grey.
    static constexpr PG50::TColor kRunningColour{0.30f, 0.18f, 0.07f, 1};

    ID id;
    int32_t value = 0;
    PG50::TVec2 position;
    uint32_t drawHeight = kDrawHeight;
    float drawScale = kDrawScale;
    float drawAlpha = kDrawAlpha;
    std::unique_ptr<PG50::TTextGraphic> text;

    void draw() const;
};

// The play window's state, in a few values that `startup` assigns fresh for every level and the stored game
// reads and writes whole. What is not here (the level's pictures, the sounds, the clock, the power-ups and the
// challenge) lives on across a restart in the window itself.

// The board's animations: where the board stands, the swap, the fall and the two fade lists, and the whole
// board fading in or out.
struct boardAnimations {
    int32_t boardOffsetX = kBoardOffsetX;
    int32_t boardOffsetY = kBoardOffsetY;
    swapState swapData;
    std::vector<fallData> falldata;
    bool fallActive = false;
    int32_t fallStartCol = 0, fallEndCol = 0;
    std::vector<fadeData> fadeOutData;
    std::vector<fadeData> fadeInData;
    bool fadeOutActive = false;
    bool fadeInActive = false;
    bool simpleFadeInActive = false;
    bool simpleFadeOutActive = false;
};

// The level run: which level, its clock and counts, what it has earned and where it stands.
struct levelRunState {
    int16_t levelIndex = 0;
    bool resuming = false;
    // The level resumed from its stored game (the stored challenge came with it).
    bool snapshotRestored = false;
    int8_t foodLevel = 0, moneyLevel = 0, stoneLevel = 0, woodlevel = 0;   // 1..3 from the level file
    int32_t remainingTime = 0;   // ms, the level's time limit
    int32_t idleTime = 0;
    int32_t remainingTiles = 0;   // tile hits still needed to complete the level
    // The background picture, 1..kBackgroundCount; a restart keeps it.
    int32_t bgrNum = 0;
    bool firstFrame = false;
    bool timeOver = false;   // the time-out has been handled: no more points
    bool gameEnded = false;
    bool gameOverWindowSet = false;
    bool reshufflePending = false;
    bool testTubesTurnPending = false;   // the time-out came while the board was still moving
    resourceSet earnings;
    levelStats stats;   // a restart keeps its levelTries
    // The clock value each once-per-tick sound last played at.
    std::array<int32_t, kSoundStampCount> soundStamps{};
};

// The selection and input: the cells under the mouse and picked up, the keys' frame, the hint.
struct selectionState {
    boardPos hoverCell{kBoardCols, kBoardRows};   // kClearedHover when cleared
    boardPos selectedCell = kUnsetCell;            // nothing selected
    boardPos mouseCell{100, 100};
    // The board's keyboard frame and the power-up the pad's shoulders chose (NO_WEAPON: none); both start
    // unset with every level and are never stored.
    struct keyState {
        boardPos cursor = kUnsetCell;
        int chosenWeapon = 0;
    };
    keyState keys;
    hintData hint;
};

// The power-up and challenge state the window keeps beside the power-ups and the challenge themselves: the
// power-up waiting for its target, and the charges won and spent in this level.
struct bonusState {
    WTYPE weaponWaitingForPosition;
    std::array<int8_t, kWeaponTypeCount> weaponChargeDelta{};
};

// A run the board removed, once it is scored: its first and last cell, its item type and the run's earnings
// before and after it.
struct removedRun {
    boardPos from, to;
    int itemType = 0;
    resourceSet before, after;
};

// A tool that reports the runs the board removes watches them for as long as its watch lives; every play
// window tells the innermost watch of each run it removes. The game itself keeps none.
class removedRunWatch {
public:
    explicit removedRunWatch(std::function<void(const removedRun&)> observer);
    ~removedRunWatch();
    removedRunWatch(const removedRunWatch&) = delete;
    removedRunWatch& operator=(const removedRunWatch&) = delete;
    // The watch in place, if any, is told of `run`.
    static void tell(const removedRun& run);

private:
    std::function<void(const removedRun&)> observer_;
    removedRunWatch* outer_;
};

class TGame : public PG50::TWindow, public playWindowServices {
public:
    // The "GameWindow" factory: a new play window that has started the current level of the player.
    static PG50::TWindow* Create();

    // Rules of the animations, per millisecond of the fixed 16 ms step.
    static constexpr int32_t kStepMs = 16;
    static constexpr float kSwapSpeed = 0.3f;        // pixels
    static constexpr float kFadeSpeed = 0.009f;      // alpha, both ways
    static constexpr float kFallAcceleration = 0.06f;
    static constexpr float kHoverAlpha = kHighlightTileAlpha;
    static constexpr PG50::TColor kNormalTileColour = ::veltrana::kNormalTileColour;
    static constexpr PG50::TColor kHoverTileColour = kHighlightTileColour;
    // The points labels' text, as made and after a restart.
    static constexpr PG50::TColor kLabelColour{1, 0, 0, 1};
    // The move finder and the hint.
    static constexpr int32_t kIdleHintMs = 10000;
    static constexpr size_t kMinPossibleMoves = 3;
    static constexpr float kSimpleFadeSpeed = 0.0008f;   // alpha per ms: 1250 ms for a full fade
    // A board that cannot offer kMinPossibleMoves moves is generated at most this often.
    static constexpr int kMaxBoardTries = 200;
    // The level's background picture is one of these, numbered from 1.
    static constexpr int kBackgroundCount = 21;
    // The window names the play window looks for on the modal stack.
    static constexpr const char* kPauseMenuName = "pausemenu";
    static constexpr const char* kGameOverName = "GameOverDialog";
    static constexpr const char* kExitForbiddenName = "exitForbidden";
    static constexpr const char* kNoMoreMatchesName = "noMoreMatches";
    // The Lua functions the window registers, in the order it registers them.
    static constexpr const char* kLuaFunctionNames[] = {"SendGameMessage",    "doReShuffle",
                                                        "setWeaponButtonVisibility", "weaponButtonPushed",
                                                        "pauseButtonPressed", "restartButtonPressed"};

    // A bare play window with no level: the board rules can be driven on it directly. The factory adds the
    // level start.
    TGame();
    ~TGame() override;
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // The window (game_lifecycle.cpp, game_frame.cpp, game_input.cpp).
    const char* GetTypeName() const override { return "TGame"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TGame::Create) || PG50::TWindow::IsKindOf(id);
    }
    void Init(PG50::TWindowStyle& style) override;
    void PostChildrenInit(PG50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnMouseDown(const PG50::TVec2& point) override;
    bool OnExtendedMouseEvent(const PG50::TVec2& point, int kind) override;
    bool OnMouseUp(const PG50::TVec2& point) override;
    bool OnMouseMove(const PG50::TVec2& point) override;
    bool OnChar(const PG50::str& text) override;
    // The keyboard and the pad on the board (game_keys.cpp): the arrows move a frame over the cells, Enter or
    // Space (the pad's A) picks up the item under it and an arrow then swaps it, Escape (B) puts it down or
    // pauses; H (X) shows the hint, 1 to 8 press the power-up buttons, the shoulders choose a power-up that
    // A starts, Start pauses. A power-up being aimed follows the frame; Enter fires it, Escape puts it away.
    bool KeyHit(int kind, int key) override;

    // Level start and end (game_lifecycle.cpp). startup(true) starts the player's current level; false
    // starts it again (restart).
    void startup(bool firstTime);
    void restartLevel();
    // The level end, once the score texts have finished: the result stored and the result dialog shown.
    void finishLevel();
    void showStartDialogs();
    // The charges won and spent in this level given back or taken away again, with their buttons.
    void undoChargeChanges();
    // The one-time dialog of a station's first level that announces a better-looking item type.
    void showNewItemDialog();


    // The six Lua functions.
    void SendGameMessage(const PG50::str& message);
    void doReShuffle(bool useCard);
    void refreshWeaponButton(int w);
    void weaponButtonPushed(int w);
    void pauseButtonPressed();
    void restartButtonPressed(int choice);
    // The pause menu's "pause" and "pause_ended" messages: the power-up and challenge sounds and the aim
    // cursor wait with the game.
    void setWeaponSoundPaused(bool paused);

    // Move finder, hint and reshuffle (game_moves.cpp). Lock cells and cells without a playfield tile take
    // no part in the search.
    static bool takesPartInMoves(int col, int row);
    // The hint's list of moves, found afresh on the board as it stands.
    void findPossibleMoves();
    // Every swap of a cell with its right or lower neighbour that would make a run, row by row and the right
    // neighbour first: the moves the hint chooses from, for whoever asks without changing the hint.
    std::vector<std::pair<boardPos, boardPos>> possibleMoves() const;
    void listPossibleMoves(std::vector<std::pair<boardPos, boardPos>>& moves) const;
    bool virtualChecker(int x1, int y1, int x2, int y2, int checkCol, int checkRow) const;
    bool wouldSwapMatch(int x1, int y1, int x2, int y2) const;
    // The run the item of `moving` (first or second, of two different items, first left of or above
    // second) would stand in once the swap has put it on the other cell, found without making the swap.
    runReach swapRunReach(boardPos first, boardPos second, boardPos moving) const;
    // Fills the board until it offers kMinPossibleMoves moves; a level that cannot keeps the best board found.
    void generateBoard();
    void clearHint();
    void stepHint();
    // The hint's part of an idle animation step: idle time, choosing the hint (or the no-more-matches
    // dialog), the pulse.
    void stepIdleHint(int32_t realMs);
    void simpleFadeInStep(int32_t dt);
    void simpleFadeOutStep(int32_t dt);
    // Every item of the playfield `delta` more visible (0..1); true once all of them are fully shown
    // (delta > 0) or gone (delta < 0).
    bool stepItemAlphas(float delta);

    // Time-out and tiles (game_timer.cpp).
    void lockResources();
    // Test tubes still on the board at the time-out become ordinary items (and their runs go), once the
    // board stands still.
    void turnTestTubesOrdinary();
    void recountTiles();
    // The globe has run out: the time-ran-out dialog and the resource lock, once the board is calm.
    void handleTimeOut();

    // Input (game_input.cpp).
    bool isBoardBusy() const;
    void updateHover();
    void setSelectionLook(boardPos cell, bool selected);
    // The cursor picture of the board, or of a power-up being aimed.
    static void setCursorKind(int8_t kind);
    // The cursor while the running power-up is not paused.
    int8_t runningWeaponCursor() const;
    // Whether a click on `cell` gives targeted power-up `w` a target; logs an unknown number.
    static bool isValidWeaponTarget(int w, boardPos cell);
    // A power-up waits for a target that takes none: its number is told, and the click does nothing more.
    static void logUnknownTargetedWeapon(int w);
    // The state enableWeapon shows for button 1..8.
    static int weaponButtonState(int w);

    // Power-ups (game_weapons.cpp). The rest of playWindowServices.
    bool takeWeaponCharge(WTYPE w);
    void addEarnings(const resourceSet& prize) override;
    void settleBoard() { sweepBoard(); }
    // The player holds a charge of power-up w.
    static bool hasWeaponCharge(int w);
    // A targeted power-up waiting for its click is put away at no cost (`logLine` names the cause).
    void cancelAiming(const char* logLine);
    // The ring round the button of the power-up waiting for its target (NO_WEAPON: round none).
    void showArmedButton(int w);
    // The click of a targeted power-up on `cell`: it fires there and its charge is taken, or nothing happens.
    void fireAt(boardPos cell);
    // The step after a power-up reported its end: the board is settled and play goes on.
    void finishWeaponRun();
    // A power-up still running when the level ends is stopped, so the level can finish.
    void endWeaponForLevelEnd();

    // A level left in the middle (game_snapshot.cpp). saveAllGameData stores the board, the lists and the
    // run's state for the player (false when the store failed). loadAllGameData restores them over the
    // level just loaded; false when nothing usable is stored, with the board then untouched (the caller
    // deals a new one).
    bool saveAllGameData();
    bool loadAllGameData();
    // The level as the pause menu's save-and-quit keeps it: the remaining time, the progress and the stored
    // game (game_keep.cpp). False when there is nothing to keep or the store failed.
    bool keepLevelForLater();
    // The level's replay file ends here with what the level came to (game_lifecycle.cpp).
    void recordLevelEnd(bool completed);
    // The play window on the screen, null when none.
    static TGame* runningLevel();
    // The level's replay, for the application's event path: every input the level gets is written to it
    // before any window sees it.
    levelRecorder& inputRecorder() { return recorder; }
    // The level file of the player's current level ("levels/%d-new") can be read (game_keep.cpp); false with
    // a log line naming it when it cannot, and the play window is then not made.
    static bool currentLevelReadable();
    static PG50::str levelFileName(int levelIndex);
    static constexpr const char* kWindowName = "game";
    // The stored game against the level just loaded: empty when it fits, else the error line to log.
    PG50::str snapshotMisfit(const gameplaySnapshot& record) const;
    // The level has a style for items of this type.
    bool hasItemStyle(int itemType) const;
    // A new sprite of the item type's normal picture at `at`, not yet visible.
    PG50::TSpriteRef newItemSprite(int itemType, PG50::TVec2 at) const;

    // Dumps (game_dump.cpp): the game data at a level start, and the debug key's dump.
    void writeGameDataDump() const;
    void writeDebugDump() const;
    // A modal dialog covers the play window: its steps wait.
    bool isCovered();

    // Tiles (game_tiles.cpp). Wears the tile down one step (hitTileAt) with its sounds and the level's
    // count of hits; false while a lock still holds the item.
    bool hitTile(int col, int row) override;

    // Level and style files (game_level.cpp). Each is false only when its file cannot be opened.
    bool loadLevel(const PG50::str& fileName);
    bool loadBorderStyle(const PG50::str& fileName);
    bool loadItemStyle(const PG50::str& fileName);

    // Swaps and runs (game_swap.cpp).
    bool startSwap(boardPos a, boardPos b);
    void swapStep(int32_t dt);
    bool checkMatchesAt(int col, int row, bool apply);
    bool checkMatchesAt(boardPos cell, bool apply) { return checkMatchesAt(cell.col, cell.row, apply); }
    void fillBoard();
    void sweepBoard();

    // Fall, fade-out and fade-in (game_fall.cpp).
    void addToFadeOutVector(int col, int row, bool withFuture, TCALLER caller);
    void addToFadeInList(fadeData element);
    void addToFallList(int col, int row);
    void queueFallAbove(int col1, int row1, int col2, int row2);
    int findProperItemUnder(int col, int row, TCALLER caller) const;
    void stepFadeOutAnim(int32_t dt);
    void stepFallAnim(int32_t dt);
    void stepFadeInAnim(int32_t dt);
    // The board's part of one animation step: the swap, then the three lists, each while it is active.
    void stepBoardAnims(int32_t dt = kStepMs);
    // A swap or one of the three lists is running.
    bool boardAnimsActive() const;

    // Scoring (game_score.cpp).
    void addPointsLocal(int col1, int row1, int col2, int row2);
    void updatePointLabels();
    void setResourcePics();
    void createPointLabels();
    void drawPointLabels() const;
    // The soft shadow behind the board (game_panel.cpp). It follows the level's tiles and the border round
    // them, in the board's own shape, not its bounding box. boardExtent: the pixels of the cells that hold a
    // tile; boardShadowPixels: the shadow as RGBA texels and the area (`area`) they cover.
    static PG50::TRect boardExtent();
    static std::vector<uint8_t> boardShadowPixels(PG50::TRect& area);
    void drawBoardPanel();

    // The test tubes and the quick challenge (game_bonus.cpp), and what they ask of the play window.
    int weaponCharges(WTYPE w) const override;
    bool isWeaponUnlocked(WTYPE w) const override;
    void showOneTimeDialogOnce(int id) override;
    bool isGameFinished() const override;
    // The current station has quick challenges (from station 2 on, and everywhere once the game is finished).
    static bool stationHasChallenges();
    // A new challenge for this level, starting between minMs and maxMs from now within levelMs; or none.
    void scheduleQuickTask(uint32_t minMs, uint32_t maxMs, uint32_t levelMs);
    // Another challenge once the last one is over, while enough of the level is left; `logLine` says who asks.
    void scheduleNextQuickTask(const char* logLine);
    // The challenge's part of an animation step: the tutorial, the prize, its clocks, the next challenge.
    void stepQuickTask(int32_t realMs);
    // A won challenge's prize that is still being counted goes into the earnings at once.
    void payWholePrize();
    // At the start of a new board: the offer of a power-up in test tubes, when one is due.
    void offerExtraItems();
    void stepExtraItems(int32_t dt, bool boardIdle);
    // A run of the three test tubes: the offered power-up's charge, and the sparkle where they were.
    WTYPE payExtraItemRun(int col1, int row1, int col2, int row2);
    // A power-up swept test tubes away: the offer ends without a charge, with the sparkle where they were.
    void collectSweptExtraItems(const std::array<boardPos, 3>& cells);

    // Sounds: a handle that failed to load stays empty and plays nothing.
    void playSound(GameSound sound);
    void playSoundOncePerTick(GameSound sound, SoundStamp stamp);

    // Whether the frame and the chosen power-up show: the last input came from the keys or the pad.
    bool keysInUse() const;
    void attachKeyCursorView();
    void placeKeyCursor();
    void moveKeyCursor(int dx, int dy);
    // Where an arrow takes the frame from `from` (dx, dy one step): the next cell that way with a playfield
    // tile, or `from` itself when there is none.
    static boardPos keyCursorStep(boardPos from, int dx, int dy);
    // A click (or a release: a shot) on the frame's cell.
    void keyClick(bool release);
    // The hint at once, with the frame on its first item.
    void showHintNow();
    // The next (+1) or previous (-1) power-up (or reshuffle card) that holds a charge.
    void chooseWeapon(int step);
    // Presses power-up button w (8: the reshuffle) as a click would; false when it takes no input.
    bool pressWeaponButton(int w);

    // The play sounds, loaded as a level's first start loads them (a failed one is logged and stays silent).
    void loadSounds();

    // Set-ups for tests and tools: each brings a bare or running window to a state that play reaches only
    // slowly or by chance. The game itself never calls them.
    // The level clock: `remainingMs` left (setRemainingForTest), or a level `lengthMs` long from its start.
    void setRemainingForTest(int32_t remainingMs) { globe.setRemainingTime(remainingMs); }
    void setLevelLengthForTest(int32_t lengthMs) { globe.setProperties(lengthMs); }
    // The clock of a level `lengthMs` long held still at `elapsedMs`, as a freeze holds it; a clock past the
    // length has had its time-out handled. The level's end reads its time from there.
    void holdClockForTest(int32_t elapsedMs, int32_t lengthMs) {
        globe.setProperties(lengthMs);
        globe.setRemainingTime(lengthMs - elapsedMs);
        globe.setPaused(true);
        run.timeOver = elapsedMs > lengthMs;
    }
    // The tile hits the level still needs (0: the next step completes it).
    void setRemainingTilesForTest(int32_t tiles) { run.remainingTiles = tiles; }
    // A charge of power-up `w` won (+1) or spent (-1) in this level, of which the player's store was told.
    void setChargeChangeForTest(WTYPE w, int8_t delta) { bonus.weaponChargeDelta[w.raw()] = delta; }
    // A challenge as a stored game would bring it back.
    void resumeChallengeForTest(const quickTaskRecord& task) { quickTask.resumeTask(task, itemStyles); }
    // Test tubes of power-up `w` on offer, with their pictures, as once a new board's offer has placed them.
    void offerTestTubesForTest(WTYPE w);
    // Every item style of the level that of `itemType`: whatever style a random pick chooses from here on
    // (a tube turned at the time-out, a new item), the item it makes is of that type.
    void useOneItemStyleForTest(int itemType) { itemStyles.assign(itemStyles.size(), itemStyles.at(itemType - 1)); }

    // What tests and tools read of the window: its state, read-only. They drive it through its handlers and the
    // few set-ups below.
    const boardAnimations& animations() const { return anim; }
    const levelRunState& levelRun() const { return run; }
    const selectionState& selection() const { return input; }
    const bonusState& bonuses() const { return bonus; }
    const globeTimeGraphics& globeGraphics() const { return globe; }
    const levelRecorder& recording() const { return recorder; }
    const veltrana::quickTask& challenge() const { return quickTask; }
    const Weapons& powerUps() const { return weapons; }
    const extraItemData& testTubes() const { return extraItems; }
    const std::array<tileImage, 5>& tileImageSet() const { return tileImages; }
    const std::vector<itemStyle>& itemStyleList() const { return itemStyles; }
    const std::vector<pointLabel>& pointLabelList() const { return pointLabels; }
    const matchGraphicsText& matchGraphics() const { return matchTexts; }
    const PG50::TSoundInstanceRef& music() const { return musicInstance; }

private:
    // The damaged states of the tests and the power-up the benchmark holds (game_damage.h).
    friend struct TGameDamage;
    friend struct TPowerUpHold;

    // --- state, in the order the play window keeps it ---
    boardAnimations anim;
    levelRunState run;
    selectionState input;
    bonusState bonus;
    PG50::TSoundInstanceRef musicInstance;
    std::array<PG50::TSoundRef, kGameSoundCount> sounds;
    bool fallSoundPlayed = false;
    matchGraphicsText matchTexts;
    PG50::TAssetMap assets{true};
    // simple, double, triple, lock_closed, lock_opened
    std::array<tileImage, 5> tileImages;
    std::array<tileImage, kBorderPieceCount> borderImages;
    std::vector<itemStyle> itemStyles;   // index = type - 1
    std::vector<pointLabel> pointLabels;
    int32_t lastClock = 0;
    globeTimeGraphics globe;
    veltrana::quickTask quickTask;
    Weapons weapons;
    // The level as a replay file: its stream's seed, its steps, its inputs.
    levelRecorder recorder;
    extraItemData extraItems;
    // The board's shadow, made once for the window.
    PG50::TTextureRef boardPanel;
    PG50::TRect boardPanelArea;
    bool boardPanelAsked = false;

    void readCommonSection(styleLines& lines);
    void readTileImagesSection(styleLines& lines);
    void readItemStyleSection(styleLines& lines, std::optional<PG50::str>& itemFile);
    void readBorderStyleSection(styleLines& lines, std::optional<PG50::str>& borderFile);
    void readTable(styleLines& lines);
    void registerLevelStart();
    void placeBorders();
    void newTileSprite(int col, int row, const PG50::TTextureRef& texture, float alpha);
    void restoreSnapshot(const gameplaySnapshot& record);
    // The stored test tubes and challenge against the stored board and this level: empty when they fit, else
    // what does not.
    std::string extraItemsMisfit(const gameplaySnapshot& record) const;
    std::string challengeMisfit(const quickTaskRecord& challenge) const;
    // Leaves out of the stored game a test tube offer or a challenge that cannot be used, each with its line.
    void dropUnfitBonuses(gameplaySnapshot& record) const;
    // One element's step in the fall or fade-in list (game_fall.cpp): it stays for the next step, or
    // leaves the list. The walk erases the ones that leave.
    enum class listMove : bool { kKeep, kDrop };
    listMove fallStep(size_t index, int32_t dt);
    listMove fallInitStep(boardPos place);
    listMove fallOntoObstacle(boardPos place);
    listMove fallFreely(fallData& element, int32_t dt);
    listMove fallOntoItem(fallData& element);
    void playLandingSound();
    listMove fadeInStep(size_t index, int32_t dt);
    listMove startFadeIn(fadeData& element);
    listMove fadeInOntoTile(boardPos place);
    listMove fadeInOntoNoTile(boardPos place);
    // A faded-in item goes on past the obstacle below when there is room, or settles and looks for runs.
    void carryOrSettle(boardPos place);
    // A run from (col1, row1) to (col2, row2) in one row or column: its items queued for fading out, the run
    // scored, and the items above it set falling.
    void removeRun(int col1, int row1, int col2, int row2);
};

// The close of the game during a level keeps the level for the next Play (game_keep.cpp); false when no level
// was running or it could not be stored.
bool keepRunningLevel();

}  // namespace veltrana
