// TSweepEffect: aiming the stretch, the wave along it, the items washed past its end and the new items.
#include "powerups/sweep_effect.h"

#include <algorithm>

#include "base/platform.h"
#include "board/board_rules.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// Runs a targeted sweep as a chain of states, moved on by one updatePosition() call per step.
// While aiming, updateMousePos() stores the target and buildHighlight() turns it into cells, the
// list that the later stages share. mouseClicked() keeps that list and puts drawPosition before
// its first cell. runWave() then moves the wave and marks cells as hit, washAway() drives their
// items past the end, and renewItems() refills the cells for a last fade-in, after which
// updatePosition() returns false.
constexpr float kPauseFadeSeconds = 0.2f;

int randRange(int a, int b) { return PG50::TPlatform::GetInstance()->RandRange(a, b); }

bool soundPlaying(const PG50::TSoundInstanceRef& instance) { return instance && instance->IsPlaying(); }

}  // namespace

// The traits are kept by reference, so the object passed in has to outlive the effect.
TSweepEffect::TSweepEffect(const sweepTraits& t) : traits(t) {
    writeLog(traits.constructed, LOG_INFO);
    TSweepEffect::reset();
    particle.reset();
    tail.reset();
    fallSoundInstance.reset();
    sound = PG50::TSound::Get(traits.soundFile, true);
    if (!sound) writeLog(traits.soundMissing, LOG_ERROR);
    fallSound = PG50::TSound::Get(traits.fallSoundFile, true);
    if (!fallSound) writeLog(traits.fallSoundMissing, LOG_ERROR);
    loadParticles();
}

TSweepEffect::~TSweepEffect() { writeLog(traits.destroyed, LOG_INFO); }

void TSweepEffect::loadParticles() {
    writeLog(traits.loadStarted, LOG_INFO);
    if (loadOnce(particle, traits.waveScript, traits.waveLoadFailed)) loadOnce(tail, traits.tailScript, traits.tailLoadFailed);
}

void TSweepEffect::setRefs(const std::vector<itemStyle>& items, const std::array<tileImage, 5>& tiles) {
    itemRefs = items;
    tileRefs = tiles;
}

// Leaves the refs, the tail and volume alone; initAndStart() sets volume again for traits that
// fade the first sound.
void TSweepEffect::reset() {
    TParticleEffect::reset();
    fallSoundInstance.reset();
    startTime = 0;
    tailStarted = false;
    replaced = false;
    itemAlpha = 0;
    state = EffectStateTag::NONE;
    target = highlighted = kUnsetCell;
    cells.clear();
    highlightBuilt = false;
}

bool TSweepEffect::initAndStart() {
    reset();
    if (traits.fadesFirstSound) volume = 1.0f;
    state = EffectStateTag::HIGHLIGHT;
    writeLog(traits.aiming, LOG_INFO);
    if (itemRefs.empty()) writeLog(traits.itemRefsMissing, LOG_ERROR);
    return true;
}

void TSweepEffect::updateMousePos(int col, int row) {
    if (state.get() == EffectStateTag::HIGHLIGHT) target = boardPos{col, row};
}

// Walks from the target both ways until a tile is missing or the playfield ends, so either end may
// rest on an untiled cell, which the final loop drops. With tiles in columns 3 to 6, a target in 4
// and room beyond, first stops at 2 and last at 7, and columns 3 to 6 are returned. runWave()
// depends on the ascending order.
std::vector<boardPos> TSweepEffect::stretchThrough(boardPos target, const sweepTraits& traits) {
    std::vector<boardPos> cells;
    if (!isInsideBoard(target.col, target.row) || !hasTileAt(target.col, target.row)) return cells;
    auto cellAt = [&](int index) { return traits.alongRow ? boardPos{index, target.row} : boardPos{target.col, index}; };
    auto tiledAt = [&](int index) { return hasTileAt(cellAt(index).col, cellAt(index).row); };
    const int through = traits.alongRow ? target.col : target.row;
    int first = through, last = through;
    while (first > 1 && tiledAt(first)) --first;
    while (last < traits.lastIndex && tiledAt(last)) ++last;
    for (int index = first; index <= last; ++index) {
        const boardPos place = cellAt(index);
        if (isInsideBoard(place.col, place.row) && hasTileAt(place.col, place.row)) cells.push_back(place);
    }
    return cells;
}

void TSweepEffect::removeHighlight() {
    for (const sweepCell& cell : cells) resetTileLook(cell.place.col, cell.place.row);
}

// Does nothing while the target stays the same. After reset() both positions are kUnsetCell, so
// aiming steps wait for the mouse, while a click passes always and gets its build even then.
void TSweepEffect::buildHighlight(bool always) {
    if (target == highlighted && (highlightBuilt || !always)) return;
    removeHighlight();
    cells.clear();
    for (const boardPos& place : stretchThrough(target, traits)) {
        highlightTile(place.col, place.row);
        sweepCell cell;
        cell.place = place;
        cells.push_back(cell);
    }
    highlighted = target;
    highlightBuilt = true;
}

bool TSweepEffect::mouseClicked() {
    if (state.get() != EffectStateTag::HIGHLIGHT) return false;
    // The stretch is the one under the click, even when no step has run since the mouse got there.
    buildHighlight(true);
    if (cells.empty()) return false;
    state = EffectStateTag::WORKING_S1;
    writeLog(traits.clicked, LOG_INFO);
    removeHighlight();
    position = board[cells.front().place.col][cells.front().place.row].pos;
    along(position) -= kWaveLead;
    drawPosition = position;
    if (particle) {
        particle->Init(traits.waveScript, nullptr, true);
        particle->runLua("gEffectActive = true;");
    }
    if (tail) tail->Init(traits.tailScript, nullptr, true);
    const char number[] = {traits.weaponDigit, ' ', '\0'};
    flushTraceBuffers();
    traceBufferText(str("W") + number, LB_INCOMING_ITEMS, false);
    traceBufferText(str("T") + number, LB_WEAPON, false);
    for (const sweepCell& cell : cells) traceBufferPair(cell.place.col, cell.place.row, LB_WEAPON, false);
    flushTraceBuffers();
    return true;
}

void TSweepEffect::cancel() {
    removeHighlight();
    reset();
}

void TSweepEffect::hitSweptTile(const boardPos& place) {
    if (tileTakesHit(board[place.col][place.row], traits.wrongTileType, traits.freedItemWrongFlag))
        wearTile(place, traits.noPlayWindow);
}

// Moves the wave 1.8 pixels per call until it is 40 past the last cell. For a single cell that is
// 80 pixels: 45 moving steps, then one that closes both gates and enters WORKING_S2.
void TSweepEffect::runWave() {
    startSound();
    const float wave = along(drawPosition);
    const float first = along(board[cells.front().place.col][cells.front().place.row].pos);
    const float last = along(board[cells.back().place.col][cells.back().place.row].pos);
    // The tail needs a wave strictly between the first and last cell, so a stretch of one cell
    // never starts it.
    if (tail && wave > first && wave < last) {
        if (!tailStarted) {
            tail->runLua("gEffectActive = true;");
            tailStarted = true;
        }
        tail->GetDrawSpec().SetPosition(drawPosition);
    }
    if (wave < last + kWaveLead) {
        if (particle) particle->GetDrawSpec().SetPosition(drawPosition);
        along(drawPosition) += kWaveStep;
    } else {
        if (particle) particle->runLua("gEffectActive = false;");
        if (tail) tail->runLua("gEffectActive = false;");
        startTime = now();
        if (traits.fadesFirstSound) volume = 1.0f;
        state = EffectStateTag::WORKING_S2;
        writeLog(traits.washing, LOG_INFO);
    }

    // The cell the wave is over now takes its hit and lets its item go.
    const boardPos under = cellAtPoint(drawPosition.x, drawPosition.y);
    // The stretch is unbroken, so the distance from its first cell is the index into cells. For
    // columns 3 to 6, a wave over column 2 gives -1 and over column 7 gives 4, and both are
    // skipped. The hit flag limits each cell to one hit, though the wave stays over it for many
    // steps.
    const int index = indexOf(under) - indexOf(cells.front().place);
    if (isCellOnBoard(under.col, under.row) && index >= 0 && index < static_cast<int>(cells.size()) &&
        !cells[static_cast<size_t>(index)].hit) {
        sweepCell& cell = cells[static_cast<size_t>(index)];
        cell.hit = true;
        cell.speed = static_cast<float>(randRange(1, 4));
        cell.currPos = board[under.col][under.row].pos;
        hitSweptTile(under);
    }
    for (sweepCell& cell : cells) {
        // Cells are hit in order, so the first one without a hit ends the loop; those after it
        // have no currPos yet.
        if (!cell.hit) break;
        if (const PG50::TSpriteRef& item = board[cell.place.col][cell.place.row].item.sprite)
            item->GetDrawSpec().SetPosition(cell.currPos);
        along(cell.currPos) += static_cast<float>(randRange(0, 3));
    }
}

// Starting from 1.0, a step of 0.003 needs 334 calls to reach zero, so the fade may run on into
// the renewing stage, which uses a larger step.
void TSweepEffect::fadeFirstSound(float step) {
    if (!traits.fadesFirstSound || volume <= 0 || !soundPlaying(soundInstance)) return;
    soundInstance->SetVolume(volume);
    volume = std::max(0.0f, volume - step);
}

void TSweepEffect::washAway() {
    // The instance doubles as the mark that the fall sound was started, which keeps later steps
    // from playing it again.
    if (fallSound && !fallSoundInstance) {
        if (!traits.fadesFirstSound && soundPlaying(soundInstance)) soundInstance->Kill(kFirstSoundFadeOutSeconds);
        fallSoundInstance = fallSound->Play(false, 0);
    }
    fadeFirstSound(kVolumeStepWashing);
    const float end = along(board[cells.back().place.col][cells.back().place.row].pos);
    for (sweepCell& cell : cells) {
        along(cell.currPos) += cell.speed;
        const PG50::TSpriteRef& item = board[cell.place.col][cell.place.row].item.sprite;
        if (item) item->GetDrawSpec().SetPosition(cell.currPos);
        if (along(cell.currPos) > end + kWashOut) {
            // The brake stops at zero, so items do not drift back: a speed of 1 goes to about 0.6,
            // 0.2 and then 0.
            if (cell.speed > 0) cell.speed = std::max(0.0f, cell.speed - kDriftBrake);
            if (item) {
                item->GetDrawSpec().Scale(kWashShrink);
                item->GetDrawSpec().Rotate(kWashSpin);
            }
        }
    }
    if (now() > startTime + kWashMs) {
        state = EffectStateTag::WORKING_S3;
        if (soundPlaying(fallSoundInstance)) fallSoundInstance->Kill(kFallSoundFadeOutSeconds);
    }
}

void TSweepEffect::renewItems() {
    traceBufferText("R ", LB_WEAPON, false);
    replaced = true;
    for (const sweepCell& swept : cells) {
        boardCell& cell = board[swept.place.col][swept.place.row];
        // Read before the type is overwritten below, or the extra item would go unnoticed.
        if (cell.item.type.get() == IT_EXTRA) extraItemsFound = true;
        // An unexpected flag is only logged; the item is renewed all the same.
        const int flag = cell.item.flag.raw();
        if (flag != IF_IDLE && flag != IF_LOCKED)
            writeLog(str::getFormattedUnsafe(traits.renewedItemWrongFlag, flag), LOG_ERROR);
        // Any style may come, the old one too; the flag stays, so an item in a closed lock stays held.
        if (!itemRefs.empty()) {
            const itemStyle& style = itemRefs[static_cast<size_t>(randRange(0, static_cast<int>(itemRefs.size()) - 1))];
            cell.item.type = style.type;
            cell.item.sprite = newSpriteAt(style.itemImageNormal, cell.pos, 0);
        } else if (cell.item.sprite) {
            // Nothing to renew the item with: it comes back as it was.
            cell.item.sprite->GetDrawSpec().matrix = PG50::TMat3::Translation(cell.pos);
            cell.item.sprite->GetDrawSpec().alpha = 0;
        }
        traceBufferPair(swept.place.col, swept.place.row, LB_WEAPON, false);
        traceBufferDigit(static_cast<int8_t>(cell.item.type.raw()), LB_WEAPON, false);
    }
    flushTraceBuffers();
}

bool TSweepEffect::updatePosition() {
    if (state.get() == EffectStateTag::HIGHLIGHT) {
        buildHighlight(false);
        return true;
    }
    if (cells.empty()) return true;
    // These are separate ifs, with no else, so a stage that ends hands over within the same call:
    // the step that ends the wave also starts the washing, and the step that ends the washing
    // renews the items.
    if (state.get() == EffectStateTag::WORKING_S1) runWave();
    if (state.get() == EffectStateTag::WORKING_S2) washAway();
    if (state.get() == EffectStateTag::WORKING_S3) {
        fadeFirstSound(kVolumeStepRenewing);
        if (!replaced) {
            renewItems();
            return true;
        }
        // The clamp lands on exactly 1.0, which the equality test below needs. At 0.06 per step,
        // 16 steps give about 0.96 and the 17th ends the fade.
        itemAlpha = std::min(itemAlpha + kItemFadeStep, 1.0f);
        for (const sweepCell& swept : cells)
            if (const PG50::TSpriteRef& item = board[swept.place.col][swept.place.row].item.sprite)
                item->GetDrawSpec().alpha = itemAlpha;
        if (itemAlpha == 1.0f) {
            // Comes before the false result, because Weapons::Update() then copies extraItemPos
            // from the effect.
            if (extraItemsFound) pushExtraItemsToArray(itemRefs);
            return false;
        }
    }
    return true;
}

void TSweepEffect::Draw() {
    const int s = state.get();
    if (s == EffectStateTag::NONE || s == EffectStateTag::HIGHLIGHT) return;
    if (particle) particle->Draw(defaultDrawSpec(), -1);
    if (tail) tail->Draw(defaultDrawSpec(), -1);
}

void TSweepEffect::pauseSound(bool pause) {
    TParticleEffect::pauseSound(pause);
    if (fallSoundInstance && !fallSoundInstance->IsDonePlaying()) fallSoundInstance->Pause(pause, kPauseFadeSeconds);
}

// A run ended in the middle of the wave does not reach the line in runWave() that closes this
// gate.
void TSweepEffect::stop() {
    if (tail) tail->runLua("gEffectActive = false;");
    TParticleEffect::stop();
}

// Dropping the handle also clears the mark that washAway() tests, so a washing step after this
// would start the sound again.
void TSweepEffect::stopSound() {
    TParticleEffect::stopSound();
    if (fallSoundInstance) fallSoundInstance->Kill(kPauseFadeSeconds);
    fallSoundInstance.reset();
}

}  // namespace veltrana
