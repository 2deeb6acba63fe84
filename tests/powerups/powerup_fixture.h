// The power-up tests' fixture: a small level of its own read into the board table (by the board tests' bare
// play window, which does nothing more), the power-ups' particle scripts, pictures and sounds copied from the
// built data tree, and a manager of the fixture's own given a clock of the headless engine and a small
// recording fake of the play window's services, so a run can be stepped 16 ms at a time as the play window
// steps it and what it asks of the play window is seen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "gfx/renderer.h"
#include "powerups/weapons.h"
#include "recording_services.h"

namespace powerup_test {

using veltrana::board;
using veltrana::boardPos;

// Copies a file of the built data tree into the test's data folder; false when the tree lacks it.
inline bool CopyBuiltData(vtest::Harness& harness, const std::string& name) {
    const char* root = std::getenv("VELTRANA_DATA");
    if (!root) return false;
    const std::filesystem::path from = std::filesystem::path(root) / name;
    if (!std::filesystem::exists(from)) return false;
    harness.WriteDataFile(name, vtest::Harness::ReadFile(from));
    return true;
}

// Everything the three power-ups of this part load.
inline const std::vector<std::string>& PowerupData() {
    static const std::vector<std::string> names = {
        "particlesystems/w3_lightning_cloud.lua", "particlesystems/w3_lightning_rumble.lua",
        "particlesystems/w3_lightning_boom.lua",  "particlesystems/w6_chainlightning_cloud.lua",
        "particlesystems/w3_lightning01.png",     "particlesystems/w3_lightning02.png",
        "particlesystems/w3_lightning03.png",     "particlesystems/magic_glow.png",
        "particlesystems/p_cloud.png",            "particlesystems/p_smoke.png",
        "particlesystems/p_flare.png",            "particlesystems/p_spark.png",
        "particlesystems/p_ring.png",             "particlesystems/p_debris.png",
        "audio/sfx/w1_earthquake.ogg",            "audio/sfx/w3_lightning.ogg",
        "audio/sfx/w6_chainlightning.ogg",        "audio/sfx/item_appears.ogg",
        "audio/sfx/lot_item_appears.ogg",
        // The second part: the sweeps, the whirlwind and the ice frame.
        "particlesystems/w4_tsunami.lua", "particlesystems/w4_tsunami_tail.lua", "particlesystems/w5_landslide.lua",
        "particlesystems/w5_landslide_tail.lua", "particlesystems/w2_hurricane.lua", "particlesystems/p_drop.png",
        "particlesystems/p_foam.png", "particlesystems/p_rock.png", "particlesystems/p_dust.png",
        "particlesystems/p_wind.png", "particlesystems/p_leaf.png", "audio/sfx/w2_hurricane.ogg",
        "audio/sfx/w4_tsunami_01.ogg", "audio/sfx/w4_tsunami_02.ogg", "audio/sfx/w5_landslide_01.ogg",
        "audio/sfx/w5_landslide_02.ogg", "audio/sfx/w7_freezetime.ogg",
        "pics/weapons/w7_freezetime/keret_also.png", "pics/weapons/w7_freezetime/keret_bal.png",
        "pics/weapons/w7_freezetime/keret_bal_also_sarok.png",
        "pics/weapons/w7_freezetime/keret_bal_also_sarok_inverz.png",
        "pics/weapons/w7_freezetime/keret_bal_felso_sarok.png",
        "pics/weapons/w7_freezetime/keret_bal_felso_sarok_inverz.png", "pics/weapons/w7_freezetime/keret_felso.png",
        "pics/weapons/w7_freezetime/keret_jobb.png", "pics/weapons/w7_freezetime/keret_jobb_also_sarok.png",
        "pics/weapons/w7_freezetime/keret_jobb_also_sarok_inverz.png",
        "pics/weapons/w7_freezetime/keret_jobb_felso_sarok.png",
        "pics/weapons/w7_freezetime/keret_jobb_felso_sarok_inverz.png"};
    return names;
}

class PowerupTest : public board_test::BoardTest {
protected:
    void SetUp() override {
        board_test::BoardTest::SetUp();
        clock = PG50::TClock::Create();
        manager = std::make_unique<veltrana::Weapons>();
        manager->setServices(&services);
        harness->ClearDebug();
    }
    void TearDown() override {
        manager.reset();
        board_test::BoardTest::TearDown();
    }
    // The manager loads its pictures, scripts and sounds with the window: they must be there first.
    void WriteData() override {
        board_test::BoardTest::WriteData();
        for (const std::string& name : PowerupData()) EXPECT_TRUE(CopyBuiltData(*harness, name)) << name;
    }

    // A level of `rows` with items `items` typed on it, and the manager given its pictures and clock.
    void Level(const std::vector<std::string>& rows, const std::vector<std::string>& items) {
        ASSERT_TRUE(LoadLevel(rows));
        SetItems(items);
        weapons().setClock(clock, game->tileImageSet(), game->itemStyleList());
        services.tiles = game->tileImageSet();
        harness->ClearDebug();
    }

    veltrana::Weapons& weapons() { return *manager; }

    // One animation step of the play window's power-up part: 16 ms of the clock, then Update and a draw.
    void Step() {
        harness->Step(veltrana::TGame::kStepMs);
        // The engine's loop does not run here: its tasks (the particle task) are run by hand.
        harness->Platform().RunTasks();
        weapons().Update();
        if (weapons().active) {
            PG50::TRenderer::Begin2d();
            weapons().Draw();
            PG50::TRenderer::End2d();
        }
    }
    // Steps until the run reports its end; the steps it took, or -1 after `limit`.
    int RunToEnd(int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (!weapons().active) return i;
        }
        return -1;
    }

    // A power-up aimed at `target` and clicked there.
    void Fire(veltrana::WTYPE w, boardPos target) {
        weapons().activateWeapon(w);
        ASSERT_TRUE(weapons().active);
        weapons().updateMousePos(target.col, target.row);
        weapons().mouseClicked(true);
    }

    size_t Logged(const std::string& text) const { return board_test::CountLines(*harness, text); }
    std::vector<std::string> Errors() const { return board_test::LinesStartingWith(*harness, {"!E!"}); }

    PG50::TClockRef clock;
    recordingServices services;
    std::unique_ptr<veltrana::Weapons> manager;
};

inline std::vector<std::string> Repeat(const std::string& row, int n = 10) { return std::vector<std::string>(n, row); }

}  // namespace powerup_test
