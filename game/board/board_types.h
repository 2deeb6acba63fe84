// The small types of the board: the one-byte enums every board rule, power-up and save uses, and the
// records a cell, an item style, a tile picture and the animation lists are made of.
#pragma once

#include <cstdint>

#include "base/pgmath.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"
#include "shell/venum.h"

namespace veltrana {

struct ItemTypeTag {
    enum Value : int8_t {
        IT_NONE = 0,
        IT_FOOD = 1,     // the four basic items earn the resource of the same number
        IT_MONEY = 2,
        IT_STONE = 3,
        IT_WOOD = 4,
        IT_OTHER1 = 5,   // OTHER items of the style file, in file order; they earn points only
        IT_OTHER2 = 6,
        IT_OTHER3 = 7,
        IT_EXTRA = 8,    // the bonus item; only the extra item controller places it
    };
    static constexpr int kMin = 0, kMax = 8;
    static constexpr Value kDefault = IT_NONE;
    static constexpr const char* kName = "ITYPE";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using ITYPE = ValidatedEnum<ItemTypeTag>;
constexpr auto IT_NONE = ItemTypeTag::IT_NONE;
constexpr auto IT_FOOD = ItemTypeTag::IT_FOOD;
constexpr auto IT_MONEY = ItemTypeTag::IT_MONEY;
constexpr auto IT_STONE = ItemTypeTag::IT_STONE;
constexpr auto IT_WOOD = ItemTypeTag::IT_WOOD;
constexpr auto IT_OTHER1 = ItemTypeTag::IT_OTHER1;
constexpr auto IT_OTHER2 = ItemTypeTag::IT_OTHER2;
constexpr auto IT_OTHER3 = ItemTypeTag::IT_OTHER3;
constexpr auto IT_EXTRA = ItemTypeTag::IT_EXTRA;

struct ItemFlagTag {
    enum Value : int8_t {
        IF_IDLE = 0,             // at rest: can be selected, swapped and matched
        IF_FALL_INIT = 1,        // in the fall list, waiting for room below
        IF_FALLING = 2,
        IF_FADEOUT_QUEUED = 3,   // in the fade-out list, not fading yet
        IF_FADING_OUT = 4,
        IF_FADING_IN = 5,
        IF_SWAPPING = 6,
        IF_LOCKED = 7,           // held by a lock tile
    };
    static constexpr int kMin = 0, kMax = 7;
    static constexpr Value kDefault = IF_IDLE;
    static constexpr const char* kName = "IFLAG";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using IFLAG = ValidatedEnum<ItemFlagTag>;
constexpr auto IF_IDLE = ItemFlagTag::IF_IDLE;
constexpr auto IF_FALL_INIT = ItemFlagTag::IF_FALL_INIT;
constexpr auto IF_FALLING = ItemFlagTag::IF_FALLING;
constexpr auto IF_FADEOUT_QUEUED = ItemFlagTag::IF_FADEOUT_QUEUED;
constexpr auto IF_FADING_OUT = ItemFlagTag::IF_FADING_OUT;
constexpr auto IF_FADING_IN = ItemFlagTag::IF_FADING_IN;
constexpr auto IF_SWAPPING = ItemFlagTag::IF_SWAPPING;
constexpr auto IF_LOCKED = ItemFlagTag::IF_LOCKED;

// A tile is worn down one type per hit: lock_closed, lock_opened, triple, double, simple (cleared).
struct TileTypeTag {
    enum Value : int8_t {
        TT_NONE = 0,          // not part of the playfield
        TT_SIMPLE = 1,        // cleared
        TT_DOUBLE = 2,
        TT_TRIPLE = 3,
        TT_LOCK_OPENED = 4,   // the next hit frees the item and leaves a triple tile
        TT_LOCK_CLOSED = 5,
        TT_BORDER = 6,        // a border piece around the playfield; counts as no tile everywhere
    };
    static constexpr int kMin = 0, kMax = 6;
    static constexpr Value kDefault = TT_NONE;
    static constexpr const char* kName = "TTYPE";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using TTYPE = ValidatedEnum<TileTypeTag>;
constexpr auto TT_NONE = TileTypeTag::TT_NONE;
constexpr auto TT_SIMPLE = TileTypeTag::TT_SIMPLE;
constexpr auto TT_DOUBLE = TileTypeTag::TT_DOUBLE;
constexpr auto TT_TRIPLE = TileTypeTag::TT_TRIPLE;
constexpr auto TT_LOCK_OPENED = TileTypeTag::TT_LOCK_OPENED;
constexpr auto TT_LOCK_CLOSED = TileTypeTag::TT_LOCK_CLOSED;
constexpr auto TT_BORDER = TileTypeTag::TT_BORDER;

// Who queued an item for fading: a match brings a new random item in at the top of the column; the
// other two carry the same item past a hole or a lock.
struct FadeCallerTag {
    enum Value : int8_t { TC_NONE = 0, TC_MATCH = 1, TC_FADEIN = 2, TC_FALL = 3 };
    static constexpr int kMin = 0, kMax = 3;
    static constexpr Value kDefault = TC_NONE;
    static constexpr const char* kName = "TCALLER";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using TCALLER = ValidatedEnum<FadeCallerTag>;
constexpr auto TC_NONE = FadeCallerTag::TC_NONE;
constexpr auto TC_MATCH = FadeCallerTag::TC_MATCH;
constexpr auto TC_FADEIN = FadeCallerTag::TC_FADEIN;
constexpr auto TC_FALL = FadeCallerTag::TC_FALL;

struct MatchTypeTag {
    enum Value : int8_t { MT_NONE = 0, MT_MATCH3 = 1, MT_MATCH4 = 2, MT_MATCH5P = 3 };
    static constexpr int kMin = 0, kMax = 3;
    static constexpr Value kDefault = MT_NONE;
    static constexpr const char* kName = "MATCH_TYPE";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using MATCH_TYPE = ValidatedEnum<MatchTypeTag>;
constexpr auto MT_NONE = MatchTypeTag::MT_NONE;
constexpr auto MT_MATCH3 = MatchTypeTag::MT_MATCH3;
constexpr auto MT_MATCH4 = MatchTypeTag::MT_MATCH4;
constexpr auto MT_MATCH5P = MatchTypeTag::MT_MATCH5P;

// Whether a run of `length` items belongs to the class: 3 and 4 exactly, the last class from 5 on.
constexpr bool runFitsMatchType(MATCH_TYPE type, int length) {
    if (type.get() == MT_NONE) return false;
    if (type.get() == MT_MATCH5P) return length >= 5;
    return length == type.raw() + 2;
}

// The identifiers of the five point labels at the top of the play window.
struct PointLabelIdTag {
    enum Value : int8_t { ID_POINTS = 0, ID_FOOD = 1, ID_MONEY = 2, ID_STONE = 3, ID_WOOD = 4 };
    static constexpr int kMin = 0, kMax = 5;
    static constexpr Value kDefault = ID_POINTS;
    static constexpr const char* kName = "ID";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using ID = ValidatedEnum<PointLabelIdTag>;
constexpr auto ID_POINTS = PointLabelIdTag::ID_POINTS;
constexpr auto ID_FOOD = PointLabelIdTag::ID_FOOD;
constexpr auto ID_MONEY = PointLabelIdTag::ID_MONEY;
constexpr auto ID_STONE = PointLabelIdTag::ID_STONE;
constexpr auto ID_WOOD = PointLabelIdTag::ID_WOOD;

// Value tests shared by every board rule.
constexpr bool isNoTile(int tileType) { return tileType == TT_NONE || tileType == TT_BORDER; }
constexpr bool isLockTile(int tileType) { return tileType == TT_LOCK_OPENED || tileType == TT_LOCK_CLOSED; }
constexpr bool isBasicItem(int itemType) { return itemType >= IT_FOOD && itemType <= IT_WOOD; }
constexpr bool isFallingFlag(int flag) { return flag == IF_FALL_INIT || flag == IF_FALLING; }
constexpr bool isFadingOutFlag(int flag) { return flag == IF_FADEOUT_QUEUED || flag == IF_FADING_OUT; }
// Items at rest, queued, swapping or locked take part in runs; items on the move do not.
constexpr bool flagJoinsRuns(int flag) { return flag != IF_FALLING && flag != IF_FADING_OUT && flag != IF_FADING_IN; }

// A board cell by column and row; (0, 0) is the top-left frame cell.
struct boardPos {
    int32_t col = 0;
    int32_t row = 0;
    constexpr bool operator==(const boardPos&) const = default;
};
// The top-left frame cell never holds an item, so it stands for a cell not set: nothing selected, no target,
// no test tube placed.
constexpr boardPos kUnsetCell{0, 0};
// Where the hover highlight is once it is cleared: off the table, so no cell matches it.
constexpr boardPos kClearedHover{-1, -1};

struct tileData {
    PG50::TSpriteRef sprite;   // empty when the cell has no tile
    TTYPE type;
};

struct itemData {
    ITYPE type;
    PG50::TSpriteRef sprite;   // empty when the cell has no item
    IFLAG flag;
};

struct boardCell {
    tileData tile;
    itemData item;
    PG50::TVec2 pos;   // the cell centre on screen; items at rest are drawn there
};

// The pictures of one item type: at rest and while selected.
struct itemStyle {
    ITYPE type;
    PG50::TTextureRef itemImageNormal;
    PG50::TTextureRef itemImageHigh;
};

struct tileImage {
    PG50::TTextureRef texture;
    TTYPE type;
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

// One item of the fall list.
struct fallData {
    boardPos place;          // where the item is in the table now
    PG50::TVec2 currPos;     // where its sprite is drawn while it falls
    float speed = 0;         // pixels per step; grows while the item falls freely
};

// One item of the fade-out or fade-in list.
struct fadeData {
    itemData item;           // the item itself once it has faded out (carried items fade in again)
    boardPos place;
    int32_t futureYPos = 0;  // the first row below the obstacle a carried item is heading for; 0: none
    TCALLER caller;
    bool fadeStarted = false;
};

}  // namespace veltrana
