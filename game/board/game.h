// TGame: the play window, in which one level is played. One class over several files by concern:
// game.cpp (construction, the board's animation step), game_level.cpp (level and style files),
// game_tiles.cpp (tile hits), game_swap.cpp (swaps, runs, filling and sweeping), game_fall.cpp (fall,
// fade-out and fade-in lists), game_score.cpp (points, labels, resource pictures).
//
// Its state is open: the gameplay snapshot saves and restores it, and the power-ups and the quick
// challenge work on the same board the play window animates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/pgmath.h"
#include "base/str.h"
#include "board/board.h"
#include "board/board_types.h"
#include "board/globe_time_graphics.h"
#include "board/hint_data.h"
#include "gfx/assetmap.h"
#include "powerups/match_graphics.h"
#include "progress/records.h"
#include "progress/wtype.h"
#include "sound/sound.h"
#include "text/textgraphic.h"
#include "ui/window.h"

namespace veltrana {

class styleLines;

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

    ID id;
    int32_t value = 0;
    PG50::TVec2 position;
    uint32_t drawHeight = kDrawHeight;
    float drawScale = kDrawScale;
    float drawAlpha = kDrawAlpha;
    std::unique_ptr<PG50::TTextGraphic> text;

    void draw() const;
};

// The two items of the running swap.
struct swapState {
    boardPos item1;               // the right-hand cell of a horizontal swap, the lower of a vertical one
    boardPos item2;               // the left-hand or upper cell
    PG50::TVec2 i1currpos;
    PG50::TVec2 i2currpos;
    bool active = false;
    bool upDownSwap = false;
    float swapDistance = 0;       // pixels moved in the current pass, 0..40
    bool swapBackHappens = false; // the failed swap is travelling back
};

class TGame : public PG50::TWindow {
public:
    // Rules of the animations, per millisecond of the fixed 16 ms step.
    static constexpr int32_t kStepMs = 16;
    static constexpr float kSwapSpeed = 0.3f;        // pixels
    static constexpr float kFadeSpeed = 0.009f;      // alpha, both ways
    static constexpr float kFallAcceleration = 0.06f;
    static constexpr float kHoverAlpha = 0.95f;
    static constexpr PG50::TColor kNormalTileColour{1, 1, 1, 1};
    static constexpr PG50::TColor kHoverTileColour{0.5f, 1, 0.5f, 1};

    TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    // Tiles (game_tiles.cpp). Wears the tile down one step; false while a lock still holds the item.
    bool hitTile(int col, int row);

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

    // Sounds: a handle that failed to load stays empty and plays nothing.
    void playSound(GameSound sound);
    void playSoundOncePerTick(GameSound sound, SoundStamp stamp);

    // --- state, in the order the play window keeps it ---
    bool timeOver = false;        // the time-out has been handled: no more points
    bool resuming = false;
    int32_t boardOffsetX = kBoardOffsetX;
    int32_t boardOffsetY = kBoardOffsetY;
    int8_t foodLevel = 0, moneyLevel = 0, stoneLevel = 0, woodlevel = 0;   // 1..3 from the level file
    boardPos hoverCell{22, 12};   // (-1, -1) when cleared
    boardPos selectedCell{0, 0};  // (0, 0): nothing selected
    boardPos mouseCell{100, 100};
    PG50::TSoundInstanceRef musicInstance;
    std::array<PG50::TSoundRef, kGameSoundCount> sounds;
    bool fallSoundPlayed = false;
    std::array<int32_t, kSoundStampCount> soundStamps{};
    matchGraphicsText matchTexts;
    PG50::TAssetMap assets{true};
    // simple, double, triple, lock_closed, lock_opened
    std::array<tileImage, 5> tileImages;
    std::array<tileImage, kBorderPieceCount> borderImages;
    std::vector<itemStyle> itemStyles;   // index = type - 1
    std::vector<pointLabel> pointLabels;
    int32_t lastClock = 0;
    int16_t levelIndex = 0;
    int32_t remainingTime = 0;   // ms, the level's time limit
    globeTimeGraphics globe;
    int32_t idleTime = 0;
    bool gameEnded = false;
    bool gameOverWindowSet = false;
    swapState swapData;
    std::vector<fallData> falldata;
    bool fallActive = false;
    int32_t fallStartCol = 0, fallEndCol = 0;
    std::vector<fadeData> fadeOutData;
    std::vector<fadeData> fadeInData;
    bool fadeOutActive = false;
    bool fadeInActive = false;
    hintData hint;
    int32_t remainingTiles = 0;   // tile hits still needed to complete the level
    int32_t bgrNum = 0;
    bool simpleFadeInActive = false;
    bool simpleFadeOutActive = false;
    bool reshufflePending = false;
    WTYPE weaponWaitingForPosition;
    resourceSet earnings;
    levelStats stats;
    std::array<int8_t, kWeaponTypeCount> weaponChargeDelta{};
    bool firstFrame = false;

private:
    // Index into tileImages of a tile type 1..5.
    static int tileImageIndex(int tileType);
    void readCommonSection(styleLines& lines);
    void readTileImagesSection(styleLines& lines);
    void readItemStyleSection(styleLines& lines, std::optional<PG50::str>& itemFile);
    void readBorderStyleSection(styleLines& lines, std::optional<PG50::str>& borderFile);
    void readTable(styleLines& lines);
    void registerLevelStart();
    void placeBorders();
    void newTileSprite(int col, int row, const PG50::TTextureRef& texture, float alpha);
    // A run from (col1, row1) to (col2, row2) in one row or column: its items queued for fading out, the run
    // scored, and the items above it set falling.
    void removeRun(int col1, int row1, int col2, int row2);
};

}  // namespace veltrana
