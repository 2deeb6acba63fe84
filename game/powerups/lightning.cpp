// TLightning: aiming, the cloud and its flickering bolts, and the explosion that replaces the item.
#include "powerups/lightning.h"

#include <algorithm>

#include "base/platform.h"
#include "gfx/texture.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// Runs a timed strike on one board cell as a small state machine. initAndStart opens aiming,
// updateMousePos stores the cell, and mouseClicked fixes it and stamps startTime. From then on
// updatePosition compares the elapsed time with the limits and moves from WORKING_S1 to WORKING_S3
// until it returns false. strike changes the item and tile once, on entry to the last stage, while
// Draw shows the stage and tints the struck item. A clock has to be set before a run, because
// without one the elapsed time stays 0.
constexpr const char* kCloudScript = "particlesystems/w3_lightning_cloud.lua";
constexpr const char* kRumbleScript = "particlesystems/w3_lightning_rumble.lua";
constexpr const char* kBoomScript = "particlesystems/w3_lightning_boom.lua";
constexpr const char* kItemAppearsSound = "audio/sfx/item_appears.ogg";

}  // namespace

void boltFlicker::step() {
    if (brightening) {
        brightness += kStep;
        // The climb goes on past 1 up to 1.5 and then snaps back to 1, so the bolt stays bright
        // for some steps before it falls by 0.1 a step to 0.
        if (brightness > kOvershoot) {
            brightness = 1.0f;
            brightening = false;
        }
        return;
    }
    brightness -= kStep;
    if (brightness <= 0) {
        brightness = 0;
        brightening = true;
        boltIndex = static_cast<int8_t>(PG50::TPlatform::GetInstance()->GetLooksRandom().RandRange(0, 2));
    }
}

TLightning::TLightning() {
    writeLog("--- Lightning constructor ---", LOG_INFO);
    TLightning::reset();
    particle.reset();
    rumble.reset();
    boom.reset();
    sound = PG50::TSound::Get("audio/sfx/w3_lightning.ogg", true);
    if (!sound) writeLog("!E! Lightning sound not loaded!", LOG_ERROR);
    // The result is not needed here: a sprite that failed to load stays empty, and the code that
    // uses the three sprites tests each one first.
    loadParticles();
    for (size_t i = 0; i < bolts.size(); ++i) bolts[i] = PG50::TSprite::Create(0, PG50::TTexture::Get(kBoltPictures[i]));
}

TLightning::~TLightning() { writeLog("--- Lightning Destructor ---", LOG_INFO); }

bool TLightning::loadParticles() {
    writeLog("Lightning: loadParticleSystem() started", LOG_INFO);
    auto load = [](TFxSpriteRef& sprite, const char* script, const char* failure) {
        if (!sprite) {
            TFxSpriteRef made = TFxSprite::Create(1, script);
            if (made->isLoaded()) sprite = made;
        }
        if (!sprite) writeLog(failure, LOG_ERROR);
        return static_cast<bool>(sprite);
    };
    // The chain stops at the first failure, so when the cloud does not load, the rumble and boom
    // are not tried and stay empty.
    return load(particle, kCloudScript, "!E! Lightning: loadParticleSystem() effect load failed!") &&
           load(rumble, kRumbleScript, "!E! Lightning: loadParticleSystem() effect_rumble load failed!") &&
           load(boom, kBoomScript, "!E! Lightning: loadParticleSystem() effect_boom load failed!");
}

void TLightning::stop() {
    if (rumble) rumble->runLua("gEffectActive = false;");
    // The base call also ends in the virtual reset(), so the aiming and strike fields of this
    // class are cleared as well.
    TParticleEffect::stop();
}

bool TLightning::setClock(PG50::TClockRef newClock) {
    // The clock is kept even when the answer is false, so now() works although the particle task
    // was not given it.
    clock = std::move(newClock);
    if (!particle || !rumble || !boom) return false;
    TFxSpriteAnimTask::setParticleClock(clock);
    return true;
}

void TLightning::setRefs(const std::vector<itemStyle>& items, const tileImage& simpleTile) {
    itemRefs = items;
    tileRef = simpleTile;
}

void TLightning::reset() {
    TParticleEffect::reset();
    flicker = boltFlicker();
    replaced = false;
    startTime = 0;
    // The highlighted cell is forgotten here without restoring its look; a caller that still shows
    // a highlight has to call resetTileLook first, as cancel does.
    target = highlighted = kUnsetCell;
    state = EffectStateTag::NONE;
}

bool TLightning::initAndStart() {
    reset();
    state = EffectStateTag::HIGHLIGHT;
    // An empty list is logged but does not stop the start: pickOtherStyle then finds nothing and
    // the old item fades in again.
    if (itemRefs.empty()) writeLog("!E! Lightning::initAndStart: itemRefs or tileRef not loaded!", LOG_ERROR);
    return true;
}

void TLightning::updateMousePos(int col, int row) {
    // Only the cell is stored; the next updatePosition moves the highlight. After the click the
    // state differs, so mouse moves cannot shift a running strike.
    if (state.get() == EffectStateTag::HIGHLIGHT) target = boardPos{col, row};
}

PG50::TDrawSpec boltSpecFor(PG50::TVec2 cell, bool mirrorX, bool mirrorY) {
    const float sx = mirrorX ? -1.0f : 1.0f;
    const float sy = mirrorY ? -1.0f : 1.0f;
    PG50::TDrawSpec spec;
    spec.Scale(sx, sy);
    // Scale and offset share their signs, so the mirrored picture still ends on the cell. For a
    // cell at (820, 400) mirrored in x, the centre is (780, 357.5).
    spec.SetPosition(cell + PG50::TVec2(kBoltReach.x * sx, kBoltReach.y * sy));
    return spec;
}

PG50::TDrawSpec boltSpecBetween(PG50::TVec2 cloud, PG50::TVec2 cell, float width) {
    // The picture's axis (cell end to cloud end) is turned onto the line from the cell to the cloud and
    // stretched to its length; across it the picture keeps `width` times its own width.
    const PG50::TVec2 axis = kBoltCloudEnd - kBoltCellEnd;
    const float axisLength = axis.Length();
    const PG50::TVec2 u = axis * (1 / axisLength), v{-u.y, u.x};
    const PG50::TVec2 line = cloud - cell;
    const float lineLength = line.Length();
    PG50::TDrawSpec spec;
    // A line shorter than 1 has no usable direction, and dividing by its length could fail, so the
    // plain unmirrored bolt is used.
    if (lineLength < 1) return boltSpecFor(cell, false, false);
    const PG50::TVec2 U = line * (1 / lineLength), V{-U.y, U.x};
    const float stretch = lineLength / axisLength;
    // Row-vector convention: a picture point p goes to p * M + t.
    spec.matrix.m[0] = PG50::TVec3(u.x * stretch * U.x + v.x * width * V.x, u.x * stretch * U.y + v.x * width * V.y, 0);
    spec.matrix.m[1] = PG50::TVec3(u.y * stretch * U.x + v.y * width * V.x, u.y * stretch * U.y + v.y * width * V.y, 0);
    // The turned and stretched matrix shows where the picture's cell end lands; shifting by the
    // difference puts that end on the cell, and the other end then meets the cloud.
    const PG50::TVec2 end = spec.matrix.Transform(kBoltCellEnd);
    spec.matrix.SetTranslation(cell - end);
    return spec;
}

void TLightning::placeCloud(PG50::TVec2 cell, PG50::TVec2& cloud, PG50::TDrawSpec& bolt) {
    // From x = 800 on, the cloud goes to the left: a cell at x = 820 gets its cloud at 760, one at
    // x = 700 at 760 too, but from the right.
    const bool left = cell.x >= kRightEdgeX;
    cloud = PG50::TVec2(cell.x + (left ? -kCloudDx : kCloudDx), cell.y - kCloudDy);
    bolt = boltSpecFor(cell, left, false);
}

void TLightning::setGate(bool open) {
    const char* line = open ? "gEffectActive = true;" : "gEffectActive = false;";
    if (particle) particle->runLua(line);
    if (rumble) rumble->runLua(line);
}

bool TLightning::mouseClicked() {
    // The board test has to come before the cell is used as an index below; a rejected click
    // leaves the aiming as it was.
    if (state.get() != EffectStateTag::HIGHLIGHT || !isCellOnBoard(target.col, target.row)) return false;
    writeLog("Lightning::updatePosition: WORKING_S1", LOG_INFO);
    // Both cells are restored because the mouse may have moved since the last updatePosition,
    // leaving the highlight on a cell other than the target.
    resetTileLook(highlighted.col, highlighted.row);
    resetTileLook(target.col, target.row);
    highlighted = target;
    PG50::TDrawSpec boltSpec;
    placeCloud(board[target.col][target.row].pos, drawPosition, boltSpec);
    for (const PG50::TSpriteRef& bolt : bolts) bolt->SetDrawSpec(boltSpec);
    // Each time limit of the run counts from this moment.
    startTime = now();
    state = EffectStateTag::WORKING_S1;
    setGate(true);
    if (boom) {
        boom->Init(kBoomScript, nullptr, true);
        boom->runLua("gEffectActive = true;");
    }
    flushTraceBuffers();
    traceBufferText("W3 ", LB_INCOMING_ITEMS, false);
    traceBufferText("T3 ", LB_WEAPON, false);
    traceBufferPair(target.col, target.row, LB_WEAPON, false);
    flushTraceBuffers();
    return true;
}

void TLightning::cancel() {
    // The look is restored before reset() overwrites the highlighted cell.
    resetTileLook(highlighted.col, highlighted.row);
    reset();
}

void TLightning::strike() {
    traceBufferText("R ", LB_WEAPON, false);
    boardCell& cell = board[target.col][target.row];
    if (boom) {
        PG50::TDrawSpec spec;
        spec.SetPosition(cell.pos);
        boom->SetDrawSpec(spec);
    }
    replaced = true;
    // The flicker's brightness is reused as the new item's fade-in. From 0 in steps of 0.06 it
    // reaches 0.96 after 16 steps and is capped at 1 on the 17th.
    flicker.brightness = 0;
    renewItem(cell, itemRefs, "Lightning::updatePosition: Wrong item flag: %d");
    // Set only after renewItem, which checks and reports the flag the item had when it was struck.
    cell.item.flag = IF_IDLE;
    traceBufferDigit(static_cast<int8_t>(cell.item.type.raw()), LB_WEAPON, true);
    if (cell.tile.type.get() != TT_SIMPLE) {
        // The play window wears the tile down to a cleared one, hit by hit, with its sounds and its count.
        const bool cleared = clearTile(target, "!E! Lightning::updatePosition: no play window to wear the tile down");
        if (cleared && tileRef.texture) cell.tile.sprite = newSpriteAt(tileRef.texture, cell.pos, kSimpleTileAlpha);
    }
    playSound(kItemAppearsSound, "!E! Lightning: item appears sound not loaded!");
}

bool TLightning::updatePosition() {
    if (state.get() == EffectStateTag::HIGHLIGHT) {
        if (target == highlighted) return true;
        resetTileLook(highlighted.col, highlighted.row);
        if (isCellOnBoard(target.col, target.row)) highlightTile(target.col, target.row);
        highlighted = target;
        return true;
    }
    // Unsigned subtraction keeps the elapsed time right even if the millisecond count wraps. The
    // stage tests below are separate ifs, so a step that changes the state also runs the next
    // stage: at 6141 ms the bolts end and strike() runs in one call.
    const uint32_t t = now() - startTime;
    if (state.get() == EffectStateTag::WORKING_S1) {
        startSound();
        if (t > kFlickerMs) {
            // step() picks a bolt only when it reaches dark, so the first one is chosen here.
            flicker.boltIndex = static_cast<int8_t>(PG50::TPlatform::GetInstance()->GetLooksRandom().RandRange(0, 2));
            state = EffectStateTag::WORKING_S2;
            writeLog("Lightning::updatePosition: WORKING_S2", LOG_INFO);
        }
    }
    if (state.get() == EffectStateTag::WORKING_S2) {
        flicker.step();
        if (t > kBoomMs) {
            setGate(false);
            // The item is left black whatever the last flicker was, until strike() replaces it or
            // restores its colour.
            if (const PG50::TSpriteRef& item = board[target.col][target.row].item.sprite)
                item->GetDrawSpec().color = PG50::TColor(0, 0, 0, 1);
            state = EffectStateTag::WORKING_S3;
            writeLog("Lightning::updatePosition: WORKING_S3", LOG_INFO);
        }
    }
    if (state.get() == EffectStateTag::WORKING_S3) {
        if (!replaced) {
            strike();
            return true;
        }
        // The exact comparison works because std::min returns precisely 1.0f once the sum passes
        // it.
        if (flicker.brightness != 1.0f) {
            flicker.brightness = std::min(flicker.brightness + kFadeInStep, 1.0f);
            if (const PG50::TSpriteRef& item = board[target.col][target.row].item.sprite)
                item->GetDrawSpec().alpha = flicker.brightness;
            return true;
        }
        if (t > kEndMs) {
            // Extra items are collected only when renewItem found that the struck item was one;
            // false then tells the caller that the run is over.
            if (extraItemsFound) pushExtraItemsToArray(itemRefs);
            return false;
        }
    }
    return true;
}

void TLightning::drawBolt() {
    if (state.get() != EffectStateTag::WORKING_S2) return;
    const float b = flicker.brightness;
    if (const PG50::TSpriteRef& item = board[target.col][target.row].item.sprite)
        item->GetDrawSpec().color = PG50::TColor(b, b, b, 1);
    const PG50::TSpriteRef& bolt = bolts[std::clamp<int>(flicker.boltIndex, 0, 2)];
    bolt->GetDrawSpec().alpha = b;
    bolt->Draw(defaultDrawSpec(), -1);
}

void TLightning::Draw() {
    // One draw per frame decides whether the bolt lies behind or in front of the cloud, so it is
    // drawn at most once.
    const bool behind = PG50::TPlatform::GetInstance()->GetLooksRandom().RandRange(0, 1) == 0;
    if (behind) drawBolt();
    if (state.get() != EffectStateTag::HIGHLIGHT) {
        TParticleEffect::Draw();
        if (rumble) {
            rumble->GetDrawSpec().SetPosition(drawPosition);
            rumble->Draw(defaultDrawSpec(), -1);
        }
    }
    if (!behind) drawBolt();
    if (state.get() == EffectStateTag::WORKING_S3 && boom) boom->Draw(defaultDrawSpec(), -1);
}

}  // namespace veltrana
