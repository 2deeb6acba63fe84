// The play window as the power-ups see it, and no more: a tile hit goes by the board's own rule onto the board
// table and is noted with its cell; earnings and the dialogs asked for are noted too. The tests
// read what a power-up asked of the play window from here, as the challenge tests read their small fake.
#pragma once

#include <array>
#include <vector>

#include "board/board_rules.h"
#include "progress/play_window_services.h"

namespace powerup_test {

class recordingServices : public veltrana::playWindowServices {
public:
    void addEarnings(const veltrana::resourceSet& prize) override { earned.push_back(prize); }
    bool hitTile(int col, int row) override {
        hits.push_back(veltrana::boardPos{col, row});
        const veltrana::tileHitResult hit = veltrana::hitTileAt(col, row, tiles);
        if (hit.wornDown) worn += 1;
        return !hit.keepsItem;
    }
    int weaponCharges(veltrana::WTYPE) const override { return 0; }
    bool isWeaponUnlocked(veltrana::WTYPE) const override { return false; }
    void showOneTimeDialogOnce(int id) override { dialogs.push_back(id); }
    bool isGameFinished() const override { return false; }

    // The level's tile pictures, for the board rule's hit.
    std::array<veltrana::tileImage, 5> tiles{};
    std::vector<veltrana::boardPos> hits;
    int worn = 0;   // the hits that wore a tile down one step
    std::vector<veltrana::resourceSet> earned;
    std::vector<int> dialogs;
};

}  // namespace powerup_test
