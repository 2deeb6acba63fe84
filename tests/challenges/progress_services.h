// The play window's services as the quick challenge and the test tubes ask them, answered from the player's
// progress; the board operations are not asked by them and do nothing.
#pragma once

#include "progress/play_window_services.h"
#include "progress/userdata.h"

namespace challenge_test {

class progressServices : public veltrana::playWindowServices {
public:
    bool takeWeaponCharge(veltrana::WTYPE) override { return false; }
    void addEarnings(const veltrana::resourceSet&) override {}
    bool hitTile(int, int) override { return false; }
    void recountTiles() override {}
    void settleBoard() override {}
    int weaponCharges(veltrana::WTYPE w) const override { return Progress().getWeaponCharges(w); }
    bool isWeaponUnlocked(veltrana::WTYPE w) const override { return Progress().isWeaponUnlocked(w); }
    void showOneTimeDialogOnce(int id) override { Progress().showOneTimeDialogOnce(veltrana::ONETIME_NAMES(id)); }
    bool isGameFinished() const override { return Progress().getHighestStationId() == veltrana::kStationCount; }

private:
    static veltrana::userData& Progress() { return *veltrana::userData::GetInstance(); }
};

}  // namespace challenge_test
