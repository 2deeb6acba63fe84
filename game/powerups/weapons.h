// Weapons: the power-up manager. It owns the seven power-ups, starts the one the play window fires, steps
// and draws it until it reports its end, hands it the mouse and the target click, pauses its sound and puts
// it away when aiming is cancelled. It holds no charges: the play window takes those from the player.
#pragma once

#include <array>
#include <vector>

#include "base/clock.h"
#include "board/board_types.h"
#include "powerups/chain_lightning.h"
#include "powerups/earthquake.h"
#include "powerups/freeze_time.h"
#include "powerups/hurricane.h"
#include "powerups/landslide.h"
#include "powerups/lightning.h"
#include "powerups/tsunami.h"
#include "progress/wtype.h"

namespace veltrana {

class playWindowServices;

class Weapons {
public:
    // Extra item places handed on to the extra item controller; (0, 0) means none.
    static constexpr int kExtraItemSlots = 3;

    Weapons();
    virtual ~Weapons();
    Weapons(const Weapons&) = delete;
    Weapons& operator=(const Weapons&) = delete;

    // The play window's animation clock, its five tile images (simple, double, triple, lock closed, lock
    // opened) and its item styles, handed on to the power-ups.
    void setClock(PG50::TClockRef newClock, const std::array<tileImage, 5>& tiles, const std::vector<itemStyle>& items);
    void setServices(playWindowServices* window);
    // Starts power-up w (1..7); active tells whether it did.
    void activateWeapon(WTYPE w);
    // One animation step of the running power-up.
    void Update();
    void Draw();
    void updateMousePos(int col, int row);
    // The target click; fired tells whether the power-up took it (a target without a tile does not fire).
    void mouseClicked(bool clicked);
    void cancelActiveWeapon();
    void pauseSound(bool pause);
    // Ends the current power-up wherever it is (the level is over): its sound stops and it is reset. The
    // board keeps what the run has done so far.
    void stopActiveWeapon();

    // The power-up's own operations by number (null for 0, 8 and numbers out of range; freeze time has no
    // particle effect).
    TParticleEffect* effectOf(int w);
    static bool isTargeted(int w) { return w == EARTHQUAKE || w == LIGHTNING || w == TSUNAMI || w == LANDSLIDE; }

    bool active = false;
    bool done = false;
    std::array<boardPos, kExtraItemSlots> extraItemPos{};
    PG50::TClockRef clock;
    WTYPE activeWeapon;
    bool idle = true;
    std::array<tileImage, 5> tileRefs{};
    std::vector<itemStyle> itemRefs;
    // The last target click was taken (the power-up fired).
    bool fired = false;

    TEarthquake earthquake;
    THurricane hurricane;
    TLightning lightning;
    TTsunami tsunami;
    TLandslide landslide;
    TChainLightning chainLightning;
    TFreezeTime freezeTime;

protected:
    // One step of the current power-up; true while it runs.
    virtual bool step();
};

}  // namespace veltrana
