// The play window's services as the quick challenge and the test tubes ask them, answered from the player's
// progress; the prize paid is added up, and a tile hit is not asked by them and does nothing.
#pragma once

#include "progress/play_window_services.h"
#include "progress/userdata.h"

namespace challenge_test {

class progressServices : public veltrana::playWindowServices {
public:
    void addEarnings(const veltrana::resourceSet& prize) override { earned += prize; }
    bool hitTile(int, int) override { return false; }
    int weaponCharges(veltrana::WTYPE w) const override { return Progress().getWeaponCharges(w); }
    bool isWeaponUnlocked(veltrana::WTYPE w) const override { return Progress().isWeaponUnlocked(w); }
    void showOneTimeDialogOnce(int id) override { Progress().showOneTimeDialogOnce(veltrana::ONETIME_NAMES(id)); }
    bool isGameFinished() const override { return Progress().getHighestStationId() == veltrana::kStationCount; }

    // What the challenge paid in.
    veltrana::resourceSet earned;

private:
    static veltrana::userData& Progress() { return *veltrana::userData::GetInstance(); }
};

}  // namespace challenge_test
