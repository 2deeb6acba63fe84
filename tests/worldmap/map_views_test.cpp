// The world map as the player sees it: the shipped stations file, the shipped map, dot and bar pictures and the
// shipped layout. For every station selected and the view at rest, each station dot the map draws is either wholly
// inside the part of the screen the map shows (above the info bar) or wholly outside it, and no button lies over a
// dot. A dot half cut by the screen's edge or the bar, or one under the Play button, looks like a fault to a player.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/button.h"
#include "worldmap_fixture.h"

using namespace veltrana;

namespace {

struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Inside(const Box& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
    std::string Text() const {
        return std::to_string(int(left)) + "," + std::to_string(int(top)) + " .. " + std::to_string(int(right)) + "," +
               std::to_string(int(bottom));
    }
};

Box BoxOf(const PG50::TQuad& quad) {
    Box b{quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
    for (const PG50::TVec2& c : quad.corners) {
        b.left = std::min(b.left, c.x);
        b.top = std::min(b.top, c.y);
        b.right = std::max(b.right, c.x);
        b.bottom = std::max(b.bottom, c.y);
    }
    return b;
}

Box BoxOf(const PG50::TRect& r) { return {float(r.x1), float(r.y1), float(r.x2), float(r.y2)}; }

class MapViewsTest : public map_test::WorldMapTest {
protected:
    // The fixture's small pictures give way to the ones the game ships, and its stations to the shipped file.
    void WriteScreens() override {
        WorldMapTest::WriteScreens();
        const char* built = std::getenv("VELTRANA_DATA");
        ASSERT_NE(built, nullptr) << "the built data tree is needed (VELTRANA_DATA)";
        for (const char* stem : {"pics/worldmap/world_map", "pics/worldmap/dot_default", "pics/worldmap/dot_locked",
                                 "pics/worldmap/dot_selected", "ui/worldmap/info_bar"}) {
            std::filesystem::remove(harness->DataDir() / (std::string(stem) + ".png"));
            bool found = false;
            for (const char* ext : {".png", ".jpg"}) {
                const std::filesystem::path real = std::filesystem::path(built) / (std::string(stem) + ext);
                if (!std::filesystem::exists(real)) continue;
                harness->WriteDataFile(std::string(stem) + ext, vtest::Harness::ReadFile(real));
                found = true;
            }
            ASSERT_TRUE(found) << stem << " is not in " << built;
        }
        harness->WriteDataFile("levels/stations", fe_test::SourceFile("data/levels/stations"));
    }

    void SetUp() override {
        WorldMapTest::SetUp();
        SkipMapTutorials();
    }

    // The game is finished, so every station can be browsed to and the previous/next buttons show, and a level
    // is in progress, so the start-over button shows beside Play: every button the map can show is up.
    void OpenFinishedMapWithALevelInProgress(int station) {
        AdvanceTo(kStationCount, 0);
        Progress().setCurrentStation(int8_t(station));
        Progress().setLevelStarted(true);
        OpenMap();
        harness->Step(3000);
    }

    // What the map window draws over its picture, each with its place on the screen.
    struct Cover {
        std::string name;
        Box box;
    };
    static std::vector<Cover> VisibleButtons() {
        std::vector<Cover> out;
        PG50::TWindow* map = Find("worldMap");
        if (!map) return out;
        for (size_t i = 0; i < map->GetChildCount(); ++i) {
            PG50::TWindow* child = map->GetChild(i);
            if (child->IsVisible() && child->IsKindOf(PG50::TButton::ClassId))
                out.push_back({child->GetName().std_str(), BoxOf(child->GetScreenRect())});
        }
        return out;
    }

    // The dots of the frame just drawn that are cut or covered, one line each; the part of the screen the map
    // shows ends at the top of the info bar.
    std::vector<std::string> DotFaults(const std::string& view) const {
        std::vector<std::string> faults;
        PG50::TWindow* bar = Find("infoBar");
        const float barTop = bar && bar->IsVisible() ? float(bar->GetScreenRect().y1) : float(PG50::kDisplayHeight);
        const Box shown{0, 0, float(PG50::kDisplayWidth), barTop};
        const std::vector<Cover> buttons = VisibleButtons();
        for (const auto& draw : harness->FrameDraws()) {
            if (draw.source.find("pics/worldmap/dot_") == std::string::npos) continue;
            const Box dot = BoxOf(draw.quad);
            if (!dot.Overlaps(shown)) continue;   // wholly off the screen or under the bar: not seen at all
            const std::string where = view + ": the dot at " + dot.Text();
            if (!dot.Inside(shown)) faults.push_back(where + " is cut by the screen's edge or the info bar");
            for (const Cover& b : buttons) {
                if (dot.Overlaps(b.box)) faults.push_back(where + " lies under the button \"" + b.name + "\"");
            }
        }
        return faults;
    }
};

TEST_F(MapViewsTest, EveryRestingViewShowsEachDotWholeAndClearOfTheButtons) {
    OpenFinishedMapWithALevelInProgress(0);
    for (const char* name : {"play", "startOver", "prevStation", "nextStation", "menu", "info", "shop"})
        EXPECT_TRUE(Visible(name)) << name;
    const PG50::TWindow* bar = Find("infoBar");
    ASSERT_NE(bar, nullptr);
    // The bar covers the map from its top to the screen's bottom, over the whole width.
    EXPECT_EQ(bar->GetScreenRect().x1, 0);
    EXPECT_EQ(bar->GetScreenRect().x2, PG50::kDisplayWidth);
    EXPECT_EQ(bar->GetScreenRect().y2, PG50::kDisplayHeight);
    const Box shown{0, 0, float(PG50::kDisplayWidth), float(bar->GetScreenRect().y1)};

    mapElementsContainer* elements = getWorldMap()->getElements();
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->getStationCount(), kStationCount);
    std::vector<std::string> faults;
    for (int station = 0; station < kStationCount; ++station) {
        if (station > 0) {
            ASSERT_TRUE(Run("nextStation()"));
            harness->Step(3000);   // at one map unit per millisecond the view crosses the whole map in time
        }
        ASSERT_EQ(elements->getSelectedIndex(), station);
        const std::string view = "station " + std::to_string(station) + " selected";
        size_t dots = 0, maps = 0;
        for (const auto& draw : harness->FrameDraws()) {
            if (draw.source.find("pics/worldmap/dot_") != std::string::npos) ++dots;
            // The map picture itself fills all the screen the map shows: no edge of it comes into view.
            if (draw.source.find("pics/worldmap/world_map") != std::string::npos) {
                ++maps;
                EXPECT_TRUE(shown.Inside(BoxOf(draw.quad))) << view << ": the map picture spans " << BoxOf(draw.quad).Text();
            }
        }
        EXPECT_GE(dots, 1u) << view;
        EXPECT_GE(maps, 1u) << view << ": the map picture is drawn";
        for (const std::string& f : DotFaults(view)) faults.push_back(f);
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_EQ(faults.size(), 0u);
}

// The check itself: a dot under a button over the map, one half under the bar and one half off the left edge are
// all found, and a dot in plain view is not.
TEST_F(MapViewsTest, ACutOrCoveredDotIsFound) {
    OpenFinishedMapWithALevelInProgress(0);
    const PG50::TRect menu = Find("menu")->GetScreenRect();
    const PG50::TRect bar = Find("infoBar")->GetScreenRect();
    ASSERT_LT(menu.y2, bar.y1);   // the menu button lies over the map
    // Station 0 shows at the screen's centre when selected; the others where the map puts them relative to it.
    const int cx = 600, cy = 400;
    harness->WriteDataFile("levels/stations",
                           map_test::StationsText({{1, 1, 1, 1, cx, cy},
                                                   {1, 1, 1, 1, cx + (menu.x1 + menu.x2) / 2 - 512,
                                                    cy + (menu.y1 + menu.y2) / 2 - 384},
                                                   {1, 1, 1, 1, cx - 300, cy + bar.y1 - 384},
                                                   {1, 1, 1, 1, cx - 512, cy - 100},
                                                   {1, 1, 1, 1, cx + 100, cy - 100}}));
    Run("QuitToMainMenu()");
    Progress().setCurrentStation(0);
    OpenMap();
    harness->Step(3000);
    ASSERT_EQ(getWorldMap()->getElements()->getSelectedIndex(), 0);
    const std::vector<std::string> faults = DotFaults("station 0 selected");
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find("under the button \"menu\""), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("cut by"), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("cut by"), std::string::npos) << faults[2];
}

}  // namespace
