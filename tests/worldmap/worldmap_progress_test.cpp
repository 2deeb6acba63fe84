// The world map's other duties: power-up unlocks, the shop's data, undoing an abandoned level, the info bar,
// the view and the map's two tutorials.
#include <cstring>

#include "ui/button.h"
#include "worldmap_fixture.h"

using namespace veltrana;
using PG50::str;

namespace {

class MapProgressTest : public map_test::WorldMapTest {
protected:
    void SetUp() override {
        WorldMapTest::SetUp();
        SkipMapTutorials();
    }
    // Reads a Lua array by joining its values into the global gProbe and parsing that text back as
    // integers. ipairs stops at the first nil, so an array with a gap comes back shorter and the
    // comparison with the expected vector fails.
    static std::vector<int> LuaArray(const char* name) {
        std::vector<int> values;
        Run(std::string("gProbe = '' for i, v in ipairs(") + name + ") do gProbe = gProbe .. v .. ' ' end");
        std::istringstream in(String("gProbe"));
        for (int v; in >> v;) values.push_back(v);
        return values;
    }
};

// Standing at level 0 of a station means every level of the stations before it is won and none of
// its own. The second case passes station 1 without opening the map, and lightning must stay
// locked there: the unlock comes from the map's drawing, not from winning levels.
TEST_F(MapProgressTest, PowerUpsUnlockOnArrivalAtTheirLevel) {
    struct Case {
        int station;
        WTYPE weapon;
        const char* line;
    };
    const Case cases[] = {
        {1, WTYPE(LIGHTNING), "worldMap::Draw: Weapon just unlocked. Weapon num: 3, Charges num: 1"},
        {3, WTYPE(HURRICANE), "worldMap::Draw: Weapon just unlocked. Weapon num: 2, Charges num: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        // Both cases share one player, so the progress starts afresh. Otherwise lightning from the
        // first case would still be unlocked in the second and the check for a single unlocked
        // power-up would fail.
        Progress().initUserData();
        AdvanceTo(c.station, 0);
        harness->ClearDebug();
        harness->ClearRecords();
        OpenMap();
        // The unlock is part of drawing, so nothing has happened until one frame has run.
        Frames(1);
        EXPECT_TRUE(Progress().isWeaponUnlocked(c.weapon));
        EXPECT_EQ(Progress().getWeaponCharges(c.weapon), 1);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_TRUE(Logged("userData::saveWeaponRelatedInfo: Weapon info saved"));
        EXPECT_EQ(TopName(), "weaponUnlocked");
        // The texts are built from the power-up's number: lightning is 3, which gives
        // weaponUnlockedDescription03 here and w3_icon below.
        EXPECT_EQ(String("gWeaponUnlockedDescription"), str::getFormatted("weaponUnlockedDescription0%d", c.weapon.raw()).std_str());
        EXPECT_EQ(String("gWeaponUnlockedIcon"), str::getFormatted("pics/weapons/weapon_icons/w%d_icon", c.weapon.raw()).std_str());
        EXPECT_EQ(Plays("audio/sfx/weapon_unlocked_dialog_snd.ogg"), 1u);
        // Only that one; and a second visit shows nothing new.
        for (int w = 1; w <= 7; ++w) {
            EXPECT_EQ(Progress().isWeaponUnlocked(WTYPE(w)), w == c.weapon.raw()) << w;
        }
        Run("QuitToMainMenu()");
        // The first visit's message has to go, or the check that nothing is unlocked on the second
        // visit would find it.
        harness->ClearDebug();
        OpenMap();
        Frames(2);
        EXPECT_FALSE(Logged("Weapon just unlocked"));
        EXPECT_NE(TopName(), "weaponUnlocked");
    }
}

// Covers the very start, a station without a power-up, and places past the first level of a
// station. At 1/1 the player has already gone beyond the point where lightning is handed out, and
// the map does not make up for it.
TEST_F(MapProgressTest, NoPowerUpWaitsAtTheOtherLevels) {
    for (auto [station, level] : {std::pair{0, 0}, {1, 1}, {2, 0}, {2, 5}}) {
        Progress().initUserData();
        AdvanceTo(station, level);
        SCOPED_TRACE(std::to_string(station) + "/" + std::to_string(level));
        // The state is recorded rather than taken as zero, because a new player already holds two
        // reshuffle charges. Entry 0 belongs to EARTHQUAKE, hence the subtraction when the entries
        // are read back.
        std::vector<std::pair<bool, int>> before;
        for (int w = EARTHQUAKE; w <= RESHUFFLE; ++w)
            before.emplace_back(Progress().isWeaponUnlocked(WTYPE(w)), Progress().getWeaponCharges(WTYPE(w)));
        harness->ClearDebug();
        harness->ClearRecords();
        OpenMap();
        Frames(1);
        // The map has drawn and checked: an unlock would have changed the power-ups, shown its dialog and
        // played its sound.
        for (int w = EARTHQUAKE; w <= RESHUFFLE; ++w) {
            EXPECT_EQ(Progress().isWeaponUnlocked(WTYPE(w)), before[w - EARTHQUAKE].first) << "power-up " << w;
            EXPECT_EQ(Progress().getWeaponCharges(WTYPE(w)), before[w - EARTHQUAKE].second) << "power-up " << w;
        }
        EXPECT_NE(TopName(), "weaponUnlocked");
        EXPECT_EQ(Plays("audio/sfx/weapon_unlocked_dialog_snd.ogg"), 0u);
        EXPECT_FALSE(Logged("Weapon just unlocked"));
    }
}

// The unlock still goes through, but the charge count ends at 1 and not 2: the charge found there
// is reported and not added to.
TEST_F(MapProgressTest, AnUnlockFindingChargesAlreadyThereIsReported) {
    AdvanceTo(1, 0);
    Progress().addWeaponCharge(WTYPE(LIGHTNING));   // a charge without the unlock: a damaged record
    OpenMap();
    Frames(1);
    EXPECT_TRUE(Logged("!E! worldMap::Draw: Weapon just unlocked but already had charges according to UserData. "
                       "Weapon num: 3, Charges num: 1"));
    EXPECT_TRUE(Progress().isWeaponUnlocked(WTYPE(LIGHTNING)));
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(LIGHTNING)), 1);
}

// The shop's states are 0 for a power-up with a charge, 1 for one unlocked but empty and 2 for a
// locked one. Slot i holds power-up i + 1, so hurricane (2) gives the second entry 1 and lightning
// (3) the third entry 0.
TEST_F(MapProgressTest, TheShopSeesLockedEmptyAndChargedPowerUps) {
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    Progress().addWeaponCharge(WTYPE(LIGHTNING));
    Progress().unlockWeapon(WTYPE(HURRICANE));
    GiveTotals(0, 0, 0, 0, 1234);
    OpenMap();
    Frames(1);
    EXPECT_EQ(LuaArray("gWUnlockArray"), (std::vector<int>{2, 1, 0, 2, 2, 2, 2}));
    EXPECT_EQ(LuaArray("gWCostArray"), (std::vector<int>{14000, 4000, 2000, 10000, 12000, 6000, 8000}));
    EXPECT_EQ(Number("gUserWeaponPoints"), 1234);
    // The same states computed straight from the progress, which ties the array the scripts see to
    // the C++ function.
    EXPECT_EQ(worldMap::shopStates(Progress()), (std::array<int, 7>{2, 1, 0, 2, 2, 2, 2}));
}

// The snapshot holds the change each power-up went through during the level, and starting over
// subtracts it: earthquake 0 - (-1) = 1, lightning 1 - 1 = 0, reshuffle 0 - (-2) = 2.
TEST_F(MapProgressTest, StartingOverUndoesTheChargesOfTheAbandonedLevel) {
    // The abandoned level spent an earthquake charge and both reshuffle cards and won a lightning charge.
    Progress().unlockWeapon(WTYPE(EARTHQUAKE));
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    Progress().addWeaponCharge(WTYPE(LIGHTNING));
    Progress().decWeaponCharge(WTYPE(RESHUFFLE));
    Progress().decWeaponCharge(WTYPE(RESHUFFLE));
    Progress().setLevelStarted(true);
    // The change for power-up w is the signed byte at 252 + w. Bytes left at zero mean no change,
    // so the other power-ups keep their charges.
    std::vector<uint8_t> snapshot(264, 0);
    // Stored as 255 and read back as -1, a charge spent.
    snapshot[252 + EARTHQUAKE] = static_cast<uint8_t>(-1);
    snapshot[252 + LIGHTNING] = 1;
    snapshot[252 + RESHUFFLE] = static_cast<uint8_t>(-2);
    ASSERT_TRUE(Prefs().SetBinary("GameFixedSizeData", snapshot.data(), 264, PG50::TPrefsDB::kCurrentUser, true));
    OpenMap();
    // Before the first frame the request is refused and the level stays in progress. The same call
    // after one frame is carried out.
    Run("resetLevelInProgress()");
    EXPECT_TRUE(Logged("worldMap::resetLevelInProgress: pressed too early"));
    EXPECT_TRUE(Progress().isLevelStarted());
    Frames(1);
    Run("resetLevelInProgress()");
    EXPECT_TRUE(Logged("worldMap::resetLevelInProgress: reset level in progress"));
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(EARTHQUAKE)), 1);
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(LIGHTNING)), 0);
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(RESHUFFLE)), 2);
    EXPECT_FALSE(Progress().isLevelStarted());
    // The shop's array has to follow the undo. With the charges from before it, the first three
    // slots would be 1, 2, 0.
    EXPECT_EQ(LuaArray("gWUnlockArray"), (std::vector<int>{0, 2, 1, 2, 2, 2, 2}));
    // Starts at a value that is never expected, so a read that finds nothing cannot pass for a
    // stored 0.
    uint8_t started = 9;
    Prefs().GetBinary("UserLevelStarted", &started, 1, PG50::TPrefsDB::kCurrentUser);
    EXPECT_EQ(started, 0);
}

// With no recorded changes there is nothing to subtract: lightning stays at 0, the two reshuffle
// charges remain, and only the started flag is cleared.
TEST_F(MapProgressTest, StartingOverWithoutASnapshotOnlyEndsTheLevel) {
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    Progress().setLevelStarted(true);
    OpenMap();
    Frames(1);
    Run("resetLevelInProgress()");
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(LIGHTNING)), 0);
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(RESHUFFLE)), 2);
    EXPECT_FALSE(Progress().isLevelStarted());
}

// Goes through the dialog's own button instead of calling the reset directly, so the link from the
// script to the map is covered as well as the buttons shown afterwards.
TEST_F(MapProgressTest, TheStartOverDialogResetsAndShowsPlayAgain) {
    Progress().setLevelStarted(true);
    OpenMap();
    Frames(1);
    Run("askToStartOver()");
    ASSERT_EQ(TopName(), "confirmDialog");
    auto* yes = Windows().GetTopModalWindow()->GetChildWindow("yes", -1);
    ASSERT_NE(yes, nullptr);
    static_cast<PG50::TButton*>(yes)->Click();
    EXPECT_FALSE(Progress().isLevelStarted());
    EXPECT_FALSE(Visible("startOver"));
    EXPECT_EQ(static_cast<PG50::TButton*>(Find("play"))->GetLabel(), Strings().GetString("map_play"));
}

// Times are rounded to the nearest second, halves upwards, before they are split into minutes and
// seconds: 59500 ms becomes 60 s and shows 01:00, not 00:60. Minutes run on past an hour, as 3725
// s = 62 * 60 + 5 shows.
TEST(MapLevelTimes, BestTimesShowMinutesAndSeconds) {
    struct Case {
        int32_t ms;
        const char* shown;
    };
    const Case cases[] = {{83000, "01:23"}, {60000, "01:00"}, {1000, "00:01"}, {500, "00:01"},
                          {59500, "01:00"}, {3725000, "62:05"}, {119999, "02:00"}};
    for (const Case& c : cases) EXPECT_EQ(worldMap::formatLevelTime(c.ms), str(c.shown)) << c.ms;
}

TEST_F(MapProgressTest, TheInfoBarShowsTotalsAndTheStationInProgress) {
    resourceSet earned;
    earned.points = 1500;
    earned.food = 12;
    earned.money = 34;
    earned.stone = 56;
    earned.wood = 78;
    // One win on a new player finishes level 1 of station 0, so level 2 becomes the marked one,
    // and the earnings become the totals because there were none before.
    WinLevel(83000, earned);
    OpenMap();
    Frames(1);
    EXPECT_EQ(WidgetText("PointsNumber"), "1,500");   // grouped as English writes it
    EXPECT_EQ(WidgetText("FoodNumber"), "12");
    EXPECT_EQ(WidgetText("MoneyNumber"), "34");
    EXPECT_EQ(WidgetText("StoneNumber"), "56");
    EXPECT_EQ(WidgetText("WoodNumber"), "78");
    EXPECT_EQ(WidgetText("infoBar_stationName"), Text("StationName0"));
    EXPECT_EQ(WidgetText("infoBar_Level1Text"), Text("infoBar_Level1Text"));
    EXPECT_EQ(WidgetText("infoBar_Level1Time"), "01:23");
    // The level to play next is marked; the others wait plainly.
    EXPECT_EQ(WidgetText("infoBar_Level2Text"), "<font color='#FE0000'><b>" + Text("infoBar_Level2Text") + "</b></font>");
    EXPECT_EQ(WidgetText("infoBar_Level2Time"),
              "<font color='#FE0000'><b>" + Text("infoBar_LevelTimeEmpty") + "</b></font>");
    EXPECT_EQ(WidgetText("infoBar_Level3Text"), Text("infoBar_Level3Text"));
    EXPECT_EQ(WidgetText("infoBar_Level6Time"), Text("infoBar_LevelTimeEmpty"));
}

// The bar reads its data by making the highest station current for a moment. If it did not switch
// back, merely looking at the map would end the replay of station 0.
TEST_F(MapProgressTest, TheInfoBarFollowsTheHighestStationUntilTheGameIsFinished) {
    AdvanceTo(2, 1);
    Progress().setCurrentStation(0);   // a replay of station 0 is under way
    OpenMap();
    Frames(1);
    EXPECT_EQ(WidgetText("infoBar_stationName"), Text("StationName2"));
    EXPECT_EQ(Progress().getCurrentStationId(), 0);   // the bar switched back after reading station 2
}

// Only x is held back in these cases: 20 is raised to 70 and 1000 lowered to 950, while y passes
// unchanged even at 700.
TEST_F(MapProgressTest, TheViewKeepsStationsInsideTheScreenBand) {
    struct Case {
        int x, y;
        float viewX, viewY;
    };
    const Case cases[] = {{20, 100, 70, 100}, {1000, 700, 950, 700}, {500, 384, 500, 384}};
    for (const Case& c : cases) {
        // The file must be rewritten before the map opens, since each new map takes its stations
        // from it.
        harness->WriteDataFile("levels/stations", map_test::StationsText({{1, 1, 1, 1, c.x, c.y}}));
        OpenMap();
        mapElementsContainer* view = getWorldMap()->getElements();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getViewPosition(), PG50::TVec2(c.viewX, c.viewY)) << c.x;
        Frames(3);   // the view stays put once there
        EXPECT_EQ(view->getViewPosition(), PG50::TVec2(c.viewX, c.viewY)) << c.x;
        // The picture shows the view point at the centre of the display, magnified by the zoom.
        const PG50::TDrawSpec& spec = view->getPicture()->GetDrawSpec();
        const float zoom = view->getZoom();
        // The centre of the display is (512, 384). At zoom 1 a view x of 70 puts the picture at
        // 512 + 442 = 954, which brings map point 70 to the centre.
        EXPECT_FLOAT_EQ(spec.GetPosition().x, 512 + zoom * (512 - c.viewX));
        EXPECT_FLOAT_EQ(spec.GetPosition().y, 384 + zoom * (384 - c.viewY));
    }
}

// Steps the view by hand instead of running frames, so the elapsed time is exact. Selecting
// station 0 places the view at (100, 300) at once; selecting the next one only sets a target to
// scroll to.
TEST_F(MapProgressTest, TheViewScrollsTowardsTheNextStationNeverPastIt) {
    harness->WriteDataFile("levels/stations",
                           map_test::StationsText({{1, 1, 1, 1, 100, 300}, {1, 1, 1, 1, 500, 200}}));
    AdvanceTo(1, 0);
    Progress().setCurrentStation(0);
    OpenMap();
    mapElementsContainer* view = getWorldMap()->getElements();
    view->selectStation(0);
    view->selectNext();
    view->updateView(100);   // scroll speed 1: 100 map units
    // Each axis moves on its own: x goes from 100 to 200 while y covers its whole 100 units to
    // 200. The next step of 1000 would carry x to 1200, but it stops at 500.
    EXPECT_EQ(view->getViewPosition(), PG50::TVec2(200, 200));
    view->updateView(1000);
    EXPECT_EQ(view->getViewPosition(), PG50::TVec2(500, 200));
    // The zoom grows to its maximum and stays there.
    EXPECT_FLOAT_EQ(view->getZoom(), 1.0f);
}

TEST_F(MapProgressTest, AMapLeftAloneIsNotDrawnAgainButAMoveToAnotherStationIsDrawnStepByStep) {
    harness->WriteDataFile("levels/stations",
                           map_test::StationsText({{1, 1, 1, 1, 100, 300}, {1, 1, 1, 1, 500, 300}}));
    AdvanceTo(1, 0);
    Progress().setCurrentStation(0);
    OpenMap();
    PG50::TEngine& engine = harness->Engine();
    engine.SetDrawOnDemand(true);
    harness->Step(3000);   // the view arrives at the station
    // The count of drawn frames once the view has come to rest; the later counts are measured
    // against it.
    const uint64_t settled = engine.GetDrawnFrameCount();
    harness->Step(2000);
    EXPECT_EQ(engine.GetDrawnFrameCount(), settled);
    // The other station is 400 map units away at 1 unit per ms: 25 frames of 16 ms, each one drawn.
    mapElementsContainer* view = getWorldMap()->getElements();
    ASSERT_EQ(view->getViewPosition(), PG50::TVec2(500, 300));   // the map opens on the newest station
    view->selectPrev();
    PG50::TEngine::RequestRedraw();   // as the button's click does
    // 320 ms are 20 frames of 16 ms, all within the 25 the journey takes, so each must have been
    // drawn. The single request above starts the movement, and the map has to keep itself redrawn
    // from there.
    harness->Step(320);
    EXPECT_EQ(engine.GetDrawnFrameCount() - settled, 20u);
    harness->Step(2000);
    const uint64_t arrived = engine.GetDrawnFrameCount();
    EXPECT_EQ(view->getViewPosition(), PG50::TVec2(100, 300));
    // Leaves three frames beyond the 25 of the journey for starting and settling.
    EXPECT_LE(arrived - settled, 28u);
    harness->Step(2000);
    EXPECT_EQ(engine.GetDrawnFrameCount(), arrived);
}

// The selected picture is larger and is drawn shifted by (-88, -4). The shift must be applied once
// and taken back fully, or the dot would creep with each selection.
TEST_F(MapProgressTest, TheSelectedDotSwapsPicturesWithoutWandering) {
    AdvanceTo(1, 0);
    OpenMap();
    mapElementsContainer* view = getWorldMap()->getElements();
    // Dots are placed relative to the picture's centre, so map point (100, 150) becomes (-412,
    // -234).
    const PG50::TVec2 normal(100 - 512, 150 - 384);   // station 0 of the fixture
    view->selectStation(0);
    // Selecting the same station again must not shift the dot a second time, to -176 and -8.
    view->selectStation(0);
    EXPECT_EQ(view->getStation(0).dot->GetDrawSpec().GetPosition(), normal + PG50::TVec2(-88, -4));
    view->selectNext();
    EXPECT_EQ(view->getStation(0).dot->GetDrawSpec().GetPosition(), normal);
    EXPECT_EQ(view->getStation(0).dot->GetTexture(), PG50::TTexture::Get("pics/worldmap/dot_default"));
    EXPECT_EQ(view->getStation(1).dot->GetTexture(), PG50::TTexture::Get("pics/worldmap/dot_selected"));
    EXPECT_EQ(view->getStation(2).dot->GetTexture(), PG50::TTexture::Get("pics/worldmap/dot_locked"));
    // One child per station: swapping pictures must not leave extra dots behind.
    EXPECT_EQ(view->getPicture()->GetChildren().size(), 20u);
}

TEST_F(MapProgressTest, TheMapTutorialsShowOncePerPlayer) {
    // Also clears the marks SetUp made for both tutorials, without which neither would appear.
    Progress().initUserData();   // tutorials on, nothing shown yet
    OpenMap();
    Frames(2);
    EXPECT_EQ(TopName(), "tutor_worldmap_0");
    EXPECT_TRUE(Progress().isOneTimeDialogShown(ONETIME_NAMES(12)));
    Run("QuitToMainMenu()");
    OpenMap();
    Frames(3);
    EXPECT_NE(TopName(), "tutor_worldmap_0");

    // The arrows' tutorial comes once the whole world is rebuilt.
    AdvanceTo(20, 0);
    Progress().setCurrentStation(5);
    EXPECT_FALSE(Progress().isOneTimeDialogShown(ONETIME_NAMES(16)));
    OpenMap();
    Frames(2);
    EXPECT_EQ(TopName(), "tutor_prevnext_button");
    EXPECT_TRUE(Progress().isOneTimeDialogShown(ONETIME_NAMES(16)));
}

// The play counts add up over the whole test, so the second visit must leave the count at 1. Once
// stopMusic has dropped the playing instance, the next visit starts the music anew and makes it 2.
TEST_F(MapProgressTest, TheMenuMusicPlaysOnAndStopMusicSaves) {
    OpenMap();
    EXPECT_EQ(Plays("audio/music/mainmenumusic.ogg"), 1u);
    OpenMap();   // back from somewhere else: the music goes on, it does not start again
    EXPECT_EQ(Plays("audio/music/mainmenumusic.ogg"), 1u);
    harness->ClearDebug();
    Run("stopMusic()");
    EXPECT_TRUE(Logged("worldMap::stopMusic: start"));
    EXPECT_TRUE(Logged("userData::saveUserData: User Data saved"));
    EXPECT_EQ(menuMusic().instance, nullptr);
    OpenMap();
    EXPECT_EQ(Plays("audio/music/mainmenumusic.ogg"), 2u);
}

// The functions act on the living map, so they must vanish from Lua with it; a script calling one
// afterwards would otherwise reach a destroyed object.
TEST_F(MapProgressTest, TheLuaFunctionsBelongToTheMapWhileItLives) {
    OpenMap();
    for (const char* f : {"resetLevelInProgress", "stopMusic", "nextStation", "prevStation", "nextLevelButtonPressed",
                          "nextStationDialogClosed"})
        EXPECT_TRUE(Lua().HasGlobal(f)) << f;
    harness->WriteDataFile("scripts/empty_screen.lua", "return { type = 'Window', name = 'empty' }");
    Run("ShowScreen('scripts/empty_screen.lua')");
    Frames(1);
    EXPECT_TRUE(Logged("--- worldMap Destructor ---"));
    for (const char* f : {"resetLevelInProgress", "stopMusic", "nextStation", "prevStation", "nextLevelButtonPressed",
                          "nextStationDialogClosed"})
        EXPECT_FALSE(Lua().HasGlobal(f)) << f;
    // This call is also what writes the message checked next, so the two checks must stay in this
    // order.
    EXPECT_EQ(getWorldMap(), nullptr);
    EXPECT_TRUE(Logged("!E! worldMap is not yet created!"));
}

}  // namespace
