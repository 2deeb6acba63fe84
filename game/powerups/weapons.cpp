// Weapons: the dispatch of every manager operation to the current power-up, and its log lines.
#include "powerups/weapons.h"

#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace {

// Routes each operation to the power-up whose number is in activeWeapon. setClock() has to come
// first, since activateWeapon() refuses to start without a clock. A started power-up is then
// stepped by Update() until step() returns false, which clears active and sets done; nothing in
// this class sets done back. Freeze time is not a TParticleEffect, so it has its own branch
// wherever the others go through effectOf(). The names here are indexed by weapon number and must
// keep that order.
const char* const kWeaponNames[kWeaponTypeCount] = {"NO_WEAPON", "EARTHQUAKE",     "HURRICANE",  "LIGHTNING", "TSUNAMI",
                                                    "LANDSLIDE", "CHAINLIGHTNING", "FREEZETIME", "RESHUFFLE"};

// The range is 1 to 7; NO_WEAPON and RESHUFFLE have names above but cannot be run here.
bool isPowerUp(int w) { return w >= EARTHQUAKE && w <= FREEZETIME; }

}  // namespace

Weapons::Weapons() = default;

Weapons::~Weapons() = default;

// Stores its own copies first and hands those on. A clock that a power-up does not accept is
// logged, and the remaining ones are still set up. Earthquake and lightning get just the first
// tile image.
void Weapons::setClock(PG50::TClockRef newClock, const std::array<tileImage, 5>& tiles,
                       const std::vector<itemStyle>& items) {
    clock = std::move(newClock);
    tileRefs = tiles;
    itemRefs = items;
    earthquake.setClock(clock);
    earthquake.setRefs(itemRefs, tileRefs[0]);
    lightning.setRefs(itemRefs, tileRefs[0]);
    if (!tsunami.setClock(clock)) writeLog("!E! Weapons::setClock: Tsunami clock not set!", LOG_ERROR);
    tsunami.setRefs(itemRefs, tileRefs);
    if (!landslide.setClock(clock)) writeLog("!E! Weapons::setClock: Landslide clock not set!", LOG_ERROR);
    landslide.setRefs(itemRefs, tileRefs);
    chainLightning.setRefs(itemRefs, tileRefs);
    if (!hurricane.setClock(clock)) writeLog("!E! Weapons::setClock: Hurricane clock not set!", LOG_ERROR);
    if (!lightning.setClock(clock)) writeLog("!E! Weapons::setClock: Lightning clock not set!", LOG_ERROR);
    if (!chainLightning.setClock(clock)) writeLog("!E! Weapons::setClock: chainLightning clock not set!", LOG_ERROR);
    freezeTime.setClock(clock);
}

// effectOf() gives null for FREEZETIME, so freeze time gets no services.
void Weapons::setServices(playWindowServices* window) {
    for (int w = EARTHQUAKE; w <= FREEZETIME; ++w)
        if (TParticleEffect* effect = effectOf(w)) effect->setServices(window);
}

TParticleEffect* Weapons::effectOf(int w) {
    switch (w) {
        case EARTHQUAKE: return &earthquake;
        case HURRICANE: return &hurricane;
        case LIGHTNING: return &lightning;
        case TSUNAMI: return &tsunami;
        case LANDSLIDE: return &landslide;
        case CHAINLIGHTNING: return &chainLightning;
        default: return nullptr;
    }
}

// The extra item places and fired are cleared before the start is tried, so they are lost even if
// it fails, while activeWeapon and active change only on success.
void Weapons::activateWeapon(WTYPE w) {
    if (!clock) {
        writeLog("!E! Weapons::activateWeapon: clock not set!", LOG_ERROR);
        return;
    }
    const int number = w.raw();
    if (!isPowerUp(number)) {
        writeLog("!E! Weapons::activateWeapon: Unhandled weapon number", LOG_ERROR);
        return;
    }
    extraItemPos.fill(kUnsetCell);
    fired = false;
    bool started = false;
    switch (number) {
        case EARTHQUAKE: started = earthquake.initAndStart(); break;
        case HURRICANE: started = hurricane.initAndStart(); break;
        case LIGHTNING: started = lightning.initAndStart(); break;
        case TSUNAMI: started = tsunami.initAndStart(); break;
        case LANDSLIDE: started = landslide.initAndStart(); break;
        case CHAINLIGHTNING: started = chainLightning.initAndStart(); break;
        case FREEZETIME: started = freezeTime.initAndStart(); break;
        default: break;
    }
    // A power-up that cannot run is not made current: the play window then takes no charge for it.
    if (!started) return;
    activeWeapon = w;
    writeLog(str::getFormatted("Weapons::activateWeapon: %s selected", kWeaponNames[number]), LOG_INFO);
    active = true;
}

// An unhandled number returns true, because false would tell Update() that a run has ended.
bool Weapons::step() {
    const int number = activeWeapon.raw();
    if (number == FREEZETIME) return freezeTime.updatePosition();
    if (TParticleEffect* effect = effectOf(number)) return effect->updatePosition();
    writeLog("!E! Weapons::Update: Unhandled weapon number", LOG_ERROR);
    return true;
}

// idle is false for the length of a step, so a call made from inside that step is logged and
// turned away. Exceptions are caught so that the last line is reached and idle becomes true again.
void Weapons::Update() {
    if (!idle) {
        writeLog("!E! Weapons::Update: called while still running!", LOG_ERROR);
        return;
    }
    idle = false;
    const int number = activeWeapon.raw();
    try {
        if (isPowerUp(number) && !step()) {
            active = false;
            done = true;
            // Just the first two places are copied; the third stays at kUnsetCell from
            // activateWeapon(). This comes after the last step, when the effect has finished with
            // its extra items.
            if (number != HURRICANE && number != FREEZETIME) {
                TParticleEffect* effect = effectOf(number);
                if (effect && effect->extraItemsFound) {
                    extraItemPos[0] = effect->extraItemPos[0];
                    extraItemPos[1] = effect->extraItemPos[1];
                }
            }
            writeLog(str::getFormatted("Weapon::Update: %s stopped, active=F, done=T", kWeaponNames[number]), LOG_INFO);
        } else if (!isPowerUp(number)) {
            writeLog("!E! Weapons::Update: Unhandled weapon number", LOG_ERROR);
        }
    } catch (...) {
        writeLog("!E! weapons::Update: thrown an exception!", LOG_ERROR);
        // A run that failed is over: left running it would keep the board busy for the rest of the level.
        stopActiveWeapon();
        done = true;
    }
    idle = true;
}

// An exception costs the rest of this drawing only: it is logged, and the run goes on.
void Weapons::Draw() {
    const int number = activeWeapon.raw();
    if (!isPowerUp(number)) return;
    try {
        if (number == FREEZETIME)
            freezeTime.Draw();
        else if (TParticleEffect* effect = effectOf(number))
            effect->Draw();
    } catch (...) {
        writeLog("!E! weapon::Draw: thrown an exception!", LOG_ERROR);
    }
}

// Only the four targeted power-ups take the mouse. For any other number an error is logged on
// every call, so callers should ask isTargeted() first.
void Weapons::updateMousePos(int col, int row) {
    switch (activeWeapon.raw()) {
        case EARTHQUAKE: earthquake.updateMousePos(col, row); break;
        case LIGHTNING: lightning.updateMousePos(col, row); break;
        case TSUNAMI: tsunami.updateMousePos(col, row); break;
        case LANDSLIDE: landslide.updateMousePos(col, row); break;
        default: writeLog("!E! Weapons::updateMousePos: Unhandled weapon number", LOG_ERROR); break;
    }
}

// fired is cleared first, so a call without a click, or with a click that is refused, leaves it
// false.
void Weapons::mouseClicked(bool clicked) {
    fired = false;
    if (!clicked) return;
    switch (activeWeapon.raw()) {
        case EARTHQUAKE: fired = earthquake.mouseClicked(); break;
        case LIGHTNING: fired = lightning.mouseClicked(); break;
        case TSUNAMI: fired = tsunami.mouseClicked(); break;
        case LANDSLIDE: fired = landslide.mouseClicked(); break;
        default: writeLog("!E! Weapons::mouseClicked: Unhandled weapon number", LOG_ERROR); break;
    }
}

// Leaves active and activeWeapon as they are; stopActiveWeapon() is the one that clears active.
void Weapons::cancelActiveWeapon() {
    const int number = activeWeapon.raw();
    switch (number) {
        case NO_WEAPON: break;
        case EARTHQUAKE: earthquake.cancel(); break;
        case LIGHTNING: lightning.cancel(); break;
        case TSUNAMI: tsunami.cancel(); break;
        case LANDSLIDE: landslide.cancel(); break;
        default:
            writeLog(str::getFormatted("!E! Weapons::cancelActiveWeapon: Unhandled weapon number: %d", number), LOG_ERROR);
            break;
    }
}

void Weapons::pauseSound(bool pause) {
    const int number = activeWeapon.raw();
    if (number == NO_WEAPON) return;
    if (number == FREEZETIME) {
        freezeTime.pauseSound(pause);
    } else if (TParticleEffect* effect = effectOf(number)) {
        effect->pauseSound(pause);
    } else {
        writeLog("!E! Weapons::pauseSound: Unhandled weapon number", LOG_ERROR);
    }
}

// A targeted power-up is cancelled before it is stopped; for a sweep this puts the tile looks back
// while its cells are still known. activeWeapon and done are left alone, which is why the handler
// in Update() sets done itself.
void Weapons::stopActiveWeapon() {
    const int number = activeWeapon.raw();
    if (isTargeted(number)) cancelActiveWeapon();
    if (number == FREEZETIME) {
        freezeTime.stopSound();
        freezeTime.reset();
    } else if (TParticleEffect* effect = effectOf(number)) {
        effect->stop();
    }
    active = false;
}

}  // namespace veltrana
