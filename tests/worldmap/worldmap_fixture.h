// The world map on the headless engine: a small stations file of the test's own, tiny pictures and
// sounds, the real map layout and dialogs, and helpers that move the player's progress to where a test
// starts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frontend_fixture.h"
#include "progress/level_result.h"
#include "progress/records.h"
#include "worldmap/stations.h"
#include "worldmap/worldmap.h"
#include "ui/image.h"
#include "ui/text.h"

namespace map_test {

struct StationRow {
    int money = 0, food = 0, stone = 0, wood = 0;
    int x = 500, y = 300;
};

// A stations file as the game ships it: the [WorldMap] block, then one block per station.
inline std::string StationsText(const std::vector<StationRow>& stations) {
    std::string text =
        "-- test stations\n[WorldMap]\ntextureScale=\"1\"\nscrollSpeed=\"1\"\nmaximumScaling=\"1\"\n"
        "scalingSpeed=\"0.001\"\nstationDotDefault=\"pics/worldmap/dot_default\"\n"
        "stationDotLocked=\"pics/worldmap/dot_locked\"\nstationDotSelected=\"pics/worldmap/dot_selected\"\n"
        "bckGrndTexture=\"pics/worldmap/world_map\"\n#\n";
    int index = 0;
    for (const StationRow& s : stations) {
        text += "[Station]\nfunction=\"landmark" + std::to_string(index) + "\"\n";
        text += "mapCoordinateX=\"" + std::to_string(s.x) + "\"\nmapCoordinateY=\"" + std::to_string(s.y) + "\"\n";
        text += "costMoney=\"" + std::to_string(s.money) + "\"\ncostFood=\"" + std::to_string(s.food) + "\"\n";
        text += "costStone=\"" + std::to_string(s.stone) + "\"\ncostWood=\"" + std::to_string(s.wood) + "\"\n";
        text += "name=\"Station " + std::to_string(index) + "\"\n#\n";
        ++index;
    }
    return text;
}

// Twenty stations; landmark s costs 10 * (s + 1) of each resource.
inline std::vector<StationRow> TwentyStations() {
    std::vector<StationRow> list;
    for (int s = 0; s < veltrana::kStationCount; ++s) {
        const int c = 10 * (s + 1);
        list.push_back({c, c, c, c, 100 + 40 * s, 150 + 10 * s});
    }
    return list;
}

class WorldMapTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override {
        WritePicture("pics/worldmap/world_map", 192, 144);
        WritePicture("pics/worldmap/dot_default", 40, 40);
        WritePicture("pics/worldmap/dot_locked", 40, 40);
        WritePicture("pics/worldmap/dot_selected", 224, 72);
        WritePicture("backgrounds/outro/o_black", 64, 48);
        for (const char* s : {"station_unlocked_dialog_snd", "station_not_unlocked_dialog_snd",
                              "weapon_unlocked_dialog_snd", "tutorial_sound"})
            WriteSound(std::string("audio/sfx/") + s + ".ogg");
        WriteSound("audio/music/mainmenumusic.ogg");
        for (const char* script : {"worldmap", "next_station_dialog", "weapon_unlocked", "confirm_dialog",
                                   "tutor_worldmap_0", "tutor_prevnext_button"})
            CopySource(std::string("scripts/") + script + ".lua");
        harness->WriteDataFile("levels/stations", StationsText(TwentyStations()));
    }

    void SetUp() override {
        FrontEndTest::SetUp();
        Settings().CreateNewUser("Ann");
        // The screen functions of the main loop script, recorded: the map calls them at its turning points.
        Run("gOutroCalls = 0; function swapToOutro() gOutroCalls = gOutroCalls + 1 end;"
            "function swapToGame() gGameCalls = (gGameCalls or 0) + 1 end;"
            "function showMainMenu() end");
        harness->ClearDebug();
        harness->ClearRecords();
    }

    // The map's two tutorials count as seen, for tests about other things.
    void SkipMapTutorials() {
        Progress().setOneTimeDialogShown(veltrana::ONETIME_NAMES(12));
        Progress().setOneTimeDialogShown(veltrana::ONETIME_NAMES(16));
        harness->ClearDebug();
    }

    // Builds the map screen as the scripts do.
    veltrana::worldMap* OpenMap() {
        EXPECT_TRUE(Run("ShowScreen('scripts/worldmap.lua')"));
        veltrana::worldMap* map = veltrana::getWorldMap();
        EXPECT_NE(map, nullptr);
        return map;
    }

    // Plays and wins levels until the player stands before `level` of `station`.
    void AdvanceTo(int station, int level) {
        veltrana::userData& p = Progress();
        for (int s = 0; s < station; ++s) {
            for (int l = 1; l <= veltrana::kLevelsPerStation; ++l) p.setNextLevel(int8_t(s), int8_t(l));
        }
        for (int l = 1; l <= level; ++l) p.setNextLevel(int8_t(station), int8_t(l));
    }

    // The level in progress is started and won in `ms` with the given earnings, handed over to the progress
    // as the play window hands them over.
    void WinLevel(int32_t ms, const veltrana::resourceSet& earned = {}) {
        veltrana::userData& p = Progress();
        p.setLevelStarted(true);
        veltrana::levelStats stats;
        stats.levelTries = 1;
        stats.timeMs = ms;
        veltrana::handOverLevelResult(p, earned, stats);
    }

    void GiveTotals(int money, int food, int stone, int wood, int points = 0) {
        Progress().addResources(points, food, money, stone, wood);
    }

    static std::string WidgetText(const char* name) {
        PG50::TWindow* w = Find(name);
        if (!w || !w->IsKindOf(PG50::TText::ClassId)) return "<missing>";
        return static_cast<PG50::TText*>(w)->GetText().std_str();
    }
    static bool Visible(const char* name) {
        PG50::TWindow* w = Find(name);
        return w && w->IsVisible();
    }
};

}  // namespace map_test
