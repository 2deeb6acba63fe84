// The power-ups seen from the play window: the play tests' fixture with the power-ups' built pictures and
// particle scripts, a board without runs, charges given to the player and the power-up buttons pressed.
#pragma once

#include <string>
#include <vector>

#include "play_fixture.h"
#include "powerup_fixture.h"

namespace weapons_test {

using play_test::PlayTest;
using play_test::TGame;

// No runs anywhere: every item sits in a 2 x 2 block of its kind.
inline const std::vector<std::string> kBlocks = {"11221122", "11221122", "33443344", "33443344", "11221122", "11221122"};

class WeaponsPlayTest : public PlayTest {
protected:
    void WriteScreens() override {
        PlayTest::WriteScreens();
        for (const std::string& name : powerup_test::PowerupData()) powerup_test::CopyBuiltData(*harness, name);
    }
    // The player holds `charges` of power-up w.
    void Give(int w, int charges) {
        const veltrana::WTYPE weapon(w);
        Progress().unlockWeapon(weapon);
        while (Progress().getWeaponCharges(weapon) < charges && Progress().addWeaponCharge(weapon)) {
        }
        ASSERT_EQ(Progress().getWeaponCharges(weapon), charges);
    }
    int Charges(int w) { return Progress().getWeaponCharges(veltrana::WTYPE(w)); }
    bool Open() {
        if (!OpenAndSettle()) return false;
        SetItems(kBlocks);
        harness->ClearDebug();
        return true;
    }
    void Press(int w) { Run("weaponButtonPushed(" + std::to_string(w) + ")"); }
    // A click as a player gives it without moving the mouse there first.
    void ClickWithoutMove(int col, int row) {
        const PG50::TVec2 at = CellCentre(col, row);
        harness->MouseDown(at.x, at.y);
        harness->RunFrames(1);
        harness->MouseUp(at.x, at.y);
        harness->RunFrames(1);
    }
    // The play window's and the power-ups' own errors (the tiny data tree lacks the score pictures).
    std::vector<std::string> Errors() const {
        return board_test::LinesStartingWith(*harness, {"!E! Game", "!E! Unhandled", "!E! Weapon", "!E! weapon",
                                                        "!E! Earthquake", "!E! ParticleEffect"});
    }
};

}  // namespace weapons_test
