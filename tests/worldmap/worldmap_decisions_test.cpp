// What the world map decides on its first frame after a level: move on, buy the landmark, send the player
// back for what is missing, or fade to the outro after the last landmark.
#include "ui/button.h"
#include "worldmap_fixture.h"

using namespace veltrana;

namespace {

// Each test puts the player at a station and level, wins or starts a level, opens the map, and
// then runs frames. The decision falls on the first frame and not on opening, so checks placed
// between OpenMap and Frames see the state before it.
class MapDecisionsTest : public map_test::WorldMapTest {
protected:
    void SetUp() override {
        // The base setup has to be called by hand, because gtest calls only the most derived
        // SetUp.
        WorldMapTest::SetUp();
        SkipMapTutorials();   // they are tested on their own
    }

    // The dialog's own button, as the player presses it.
    void PressInTopDialog(const char* button) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        PG50::TWindow* w = Windows().GetTopModalWindow()->GetChildWindow(button, -1);
        ASSERT_NE(w, nullptr) << button;
        // static_cast does no check at run time, so the class is tested before the window is
        // treated as a button.
        ASSERT_TRUE(w->IsKindOf(PG50::TButton::ClassId));
        static_cast<PG50::TButton*>(w)->Click();
    }
};

// Levels count from 0, so winning level 2 leads to level 3 of the same station. Station and level
// change on the frame, which is also when gWorldMapInitDone turns true.
TEST_F(MapDecisionsTest, AWonLevelMovesThePlayerToTheNextOne) {
    AdvanceTo(0, 2);
    WinLevel(61000);
    OpenMap();
    EXPECT_FALSE(Lua().GetGlobalBool("gWorldMapInitDone"));
    Frames(1);
    EXPECT_TRUE(Logged("worldMap::Draw: just moving to the next level."));
    EXPECT_EQ(Progress().getCurrentLevel(), 3);
    EXPECT_EQ(Progress().getCurrentHighestLevel(), 3);
    // Clearing the finished flag is what keeps one win from being counted twice: the second visit
    // below finds nothing to decide.
    EXPECT_FALSE(Progress().isLevelFinished());
    EXPECT_TRUE(Lua().GetGlobalBool("gWorldMapInitDone"));
    EXPECT_FALSE(Visible("prevStation"));
    // Saved right away: the stored current station is at level 3.
    const std::vector<uint8_t> current = Stored(kKeyCurrentStation);
    // Checked with ASSERT because the next line indexes into the vector.
    ASSERT_EQ(current.size(), 272u);
    EXPECT_EQ(current[1], 3);

    // A second visit of the map does nothing more.
    harness->ClearDebug();
    OpenMap();
    Frames(2);
    EXPECT_FALSE(Logged("worldMap::Draw: just moving to the next level."));
    EXPECT_EQ(Progress().getCurrentLevel(), 3);
}

// Level 5 is a station's last, so winning it leads to the purchase. Every resource pays 10: 25,
// 30, 10 and 12 become 15, 20, 0 and 2. Holding exactly the price, as with stone, is enough, and
// points are not spent.
TEST_F(MapDecisionsTest, TheSixthLevelBuysTheLandmarkAndOpensTheNextStation) {
    AdvanceTo(0, 5);
    GiveTotals(25, 30, 10, 12, 700);   // the landmark costs 10 of each
    WinLevel(90000);
    OpenMap();
    Frames(1);
    EXPECT_TRUE(Logged("worldMap::Draw: last level finished in station: 0"));
    EXPECT_TRUE(Logged("worldMap::Draw: Station bought, station: 0"));
    EXPECT_EQ(Progress().getMoney(), 15);
    EXPECT_EQ(Progress().getFood(), 20);
    EXPECT_EQ(Progress().getStone(), 0);
    EXPECT_EQ(Progress().getWood(), 2);
    EXPECT_EQ(Progress().getPoints(), 700);
    // The new station becomes both the highest and the current one, and play starts again at its
    // level 0.
    EXPECT_EQ(Progress().getHighestStationId(), 1);
    EXPECT_EQ(Progress().getCurrentStationId(), 1);
    EXPECT_EQ(Progress().getCurrentLevel(), 0);
    EXPECT_TRUE(Progress().getStoredStation(0).bought);
    EXPECT_EQ(getWorldMap()->getElements()->getSelectedIndex(), 1);
    EXPECT_EQ(String("gNextStationDescription"), "nextStation_BuildingBuiltText");
    EXPECT_EQ(String("gNextStationImage"), "buildings/icons/building_icon_00");
    EXPECT_EQ(String("gNextBuildingName"), "BuildingName0");
    EXPECT_EQ(TopName(), "nextStationDialog");
    EXPECT_EQ(Plays("audio/sfx/station_unlocked_dialog_snd.ogg"), 1u);
    EXPECT_EQ(Stored(kKeyHighestStation), std::vector<uint8_t>{1});

    // The power-up of the new station's first level waits until the dialog is closed.
    Frames(3);
    // Three frames pass with the dialog open and nothing is unlocked. Closing it sets
    // gNextStationDialogClosed, and the next frame hands out the weapon with one charge and shows
    // its own dialog.
    EXPECT_FALSE(Progress().isWeaponUnlocked(LIGHTNING));
    PressInTopDialog("ok");
    EXPECT_EQ(Number("gNextStationDialogClosed"), 1);
    Frames(1);
    EXPECT_TRUE(Progress().isWeaponUnlocked(LIGHTNING));
    EXPECT_EQ(Progress().getWeaponCharges(LIGHTNING), 1);
    EXPECT_EQ(TopName(), "weaponUnlocked");
    EXPECT_TRUE(Logged("worldMap::Draw: Weapon just unlocked. Weapon num: 3, Charges num: 1"));
}

// Each shortfall is the price minus what is held: 30 - 23 = 7 money and 30 - 27 = 3 food. Stone is
// held exactly and wood in excess, so their globals stay nil and the dialog gets no line for them.
// The purchase is all or nothing, so even the resources that suffice are not taken.
TEST_F(MapDecisionsTest, WithResourcesShortThePlayerIsSentBackForTheShortfall) {
    AdvanceTo(2, 5);   // landmark 2 costs 30 of each
    GiveTotals(23, 27, 30, 40);
    WinLevel(90000);
    OpenMap();
    Frames(1);
    EXPECT_TRUE(Logged("worldMap::Draw: not enough money, station: 2, shuffle a previous level."));
    EXPECT_EQ(Number("gMoneyNbr"), 7);
    EXPECT_EQ(Number("gFoodNbr"), 3);
    EXPECT_TRUE(IsNil("gStoneNbr"));
    EXPECT_TRUE(IsNil("gWoodNbr"));
    EXPECT_EQ(String("gNextStationDescription"), "nextStation_DontHaveMoneyText");
    // Nothing is paid, no station opens.
    EXPECT_EQ(Progress().getMoney(), 23);
    EXPECT_EQ(Progress().getFood(), 27);
    EXPECT_EQ(Progress().getStone(), 30);
    EXPECT_EQ(Progress().getWood(), 40);
    EXPECT_EQ(Progress().getHighestStationId(), 2);
    EXPECT_FALSE(Progress().getStoredStation(2).bought);
    // Another level of a station the player has reached.
    const int s = Progress().getCurrentStationId(), l = Progress().getCurrentLevel();
    // The level is picked at random, so the test bounds it instead of naming it: no station above
    // the highest reached, and not station 2 level 5, which was just played.
    EXPECT_LE(s, 2);
    EXPECT_TRUE(s != 2 || l != 5) << s << "/" << l;
    EXPECT_FALSE(Progress().isLevelFinished());
    EXPECT_EQ(Plays("audio/sfx/station_not_unlocked_dialog_snd.ogg"), 1u);
    // The dialog lists what is missing, and only that.
    EXPECT_EQ(TopName(), "nextStationDialog");
    EXPECT_NE(Find("missingMoney"), nullptr);
    EXPECT_NE(Find("missingFood"), nullptr);
    EXPECT_EQ(Find("missingStone"), nullptr);
    EXPECT_EQ(Find("missingWood"), nullptr);
    EXPECT_EQ(WidgetText("missingMoney"), Strings().GetString("nextStation_missingMoney", "7").std_str());
    PressInTopDialog("ok");
    // Closing the dialog clears the shortfall, so an old amount cannot turn up in a later dialog.
    EXPECT_TRUE(IsNil("gMoneyNbr"));

    // Winning the replayed level tries the purchase again.
    GiveTotals(7, 3, 0, 0);
    // The amounts given are added to what is held, so money is 23 + 7 = 30 and food 27 + 3 = 30,
    // exactly the price. The win counts for landmark 2 whichever level was replayed.
    WinLevel(80000);
    // Drops the lines of the first visit, so the purchase line has to come from this one.
    harness->ClearDebug();
    OpenMap();
    Frames(1);
    EXPECT_TRUE(Logged("worldMap::Draw: Station bought, station: 2"));
    EXPECT_EQ(Progress().getHighestStationId(), 3);
}

// A random choice could miss the forbidden level by luck, so twelve seeds are tried.
TEST_F(MapDecisionsTest, TheSendBackNeverRepeatsTheLevelJustPlayed) {
    // Station 0 of a fresh player: the only other levels are 0..4 of station 0.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Every round starts from fresh progress; otherwise the levels open to the choice would
        // depend on the rounds before it.
        Progress().initUserData();
        AdvanceTo(0, 5);
        WinLevel(90000);
        // Seeded just before the map opens, so that nothing done while setting up the round uses
        // up random numbers first.
        harness->Platform().GetRandom().Seed(seed);
        OpenMap();
        Frames(1);
        EXPECT_EQ(Progress().getCurrentStationId(), 0);
        EXPECT_NE(Progress().getCurrentLevel(), 5);
        Run("QuitToMainMenu()");
    }
}

// Station 19 is the last of twenty. Buying it raises the highest station to 20, one past the last
// index, and that value stands for a finished game. Code that uses the highest station as an index
// has to allow for it.
TEST_F(MapDecisionsTest, TheLastLandmarkFadesToTheOutro) {
    AdvanceTo(19, 5);
    GiveTotals(200, 200, 200, 200);
    WinLevel(90000);
    OpenMap();
    Frames(1);
    EXPECT_TRUE(Logged("worldMap::Draw: Game Finished! Outro should start soon"));
    EXPECT_EQ(Progress().getHighestStationId(), 20);
    EXPECT_TRUE(Lua().GetGlobalBool("gGameFinished"));
    EXPECT_TRUE(getWorldMap()->isFinishing());
    EXPECT_TRUE(Visible("prevStation"));
    auto* blackness = static_cast<PG50::TImage*>(Find("blackness"));
    ASSERT_NE(blackness, nullptr);
    EXPECT_TRUE(blackness->IsVisible());
    // The picture is visible but fully transparent, so the fade can start from 0 later without
    // showing anything now.
    EXPECT_FLOAT_EQ(blackness->GetAlpha(), 0);
    // The fade waits for the dialog.
    Frames(20);
    EXPECT_FLOAT_EQ(blackness->GetAlpha(), 0);
    EXPECT_EQ(Number("gOutroCalls"), 0);

    PressInTopDialog("ok");
    // After the dialog closes, 100 frames bring the fade past one half but not to its end, so the
    // outro has not been called. It comes within the next 60 frames.
    Frames(100);
    EXPECT_GT(blackness->GetAlpha(), 0.5f);
    EXPECT_EQ(Number("gOutroCalls"), 0);
    Frames(60);
    EXPECT_EQ(Number("gOutroCalls"), 1);
    EXPECT_TRUE(Logged("worldMap::OnTaskAnimate: next Station Dialog Closed"));
    // Frames keep running after the outro call, so these 30 show that it is made once and not on
    // every frame.
    Frames(30);
    EXPECT_EQ(Number("gOutroCalls"), 1);
    // No power-up comes with the end of the game.
    EXPECT_FALSE(Logged("Weapon just unlocked"));
    EXPECT_NE(TopName(), "weaponUnlocked");
}

// With no picture to fade there is nothing to wait for: the error is logged and the outro is
// called within two frames of closing the dialog. The count must still be 1 after five more
// frames.
TEST_F(MapDecisionsTest, WithoutBlacknessTheOutroStartsAtOnce) {
    AdvanceTo(19, 5);
    GiveTotals(200, 200, 200, 200);
    WinLevel(90000);
    // A map screen with no child windows, so the search for blackness finds nothing while the
    // purchase and its dialog work as usual.
    harness->WriteDataFile("scripts/bare_map.lua", "return { type = 'WorldMap', name = 'worldMap' }");
    ASSERT_TRUE(Run("ShowScreen('scripts/bare_map.lua')"));
    Frames(1);
    PressInTopDialog("ok");
    Frames(2);
    EXPECT_TRUE(Logged("!E! worldMap::OnTaskAnimate: blackness not found!!"));
    EXPECT_EQ(Number("gOutroCalls"), 1);
    Frames(5);
    EXPECT_EQ(Number("gOutroCalls"), 1);
}

// The win is on station 0 while station 1 is the highest, so it opens nothing new. The player
// stays on level 3 and is not moved on to level 4.
TEST_F(MapDecisionsTest, AnOlderLevelReplayedIsOnlyLogged) {
    AdvanceTo(1, 2);
    Progress().setNextLevel(0, 3);   // back on station 0 (the level chooser's way)
    WinLevel(50000);
    OpenMap();
    Frames(1);
    EXPECT_TRUE(Logged("!E! worldMap::Draw: straightforward going but current station/level is wrong."));
    EXPECT_EQ(Progress().getHighestStationId(), 1);
    EXPECT_EQ(Progress().getCurrentStationId(), 0);
    EXPECT_EQ(Progress().getCurrentLevel(), 3);
}

// Until the first frame has decided, a press could act on a station about to change. PLAY is
// therefore only logged, and both arrows leave the selection at 2.
TEST_F(MapDecisionsTest, PlayAndTheArrowsWaitForTheResult) {
    AdvanceTo(2, 0);
    OpenMap();
    Run("nextLevelButtonPressed(); nextStation(); prevStation()");
    EXPECT_TRUE(Logged("worldMap::nextLevelButtonPressed: PLAY pressed too early!"));
    EXPECT_EQ(getWorldMap()->getElements()->getSelectedIndex(), 2);
    Frames(1);
    Run("nextLevelButtonPressed()");
    EXPECT_TRUE(Logged("worldMap::nextLevelButtonPressed: PLAY button pressed"));
    // The level chooser belongs to a finished game, so it must not appear here.
    EXPECT_FALSE(Logged("showing level chooser window"));

    // The arrows cycle through the open stations and make the shown one the player's.
    struct Step {
        const char* lua;
        int station;
    };
    // Stations 0 to 2 are open and 2 is shown. Forward from 2 wraps to 0, and back from 0 wraps to
    // 2, the highest open station and not the last one in the file.
    const Step steps[] = {{"nextStation()", 0}, {"nextStation()", 1}, {"prevStation()", 0}, {"prevStation()", 2},
                          {"prevStation()", 1}};
    for (const Step& step : steps) {
        Run(step.lua);
        EXPECT_EQ(getWorldMap()->getElements()->getSelectedIndex(), step.station) << step.lua;
        EXPECT_EQ(Progress().getCurrentStationId(), step.station) << step.lua;
    }
}

// Highest station 20 marks the game as finished, and gGameFinished is already set on opening. The
// player can then be on any station, and PLAY offers its levels instead of starting one.
TEST_F(MapDecisionsTest, AFinishedGameOffersTheLevelsOfTheShownStation) {
    AdvanceTo(20, 0);
    Progress().setCurrentStation(4);
    OpenMap();
    EXPECT_TRUE(Lua().GetGlobalBool("gGameFinished"));
    Frames(1);
    EXPECT_TRUE(Visible("nextStation"));
    EXPECT_EQ(getWorldMap()->getElements()->getSelectedIndex(), 4);
    Run("nextLevelButtonPressed()");
    // Six levels to a station and station 4 shown: 4 * 6 = 24.
    EXPECT_EQ(Number("gLvlNumber"), 24);
    EXPECT_TRUE(Logged("worldMap::nextLevelButtonPressed: showing level chooser window"));
}

// The file is removed before the map opens because it is read while the map is being built.
// Progress does not depend on it: the win still leads from level 1 to level 2, even though
// getElements returns null.
TEST_F(MapDecisionsTest, AMissingStationsFileStillLetsTheMapWork) {
    std::filesystem::remove(harness->DataDir() / "levels/stations");
    AdvanceTo(0, 1);
    WinLevel(40000);
    OpenMap();
    EXPECT_TRUE(Logged("!E! worldMap::worldMap: Asset Loading Failed!"));
    EXPECT_EQ(getWorldMap()->getElements(), nullptr);
    Frames(2);
    EXPECT_EQ(Progress().getCurrentLevel(), 2);
    // The menu button is still there to take the player back.
    EXPECT_NE(Find("menu"), nullptr);
    // With no stations to step through the arrows must simply return; reaching the end of the test
    // is the check.
    Run("nextStation(); prevStation()");
}

// The flag is set before the map opens because the button, the label and gLevelInProgress are all
// settled on opening, before any frame has run.
TEST_F(MapDecisionsTest, APlayerInTheMiddleOfALevelSeesContinueAndStartOver) {
    Progress().setLevelStarted(true);
    OpenMap();
    EXPECT_TRUE(Lua().GetGlobalBool("gLevelInProgress"));
    EXPECT_TRUE(Visible("startOver"));
    auto* play = static_cast<PG50::TButton*>(Find("play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetLabel(), Strings().GetString("map_continue"));
    Frames(1);
    // Nothing is decided while a level is in progress.
    EXPECT_EQ(Progress().getCurrentLevel(), 0);
    EXPECT_TRUE(Progress().isLevelStarted());
}

}  // namespace
