// TEarthquake: aiming the block, shaking it, and the new tiles and items that fade in.
#include "powerups/earthquake.h"

#include <algorithm>
#include <cmath>

#include "base/platform.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr float kItemWobbleGrowth = 0.06f;   // the items' wobble limit grows by this per 1.2 s
constexpr float kTileWobble = 0.06f;
// Applied once per step and compounding. From 4.5 to 7.5 s there are about 188 steps of 16 ms, so
// a tile ends near 0.3% of its size and an item near 2%, the item having turned about 7.5 radians
// against the tile's 1.9.
constexpr float kTileShrink = 0.97f, kTileSpin = 0.01f;
constexpr float kItemShrink = 0.98f, kItemSpin = 0.04f;
constexpr float kTileAlphaCap = kSimpleTileAlpha;

// A small random turn to one side or the other, below `limit` radians: a look only, from the looks stream.
float wobble(float limit) {
    PG50::TRandom& random = PG50::TPlatform::GetInstance()->GetLooksRandom();
    const float sign = random.RandRange(0, 1) != 0 ? 1.0f : -1.0f;
    // The remainder folds the random number into the range below `limit`: 0.5 with a limit of 0.06
    // gives 0.02, then the sign picks the side. `limit` must not be 0, as fmod would then give NaN
    // and spoil the sprite's matrix.
    return std::fmod(random.RandFloat(), limit) * sign;
}

}  // namespace

TEarthquake::TEarthquake() {
    TEarthquake::reset();
    writeLog("--- Earthquake Constructor ---", LOG_INFO);
    sound = PG50::TSound::Get("audio/sfx/w1_earthquake.ogg", true);
    if (!sound) writeLog("!E! Earthquake sound not loaded!", LOG_ERROR);
}

TEarthquake::~TEarthquake() { writeLog("--- Earthquake Destructor ---", LOG_INFO); }

// reset() keeps both copies, so they outlast a run. Either may be missing: initAndStart() only
// logs it, and replaceBlock() then puts the old item or tile sprite back in place.
void TEarthquake::setRefs(const std::vector<itemStyle>& items, const tileImage& simpleTile) {
    itemRefs = items;
    tileRef = simpleTile;
}

void TEarthquake::reset() {
    TParticleEffect::reset();
    startTime = 0;
    replaced = false;
    itemAlpha = tileAlpha = 0;
    state = EffectStateTag::NONE;
    target = highlighted = kUnsetCell;
    cells.clear();
    highlightBuilt = false;
}

bool TEarthquake::initAndStart() {
    reset();
    state = EffectStateTag::HIGHLIGHT;
    if (itemRefs.empty() || !tileRef.texture)
        writeLog("!E! Earthquake::initAndStart: itemRefs or tileRef not loaded!", LOG_ERROR);
    return true;
}

// Only stores the cell; the highlight follows in the next updatePosition() or in the click. Once
// the block shakes the target no longer moves.
void TEarthquake::updateMousePos(int col, int row) {
    if (state.get() == EffectStateTag::HIGHLIGHT) target = boardPos{col, row};
}

void TEarthquake::removeHighlight() {
    for (const boardPos& cell : cells) resetTileLook(cell.col, cell.row);
}

void TEarthquake::buildHighlight(bool always) {
    // Right after a start both positions are kUnsetCell, so steps do nothing until the mouse names
    // a cell. Later steps return here while the mouse stays on that cell. `always` lets a click
    // build the block even if none has been built yet.
    if (target == highlighted && (highlightBuilt || !always)) return;
    // Must come before the list is emptied, as `cells` is the only record of which tiles were
    // given the highlight.
    removeHighlight();
    cells.clear();
    for (int col = target.col - kReach; col <= target.col + kReach; ++col) {
        for (int row = target.row - kReach; row <= target.row + kReach; ++row) {
            if (!isCellOnBoard(col, row)) continue;
            highlightTile(col, row);
            cells.push_back(boardPos{col, row});
        }
    }
    highlighted = target;
    highlightBuilt = true;
}

// The click fixes the block: `cells` is not rebuilt after this, and the shaking, the replacement
// and the fade all walk the same list.
bool TEarthquake::mouseClicked() {
    if (state.get() != EffectStateTag::HIGHLIGHT) return false;
    // The block is the one under the click, even when no step has run since the mouse got there.
    buildHighlight(true);
    if (cells.empty()) return false;
    state = EffectStateTag::WORKING_S1;
    writeLog("Earthquake::updatePosition: WORKING_S1", LOG_INFO);
    // Takes the highlight off the tiles but leaves `cells` filled, since the later phases need it.
    removeHighlight();
    startTime = now();
    flushTraceBuffers();
    traceBufferText("W1 ", LB_INCOMING_ITEMS, false);
    traceBufferText("T1 ", LB_WEAPON, false);
    for (const boardPos& cell : cells) traceBufferPair(cell.col, cell.row, LB_WEAPON, false);
    return true;
}

void TEarthquake::cancel() {
    // The looks are restored first because reset() empties the list this walks.
    removeHighlight();
    reset();
}

void TEarthquake::replaceBlock() {
    traceBufferText("R ", LB_WEAPON, false);
    replaced = true;
    for (const boardPos& place : cells) {
        boardCell& cell = board[place.col][place.row];
        // Read before the type is overwritten below; afterwards nothing would tell that a test
        // tube stood here. updatePosition() acts on the flag when the fade is over.
        if (cell.item.type.get() == IT_EXTRA) extraItemsFound = true;
        if (!itemRefs.empty()) {
            // This choice belongs to the level's luck, so it is drawn from the platform's own
            // RandRange and not from the looks stream that wobble() uses. Both ends can be drawn,
            // hence the size less one.
            const itemStyle& style = itemRefs[PG50::TPlatform::GetInstance()->RandRange(
                0, static_cast<int32_t>(itemRefs.size()) - 1)];
            cell.item.flag = IF_IDLE;
            cell.item.type = style.type;
            cell.item.sprite = newSpriteAt(style.itemImageNormal, cell.pos, 0);
        } else if (cell.item.sprite) {
            // Nothing to replace the item with: it comes back as it was.
            cell.item.sprite->GetDrawSpec().matrix = PG50::TMat3::Translation(cell.pos);
            cell.item.sprite->GetDrawSpec().alpha = 0;
        }
        // Whatever tile was there is worn down to a cleared one by the play window, hit by hit; the fresh
        // tile then fades in with the new item.
        const bool cleared = clearTile(place, "!E! Earthquake::updatePosition: no play window to wear the tile down");
        if (cleared && tileRef.texture) {
            cell.tile.sprite = newSpriteAt(tileRef.texture, cell.pos, 0);
        } else if (cell.tile.sprite) {
            cell.tile.sprite->GetDrawSpec().matrix = PG50::TMat3::Translation(cell.pos);
        }
        traceBufferPair(place.col, place.row, LB_WEAPON, false);
        traceBufferDigit(static_cast<int8_t>(cell.item.type.raw()), LB_WEAPON, false);
    }
    flushTraceBuffers();
}

// Returns true while the power-up is aiming or running, false when the fade is done. Aiming
// returns early, before `startTime` means anything. After the click the phases fall through from
// one if to the next, so a step that crosses a limit also begins the next phase's work.
bool TEarthquake::updatePosition() {
    const int s = state.get();
    if (s == EffectStateTag::HIGHLIGHT) {
        buildHighlight(false);
        return true;
    }
    const uint32_t t = now() - startTime;
    if (state.get() == EffectStateTag::WORKING_S1 || state.get() == EffectStateTag::WORKING_S2) {
        startSound();
        // The limit grows with time: about 0.06 radians at 1.2 s and 0.225 at 4.5 s. The small
        // addition keeps it above 0 on a step at the very moment of the click, where wobble()
        // could not divide by it.
        const float limit = static_cast<float>(t) / 1200.0f * kItemWobbleGrowth + 0.0001f;
        for (const boardPos& cell : cells)
            if (const PG50::TSpriteRef& item = board[cell.col][cell.row].item.sprite) item->GetDrawSpec().Rotate(wobble(limit));
        if (t > kTilesShakeMs && state.get() == EffectStateTag::WORKING_S1) {
            state = EffectStateTag::WORKING_S2;
            writeLog("Earthquake::updatePosition: WORKING_S2", LOG_INFO);
        }
    }
    if (state.get() == EffectStateTag::WORKING_S2) {
        // The items go on shaking in this phase through the block above; the tiles join in with a
        // limit that does not grow.
        for (const boardPos& cell : cells)
            if (const PG50::TSpriteRef& tile = board[cell.col][cell.row].tile.sprite) tile->GetDrawSpec().Rotate(wobble(kTileWobble));
        if (t > kSpinMs) {
            state = EffectStateTag::WORKING_S3;
            writeLog("Earthquake::updatePosition: WORKING_S3", LOG_INFO);
        }
    }
    if (state.get() == EffectStateTag::WORKING_S3) {
        for (const boardPos& cell : cells) {
            boardCell& c = board[cell.col][cell.row];
            if (c.tile.sprite) {
                c.tile.sprite->GetDrawSpec().Scale(kTileShrink);
                c.tile.sprite->GetDrawSpec().Rotate(kTileSpin);
            }
            if (c.item.sprite) {
                c.item.sprite->GetDrawSpec().Scale(kItemShrink);
                c.item.sprite->GetDrawSpec().Rotate(kItemSpin);
            }
        }
        if (t > kReplaceMs) {
            state = EffectStateTag::WORKING_S4;
            writeLog("Earthquake::updatePosition: WORKING_S4", LOG_INFO);
        }
    }
    if (state.get() == EffectStateTag::WORKING_S4) {
        // The first step past 7.5 s only swaps the block. The fade starts on the next step, with
        // both alphas still 0 from reset().
        if (!replaced) {
            replaceBlock();
            return true;
        }
        // Item and tile fade at their own pace and to their own ends: the item to full, in 17
        // steps of 0.06, the tile only to the alpha of a simple tile.
        itemAlpha = std::min(itemAlpha + kItemFadeStep, 1.0f);
        tileAlpha = std::min(tileAlpha + kTileFadeStep, kTileAlphaCap);
        for (const boardPos& cell : cells) {
            boardCell& c = board[cell.col][cell.row];
            if (c.item.sprite) c.item.sprite->GetDrawSpec().alpha = itemAlpha;
            if (c.tile.sprite) c.tile.sprite->GetDrawSpec().alpha = tileAlpha;
        }
        // std::min returns the cap itself once it is reached, so these exact comparisons do come
        // true. Both fades must be over, as the faster one waits at its cap.
        if (tileAlpha == kTileAlphaCap && itemAlpha == 1.0f) {
            if (extraItemsFound) pushExtraItemsToArray(itemRefs);
            return false;
        }
    }
    return true;
}

}  // namespace veltrana
