// TParticleEffect: the common part of the power-ups with a board effect.
#include "powerups/particle_effect.h"

#include "base/platform.h"
#include "board/board_rules.h"
#include "progress/play_window_services.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// A paused or resumed power-up sound fades over this long.
constexpr float kPauseFadeSeconds = 0.2f;

}  // namespace

// The call is qualified because overrides of derived classes are not reachable during base
// construction; they have to reset their own fields.
TParticleEffect::TParticleEffect() { TParticleEffect::reset(); }

TParticleEffect::~TParticleEffect() = default;

bool TParticleEffect::setClock(PG50::TClockRef newClock) {
    clock = std::move(newClock);
    // loadParticleSystem does not pass the clock on, so a sprite loaded after this call needs
    // setClock again to hand its clock to the particle task.
    if (!particle) return false;
    TFxSpriteAnimTask::setParticleClock(clock);
    return true;
}

uint32_t TParticleEffect::now() const { return clock ? clock->GetTime() : 0; }

void TParticleEffect::Draw() {
    // An exception from drawing is logged and stops here, so one failing effect does not break off
    // the caller's frame.
    try {
        if (!particle) return;
        particle->GetDrawSpec().SetPosition(drawPosition);
        particle->Draw(defaultDrawSpec(), -1);
    } catch (...) {
        writeLog("!E! ParticleEffect::Draw thrown an exception!", LOG_ERROR);
    }
}

void TParticleEffect::pauseSound(bool pause) {
    // An instance that has finished playing is left alone; pausing and resuming both fade over 0.2
    // seconds.
    if (soundInstance && !soundInstance->IsDonePlaying()) soundInstance->Pause(pause, kPauseFadeSeconds);
}

void TParticleEffect::reset() {
    // Only the handle is dropped, without a Kill, so a sound that has to end goes through
    // stopSound first. The empty handle also lets startSound play again in the next run.
    soundInstance.reset();
    endTime = 0;
    position = drawPosition = PG50::TVec2(0, 0);
    ending = false;
    extraItemsFound = false;
    extraItemPos.fill(kUnsetCell);
}

bool TParticleEffect::loadParticleSystem(const str& spec) {
    writeLog("ParticleEffect: loadParticleSystem() started", LOG_INFO);
    if (spec.empty()) return false;
    // An existing sprite is kept and a different spec is then ignored; after a failure the pointer
    // is empty, so a later call tries again.
    if (!particle) particle = TFxSprite::Create(1, spec);
    if (!particle || !particle->isLoaded()) {
        // A sprite whose script failed is no particle sprite: the effect then has none.
        particle.reset();
        writeLog("!E! ParticleEffect: loadParticleSystem() effect load failed!", LOG_ERROR);
        return false;
    }
    return true;
}

void TParticleEffect::setPosition(PG50::TVec2 p) {
    position = p;
    drawPosition = position;
}

// The range test runs first, so hasTileAt is not asked about a cell outside the board.
bool TParticleEffect::isCellOnBoard(int col, int row) const { return isInsideBoard(col, row) && hasTileAt(col, row); }

PG50::TSpriteRef TParticleEffect::newSpriteAt(const PG50::TTextureRef& texture, PG50::TVec2 at, float alpha) {
    PG50::TSpriteRef sprite = PG50::TSprite::Create(0, texture);
    sprite->GetDrawSpec().SetPosition(at);
    sprite->GetDrawSpec().alpha = alpha;
    return sprite;
}

int TParticleEffect::pickOtherStyle(const std::vector<itemStyle>& itemRefs, int oldType) {
    bool another = false;
    // This scan guarantees that the drawing loop below can end. With types 2, 2, 5 and old type 2
    // it draws until index 2 comes up; with 2, 2 or an empty list the answer is -1.
    for (const itemStyle& style : itemRefs) another = another || style.type.raw() != oldType;
    if (!another) return -1;
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    const int last = static_cast<int>(itemRefs.size()) - 1;
    int r = 0;
    do {
        r = platform->RandRange(0, last);
    } while (itemRefs[r].type.raw() == oldType);
    return r;
}

void TParticleEffect::renewItem(boardCell& cell, const std::vector<itemStyle>& itemRefs, const char* wrongFlagLine) {
    // Noted before the type is overwritten, as the end of the run uses it to decide whether to
    // collect extra items.
    if (cell.item.type.get() == IT_EXTRA) extraItemsFound = true;
    const int flag = cell.item.flag.raw();
    if (flag != IF_IDLE && flag != IF_LOCKED) writeLog(str::getFormattedUnsafe(wrongFlagLine, flag), LOG_ERROR);
    const int r = pickOtherStyle(itemRefs, cell.item.type.raw());
    if (r >= 0) {
        cell.item.type = itemRefs[r].type;
        // The new sprite starts invisible; the power-up raises its alpha in later steps.
        cell.item.sprite = newSpriteAt(itemRefs[r].itemImageNormal, cell.pos, 0);
    } else if (cell.item.sprite) {
        // The effect may have darkened the old sprite, so its colour goes back to white before it
        // fades in again.
        cell.item.sprite->GetDrawSpec().color = PG50::TColor(1, 1, 1, 1);
        cell.item.sprite->GetDrawSpec().alpha = 0;
    }
}

bool TParticleEffect::tileTakesHit(const boardCell& cell, const char* wrongTileType, const char* freedItemWrongFlag) {
    const int type = cell.tile.type.raw();
    if (type == TT_SIMPLE) return false;
    if (!tileNeedsHits(type)) {
        writeLog(str::getFormattedUnsafe(wrongTileType, type), LOG_ERROR);
        return false;
    }
    if (type == TT_LOCK_OPENED && cell.item.flag.get() != IF_LOCKED)
        writeLog(str::getFormattedUnsafe(freedItemWrongFlag, cell.item.flag.raw()), LOG_ERROR);
    return true;
}

bool TParticleEffect::loadOnce(TFxSpriteRef& sprite, const char* script, const char* failure) {
    if (!sprite) {
        // The sprite is held locally until its script proves loaded, so the caller's pointer is
        // not set to a failed one and a later call can retry.
        TFxSpriteRef made = TFxSprite::Create(1, script);
        if (made->isLoaded()) sprite = made;
    }
    if (!sprite) writeLog(failure, LOG_ERROR);
    return static_cast<bool>(sprite);
}

void TParticleEffect::playSound(const char* name, const char* missingLine) {
    if (PG50::TSoundRef effect = PG50::TSound::Get(name, true))
        effect->Play(false, 0);
    else
        writeLog(missingLine, LOG_ERROR);
}

bool TParticleEffect::wearTile(boardPos place, const char* noWindowLine) {
    if (!services) {
        writeLog(noWindowLine, LOG_ERROR);
        return false;
    }
    return services->hitTile(place.col, place.row);
}

bool TParticleEffect::clearTile(boardPos place, const char* noWindowLine) {
    // The cell is checked before it indexes the board.
    if (!isTableCell(place.col, place.row)) return false;
    const tileData& tile = board[place.col][place.row].tile;
    // Counted first: a play window that wears nothing must not keep the loop going.
    const int hits = tileHitsNeeded(tile.type.raw());
    // A missing play window matters only when hits are due; a tile that needs none goes straight
    // to the type test at the end.
    if (hits > 0 && !services) {
        writeLog(noWindowLine, LOG_ERROR);
        return false;
    }
    for (int i = 0; i < hits; ++i) services->hitTile(place.col, place.row);
    // tile is a reference into the board, so this reads the type as the hits have left it.
    return tile.type.get() == TT_SIMPLE;
}

void TParticleEffect::startSound() {
    // Can be called on every step: while the run holds an instance, nothing new is played.
    if (sound && !soundInstance) soundInstance = sound->Play(false, 0);
}

void TParticleEffect::stopSound() {
    if (soundInstance) soundInstance->Kill(kPauseFadeSeconds);
    soundInstance.reset();
}

void TParticleEffect::stop() {
    // The particles are kept loaded between uses; they must not go on emitting.
    if (particle) particle->runLua("gEffectActive = false;");
    // Has to come before reset(), which would drop the handle and leave the sound playing with
    // nothing to stop it by.
    stopSound();
    reset();
}

void TParticleEffect::pushExtraItemsToArray(std::vector<itemStyle> itemRefs) {
    int stored = 0;
    for (int row = kFirstPlayRow; row <= kLastPlayRow; ++row) {
        for (int col = kFirstPlayCol; col <= kLastPlayCol; ++col) {
            boardCell& cell = board[col][row];
            if (!hasTileAt(col, row) || cell.item.type.get() != IT_EXTRA) continue;
            // With three extra items the first two are converted and the third is only logged; the
            // scan goes on, so each further one is logged too.
            if (stored == kMaxExtraItems) {
                writeLog("!E! ParticleEffect::pushExtraItemsToArray: too many extra items!", LOG_ERROR);
                continue;
            }
            const int r = pickOtherStyle(itemRefs, IT_EXTRA);
            // Without an ordinary item style the item cannot be turned into one; it stays for a later sweep.
            if (r < 0) continue;
            // The counter moves only for a converted item, so the filled positions lie at the
            // front of the array.
            extraItemPos[stored++] = boardPos{col, row};
            cell.item.flag = IF_IDLE;
            cell.item.type = itemRefs[r].type;
            // Unlike in renewItem, the replacement is fully visible at once, since no fade-in
            // follows the end of a run.
            cell.item.sprite = newSpriteAt(itemRefs[r].itemImageNormal, cell.pos, 1.0f);
        }
    }
}

}  // namespace veltrana
