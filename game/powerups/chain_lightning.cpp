// TChainLightning: choosing the fifteen cells, the cloud and its bolts, and the new items.
#include "powerups/chain_lightning.h"

#include <algorithm>

#include "base/platform.h"
#include "gfx/texture.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr const char* kCloudScript = "particlesystems/w6_chainlightning_cloud.lua";
constexpr const char* kGlowPicture = "particlesystems/magic_glow.png";
constexpr const char* kItemsAppearSound = "audio/sfx/lot_item_appears.ogg";

// A bolt drawn from the cloud is this much wider than its picture, so a long one still reads as a bolt.
constexpr float kBoltWidth = 1.5f;

}  // namespace

// The cloud, the three bolts and the glow are made once here and reused by each run. A cloud
// script that fails to load leaves `particle` null: that is logged, and the code that uses the
// cloud tests the pointer first, so the effect still runs its course without it.
TChainLightning::TChainLightning() {
    writeLog("--- ChainLightning constructor ---", LOG_INFO);
    TChainLightning::reset();
    particle.reset();
    sound = PG50::TSound::Get("audio/sfx/w6_chainlightning.ogg", true);
    if (!sound) writeLog("!E! Cahinlightning sound not loaded!", LOG_ERROR);
    writeLog("ChainLightning: loadParticleSystem() started", LOG_INFO);
    if (!particle) {
        TFxSpriteRef cloud = TFxSprite::Create(1, kCloudScript);
        if (cloud->isLoaded()) {
            cloud->GetDrawSpec().SetPosition(kCloudPosition);
            particle = cloud;
        }
    }
    if (!particle) writeLog("!E! ChainLightning: loadParticleSystem() effect load failed!", LOG_ERROR);
    for (size_t i = 0; i < bolts.size(); ++i) bolts[i] = PG50::TSprite::Create(0, PG50::TTexture::Get(kBoltPictures[i]));
    glow = PG50::TSprite::Create(0, PG50::TTexture::Get(kGlowPicture));
}

TChainLightning::~TChainLightning() { writeLog("--- ChainLightning Destructor ---", LOG_INFO); }

bool TChainLightning::setClock(PG50::TClockRef newClock) { return TParticleEffect::setClock(std::move(newClock)); }

// Keeps its own copies, which reset() leaves alone, so one call serves several runs. It belongs
// before initAndStart(), which only logs an empty item list and starts all the same.
void TChainLightning::setRefs(const std::vector<itemStyle>& items, const std::array<tileImage, 5>& tiles) {
    itemRefs = items;
    tileRefs = tiles;
}

// Clearing `replaced` matters most for a second run: left true, updatePosition() would go straight
// to the fade and no item would be renewed. The target slots go back to kUnsetCell along with the
// count, so no cell of the last run can pass for a chosen one.
void TChainLightning::reset() {
    TParticleEffect::reset();
    state = EffectStateTag::NONE;
    startTime = 0;
    flicker = boltFlicker();
    glowAlpha = 1.0f;
    replaced = false;
    targets.fill(chainTarget());
    targetCount = 0;
}

// Looks through the first `n` slots of `targets` only. chooseTargets() passes the number filled so
// far, which is below 15 whenever it asks.
bool TChainLightning::isItemChosen(boardPos cell, int n) const {
    if (n > kTargetCount - 1) {
        writeLog(str::getFormatted("!E! ChainLightning::isItemChosen: incoming max Item Number is too high: %d", n),
                 LOG_ERROR);
        n = kTargetCount;
    }
    for (int i = 0; i < n; ++i)
        if (targets[i].place == cell) return true;
    return false;
}

void TChainLightning::chooseTargets() {
    std::vector<boardPos> tiled;
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row)
        for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col)
            if (hasTileAt(col, row)) tiled.push_back(boardPos{col, row});
    // Fifteen, or every tiled cell when there are fewer: with 9 tiled cells `wanted` is 9, and the
    // later loops over `targetCount` leave the other 6 slots alone.
    const int wanted = std::min<int>(kTargetCount, static_cast<int>(tiled.size()));
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    auto take = [this](boardPos cell) {
        // The slot is filled and the count raised together, so the slots below `targetCount` are
        // the valid ones. Every caller checks that the count is below `wanted`, which keeps the
        // index inside the array.
        chainTarget& t = targets[targetCount++];
        t.place = cell;
        t.pos = board[cell.col][cell.row].pos;
        traceBufferPair(cell.col, cell.row, LB_WEAPON, false);
    };
    int tries = 0;
    // Random cells of the play area are tried first, and an untiled or already chosen one just
    // costs a try. The limit of 5000 keeps a sparse board from holding the game up here.
    while (targetCount < wanted && tries < kSearchTries) {
        ++tries;
        const int row = platform->RandRange(kFirstPlayRow, kLastPlayRow);
        const int col = platform->RandRange(kFirstPlayCol, kLastPlayCol);
        const boardPos cell{col, row};
        if (hasTileAt(col, row) && !isItemChosen(cell, targetCount)) take(cell);
    }
    // A board with few tiles left to chance: the rest are drawn from the cells not chosen yet.
    if (targetCount < wanted) {
        writeLog(str::getFormatted("!E! ChainLightning::initAndStart: can't choose enough items, now have: %d",
                                   targetCount),
                 LOG_ERROR);
        // Once the chosen cells are taken out, each draw from the list must succeed. With 20 tiled
        // cells and 12 chosen, 8 remain and 3 of them are drawn; `wanted` is never above the
        // number of tiled cells, so the list cannot run short.
        std::erase_if(tiled, [this](boardPos cell) { return isItemChosen(cell, targetCount); });
        while (targetCount < wanted && !tiled.empty()) {
            const int pick = platform->RandRange(0, static_cast<int>(tiled.size()) - 1);
            take(tiled[pick]);
            tiled.erase(tiled.begin() + pick);
        }
    }
}

bool TChainLightning::initAndStart() {
    reset();
    state = EffectStateTag::WORKING_S1;
    flushTraceBuffers();
    traceBufferText("W6 ", LB_INCOMING_ITEMS, false);
    traceBufferText("T6 ", LB_WEAPON, false);
    chooseTargets();
    // The phase limits in updatePosition() are measured from this moment, so it is taken after the
    // search for cells.
    startTime = now();
    state = EffectStateTag::WORKING_S1;
    if (particle) particle->runLua("gEffectActive = true;");
    startSound();
    if (itemRefs.empty()) writeLog("!E! ChainLightning::initAndStart: itemRefs not loaded!", LOG_ERROR);
    flushTraceBuffers();
    return true;
}

// Items and bolts share one brightness, so the struck items flicker in time with the bolts. A
// single bolt sprite serves all the targets: it gets a new draw spec for each cell and is drawn
// before the next one replaces it.
void TChainLightning::drawBolts() {
    if (state.get() != EffectStateTag::WORKING_S2) return;
    const float b = flicker.brightness;
    const PG50::TSpriteRef& bolt = bolts[std::clamp<int>(flicker.boltIndex, 0, 2)];
    for (int i = 0; i < targetCount; ++i) {
        const chainTarget& t = targets[i];
        if (const PG50::TSpriteRef& item = board[t.place.col][t.place.row].item.sprite)
            item->GetDrawSpec().color = PG50::TColor(b, b, b, 1);
        // Each bolt runs the whole way from the storm cloud down to its cell, so it can be followed there.
        PG50::TDrawSpec spec = boltSpecBetween(kCloudPosition, t.pos, kBoltWidth);
        spec.alpha = b;
        bolt->SetDrawSpec(spec);
        bolt->Draw(defaultDrawSpec(), -1);
    }
}

void TChainLightning::Draw() {
    // The bolts pass behind or in front of the cloud by a coin toss on each draw. The toss uses
    // the looks stream because the number of draws depends on the frame rate; taken from the
    // stream that picks cells, it would change the level's luck.
    const bool behind = PG50::TPlatform::GetInstance()->GetLooksRandom().RandRange(0, 1) == 0;
    if (behind) drawBolts();
    if (particle) particle->Draw(defaultDrawSpec(), -1);
    if (!behind) drawBolts();
    if (state.get() == EffectStateTag::WORKING_S3 && glow) {
        for (int i = 0; i < targetCount; ++i) {
            glow->GetDrawSpec().alpha = glowAlpha;
            glow->GetDrawSpec().SetPosition(targets[i].pos);
            glow->Draw(defaultDrawSpec(), -1);
        }
    }
}

void TChainLightning::strike() {
    traceBufferText("R ", LB_WEAPON, false);
    replaced = true;
    // From here on the brightness is the new items' fade-in. It must start at 0, since a flicker
    // value of exactly 1 left over would make updatePosition() take the fade for finished.
    flicker.brightness = 0;
    for (int i = 0; i < targetCount; ++i) {
        const boardPos place = targets[i].place;
        boardCell& cell = board[place.col][place.row];
        // The item is renewed before the trace is written, so the digit below is the type the cell
        // has now, not the one it lost.
        renewItem(cell, itemRefs, "!E! ChainLightning::updatePosition: Wrong item flag: %d");
        traceBufferPair(place.col, place.row, LB_WEAPON, false);
        traceBufferDigit(static_cast<int8_t>(cell.item.type.raw()), LB_WEAPON, false);
        if (!tileTakesHit(cell, "!E! ChainLightning::updatePosition: wrong tile type! %d",
                          "!E! ChainLightning::updatePosition: (re-generate tile) Wrong item flag: %d"))
            continue;
        wearTile(place, "!E! ChainLightning::updatePosition: no play window to wear the tile down");
    }
    flushTraceBuffers();
    playSound(kItemsAppearSound, "!E! ChainLightning: item appears sound not loaded!");
}

// Returns true while the effect runs and false once it is over. The phases are separate ifs, not
// an else chain, so the step that ends one phase also does the first work of the next. With 16 ms
// steps the bolts start at 2512 ms, the first multiple of 16 above 2500, and the strike comes at
// 6144 ms.
bool TChainLightning::updatePosition() {
    const uint32_t t = now() - startTime;
    if (state.get() == EffectStateTag::WORKING_S1 && t > kFlickerMs) {
        flicker.boltIndex = static_cast<int8_t>(PG50::TPlatform::GetInstance()->GetLooksRandom().RandRange(0, 2));
        state = EffectStateTag::WORKING_S2;
        writeLog("ChainLightning::updatePosition: WORKING_S2", LOG_INFO);
    }
    if (state.get() == EffectStateTag::WORKING_S2) {
        flicker.step();
        if (t > kStrikeMs) {
            if (particle) particle->runLua("gEffectActive = false;");
            for (int i = 0; i < targetCount; ++i)
                if (const PG50::TSpriteRef& item = board[targets[i].place.col][targets[i].place.row].item.sprite)
                    item->GetDrawSpec().color = PG50::TColor(0, 0, 0, 1);
            state = EffectStateTag::WORKING_S3;
            writeLog("ChainLightning::updatePosition: WORKING_S3", LOG_INFO);
        }
    }
    if (state.get() == EffectStateTag::WORKING_S3) {
        // The strike has a step to itself, in the same call that left WORKING_S2; the fade is
        // looked at from the next step on.
        if (!replaced) {
            strike();
            return true;
        }
        // The exact comparison holds because std::min below ends on 1.0f itself. This test runs
        // before the fade, so the last alpha has been written to the items one step before the
        // effect reports its end.
        if (flicker.brightness == 1.0f) {
            if (extraItemsFound) pushExtraItemsToArray(itemRefs);
            return false;
        }
        if (t > kFadeMs) {
            // These amounts are per step, not per millisecond. The glow is gone after 17 steps of
            // 0.06, while the items need about 100 steps of 0.01, some 1.6 s at 16 ms a step.
            glowAlpha = std::max(glowAlpha - kGlowFadeStep, 0.0f);
            flicker.brightness = std::min(flicker.brightness + kItemFadeStep, 1.0f);
            for (int i = 0; i < targetCount; ++i)
                if (const PG50::TSpriteRef& item = board[targets[i].place.col][targets[i].place.row].item.sprite)
                    item->GetDrawSpec().alpha = flicker.brightness;
        }
    }
    return true;
}

}  // namespace veltrana
