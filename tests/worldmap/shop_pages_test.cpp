// The three windows over the world map: the power-up shop, the landmark pages and the level chooser, opened
// from the map's buttons as a player opens them.
#include <string>
#include <vector>

#include "worldmap/info_page.h"
#include "worldmap/worldmap.h"
#include "ui/button.h"
#include "worldmap_fixture.h"

using namespace veltrana;

namespace {

// Drives the shop, the landmark pages and the level chooser over a real map window and checks
// three places against each other: the progress in memory, the records in the store and what the
// widgets show. A test first shapes the progress, then calls MapReady, then presses buttons or
// calls the windows' Lua functions directly where a button could not send the value. Progress has
// to be set before the map opens, and records saved before a test can tell that a later action
// changed them. Power-ups are numbered from 1 in widget names, with lightning as 3.
class ShopPagesTest : public map_test::WorldMapTest {
protected:
    // The base class writes its screens first; the three layouts added here are the ones the tests
    // open by their "scripts/" names.
    void WriteScreens() override {
        WorldMapTest::WriteScreens();
        for (const char* script : {"weapon_shop", "info_page", "level_chooser"})
            CopySource(std::string("scripts/") + script + ".lua");
    }

    // Tests that call initUserData partway through have to skip the tutorials again themselves.
    void SetUp() override {
        WorldMapTest::SetUp();
        SkipMapTutorials();
    }

    // The map stands and has dealt with the last result, as it has when the player can press its buttons.
    void MapReady() {
        OpenMap();
        Frames(2);
        // Clearing here lets a test count messages exactly, without those from opening the map.
        harness->ClearDebug();
    }

    // A button pressed with the mouse at its centre; a button that takes no input lets the click fall through.
    void Press(const char* name) {
        // The assertion leaves only this helper, so after a missing window the test records a
        // failure and goes on with its next line. Click runs two frames and one more follows, so
        // the button's effect is in place on return.
        PG50::TWindow* w = Find(name);
        ASSERT_NE(w, nullptr) << name;
        const PG50::TRect r = w->GetScreenRect();
        harness->Click(float(r.x1 + r.x2) / 2, float(r.y1 + r.y2) / 2);
        Frames(1);
    }

    // False also when there is no window of that name.
    static bool TakesInput(const char* name) {
        PG50::TWindow* w = Find(name);
        return w && w->TakesInput();
    }

    // Stations 0 .. n-1 played and their landmarks bought; station n is the one in progress.
    void FinishStations(int n) {
        // Levels count from 0, so the loop steps through the rest of the station's levels, the
        // purchase follows, and kLevelsPerStation, one past the last level, closes the station.
        // With n equal to kStationCount the game is finished.
        userData& p = Progress();
        std::array<int32_t, 4> remainder{};
        for (int s = 0; s < n; ++s) {
            for (int l = 1; l < kLevelsPerStation; ++l) p.setNextLevel(int8_t(s), int8_t(l));
            ASSERT_TRUE(p.isStationAffordable(0, 0, 0, 0, true, remainder));
            p.setNextLevel(int8_t(s), int8_t(kLevelsPerStation));
        }
    }

    // Gives -1 when there is no record, which keeps that apart from a stored 0.
    static int StoredPoints() {
        const std::vector<uint8_t> b = Stored(kKeyPoints);
        return b.empty() ? -1 : progress_test::Le32(b, 0);
    }
    // The record holds two bytes for each power-up number, the second being its charges:
    // lightning, number 3, has its count in byte 7.
    static int StoredCharges(int w) {
        const std::vector<uint8_t> b = Stored(kKeyWeaponCharges);
        return b.empty() ? -1 : b.at(size_t(2 * w + 1));
    }

    // The page is a child of the window "infoPageDialog" and has a name of its own; -1 means no
    // page is open.
    static int Shown() {
        auto* page = static_cast<infoPage*>(Find("infoPage"));
        return page ? page->getShownStation() : -1;
    }
};

// --- the shop ---------------------------------------------------------------------------------------------

TEST_F(ShopPagesTest, TheShopButtonOpensTheShopWithWhatEachPowerUpCanDo) {
    Progress().unlockWeapon(WTYPE(LIGHTNING));   // unlocked, holds no charge, affordable
    Progress().unlockWeapon(WTYPE(HURRICANE));   // unlocked, holds no charge, too dear
    Progress().unlockWeapon(WTYPE(CHAINLIGHTNING));
    Progress().addWeaponCharge(WTYPE(CHAINLIGHTNING));   // holds its charge
    // 3,000 points lie between lightning's price of 2,000 and hurricane's of 4,000, so one
    // unlocked power-up can be bought and the other cannot.
    GiveTotals(0, 0, 0, 0, 3000);
    MapReady();
    Press("shop");
    ASSERT_EQ(TopName(), "weaponShop");
    EXPECT_EQ(WidgetText("shopPoints"), "Your points: 3,000");
    EXPECT_EQ(WidgetText("shopPrice3"), "2,000 points");
    EXPECT_EQ(WidgetText("shopPrice1"), "14,000 points");

    struct Row {
        int w;
        bool buyable, locked, charged;
        const char* status;
    };
    // The five rows cover each state a power-up can be in. Hurricane has all three flags false:
    // only its status text tells why it cannot be bought. A null status means the text must be
    // empty.
    const Row rows[] = {
        {EARTHQUAKE, false, true, false, "shop_locked"},
        {HURRICANE, false, false, false, "shop_tooExpensive"},
        {LIGHTNING, true, false, false, nullptr},
        {CHAINLIGHTNING, false, false, true, "shop_owned"},
        {FREEZETIME, false, true, false, "shop_locked"},
    };
    for (const Row& r : rows) {
        const std::string n = std::to_string(r.w);
        EXPECT_EQ(TakesInput(("shopBuy" + n).c_str()), r.buyable) << r.w;
        EXPECT_EQ(Visible(("shopLocked" + n).c_str()), r.locked) << r.w;
        EXPECT_EQ(Visible(("shopCharge" + n).c_str()), r.charged) << r.w;
        EXPECT_EQ(WidgetText(("shopStatus" + n).c_str()), r.status ? Text(r.status) : "") << r.w;
    }
}

TEST_F(ShopPagesTest, BuyingWithTheExactPriceLeavesNoPointsAndIsStoredAtOnce) {
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    GiveTotals(0, 0, 0, 0, 2000);
    // Stores 2,000 points first, so the 0 read back after the press can only come from a later
    // save.
    Progress().saveUserData();
    MapReady();
    Press("shop");
    Press("shopBuy3");
    EXPECT_EQ(Progress().getPoints(), 0);
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(LIGHTNING)), 1);
    EXPECT_EQ(StoredPoints(), 0);
    EXPECT_EQ(StoredCharges(LIGHTNING), 1);
    // The shop and the map's bar show it: the charge is there, nothing more can be bought.
    EXPECT_EQ(Number("gUserWeaponPoints"), 0);
    EXPECT_FALSE(TakesInput("shopBuy3"));
    EXPECT_TRUE(Visible("shopCharge3"));
    EXPECT_EQ(WidgetText("shopPoints"), "Your points: 0");
    EXPECT_EQ(WidgetText("PointsNumber"), "0");
    // The next map publishes the charge as held.
    Press("shopClose");
    OpenMap();
    Frames(1);
    // The states are indexed from the first power-up, so lightning, number 3, is entry 2. It must
    // be 0 although lightning is unlocked, because its charge is already held.
    EXPECT_EQ(worldMap::shopStates(Progress())[LIGHTNING - 1], 0);
}

TEST_F(ShopPagesTest, ARefusedPurchaseChangesNothing) {
    struct Case {
        const char* what;
        int w;
        bool unlocked;
        int charges;
        int points;
        int priceShown;
    };
    // The first three cases each break one condition of a sale, the last four pass numbers the
    // shop does not sell, whose price is logged as 0. 259 is 256 + 3: cut to one byte it would
    // become lightning, which is unlocked and affordable here, so the number has to be checked
    // before it is narrowed.
    const Case cases[] = {
        {"locked", HURRICANE, false, 0, 5000, 4000},
        {"already holds its charge", HURRICANE, true, 1, 5000, 4000},
        {"one point short", HURRICANE, true, 0, 3999, 4000},
        {"no power-up", 0, true, 0, 50000, 0},
        {"the reshuffle card", 8, true, 0, 50000, 0},
        {"negative", -1, true, 0, 50000, 0},
        {"wraps onto lightning as a byte", 259, true, 0, 50000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from new progress, so charges and unlocks of the case before do not
        // count.
        Progress().initUserData();
        SkipMapTutorials();
        // All five are unlocked, not just the case's own number, so that a wrong number cannot be
        // refused merely because the power-up it might turn into is locked.
        if (c.unlocked)
            for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) Progress().unlockWeapon(WTYPE(w));
        if (c.charges) Progress().addWeaponCharge(WTYPE(c.w));
        GiveTotals(0, 0, 0, 0, c.points);
        Progress().saveUserData();
        MapReady();
        ASSERT_TRUE(Run("DoModal('scripts/weapon_shop.lua')"));
        // Taken after the save and before the call; comparing the whole record also catches a
        // change to another power-up.
        const std::vector<uint8_t> before = Stored(kKeyWeaponCharges);
        ASSERT_TRUE(Run("buyWeaponPushed(" + std::to_string(c.w) + ")"));
        EXPECT_EQ(LoggedCount("!E! weaponBuyMenu::buyWeaponPushed: wrong conditions!"), 1u);
        // The number is logged as it was passed, so the last case must show 259 and not 3.
        EXPECT_TRUE(Logged(" weapon number: " + std::to_string(c.w) + "\n user points: " + std::to_string(c.points) +
                           "\n weapon cost: " + std::to_string(c.priceShown) + "\n"));
        EXPECT_EQ(Progress().getPoints(), c.points);
        EXPECT_EQ(StoredPoints(), c.points);
        EXPECT_EQ(Stored(kKeyWeaponCharges), before);
        // Only the case that begins with a charge expects a 1, at its own number. The reshuffle
        // card starts with 2 charges in new progress, and the others have none.
        for (int w = 0; w <= RESHUFFLE; ++w)
            EXPECT_EQ(Progress().getWeaponCharges(WTYPE(w)), w == c.w && c.charges ? 1 : w == RESHUFFLE ? 2 : 0) << w;
        EXPECT_EQ(Number("gUserWeaponPoints"), c.points);
        // The shop has to be gone before the next round resets the progress and opens the map
        // again.
        Run("CloseWindow('weaponShop')");
        Frames(1);
    }
}

TEST_F(ShopPagesTest, APurchaseThatCannotBeStoredIsNotMade) {
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    GiveTotals(0, 0, 0, 0, 2500);
    Progress().saveUserData();
    MapReady();
    Press("shop");
    // With no current profile the store refuses every write.
    Settings().GetPrefs()->SetCurrentUser(-1);
    // The sale would leave 500 points and one charge. As it cannot be written, memory, the Lua
    // number and the button must all be as they were before the press.
    Press("shopBuy3");
    EXPECT_TRUE(Logged("!E! weaponBuyMenu::buyWeaponPushed: the purchase could not be stored"));
    EXPECT_EQ(Progress().getPoints(), 2500);
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(LIGHTNING)), 0);
    EXPECT_EQ(Number("gUserWeaponPoints"), 2500);
    EXPECT_TRUE(TakesInput("shopBuy3"));
    // Profile 0 is made current again before the store is read; the record must still be the one
    // saved before the press.
    Settings().GetPrefs()->SetCurrentUser(0);
    EXPECT_EQ(StoredPoints(), 2500);
    EXPECT_EQ(StoredCharges(LIGHTNING), 0);
}

TEST_F(ShopPagesTest, ADamagedChargesRecordIsNotTaken) {
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    GiveTotals(0, 0, 0, 0, 9000);
    Progress().saveUserData();
    std::vector<uint8_t> charges = Stored(kKeyWeaponCharges);
    ASSERT_EQ(charges.size(), 18u);
    // Byte 7 of the 18 is lightning's count; the size check above makes sure it is there. One bad
    // byte rejects the whole record: lightning loses its unlocked state as well, and the reshuffle
    // card goes back to its starting 2. The points are kept in a record of their own and survive.
    charges[2 * LIGHTNING + 1] = 200;   // more charges than a power-up can hold
    Store(kKeyWeaponCharges.key, charges);
    harness->ClearDebug();
    Progress().loadUserData();
    EXPECT_EQ(LoggedCount("!E! userData::loadUserData: stored value rejected, key: UserWeaponCharges"), 1u);
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(LIGHTNING)), 0);
    EXPECT_FALSE(Progress().isWeaponUnlocked(WTYPE(LIGHTNING)));
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(RESHUFFLE)), 2);
    EXPECT_EQ(Progress().getPoints(), 9000);
}

// --- the level chooser ------------------------------------------------------------------------------------

TEST_F(ShopPagesTest, TheChooserListsTheStationsBestTimes) {
    FinishStations(kStationCount);
    Progress().setCurrentStation(4);
    // Best times of station 4 as the records hold them.
    const int32_t times[] = {61000, 0, 6000000, 59001, 120000, 1000};
    for (int l = 0; l < kLevelsPerStation; ++l) {
        // setLevelResult is not told a station or level, so the level has to be made the current
        // one first.
        Progress().setNextLevel(4, int8_t(l));
        levelStats s;
        s.timeMs = times[l];
        if (times[l]) Progress().setLevelResult({}, s);
    }
    MapReady();
    Press("play");
    ASSERT_EQ(TopName(), "levelChooser");
    EXPECT_EQ(WidgetText("stationName"), "<u>" + Text("StationName4") + "<\\u>");
    const char* expected[] = {"01:01", "00:00", "100:00", "01:00", "02:00", "00:01"};
    // The widgets count from 1 and the levels from 0, hence k - 1.
    for (int k = 1; k <= kLevelsPerStation; ++k)
        EXPECT_EQ(WidgetText(("bestTimeValue" + std::to_string(k)).c_str()), expected[k - 1]) << k;
}

TEST_F(ShopPagesTest, TheChooserTakesOnlyTheSixLevels) {
    FinishStations(kStationCount);
    Progress().setCurrentStation(7);
    MapReady();
    // The chooser must be open for the calls below, as its Lua function goes away with the window.
    ASSERT_TRUE(Run("DoModal('scripts/level_chooser.lua')"));
    const int before = Progress().getCurrentLevel();
    // The numbers just outside 0 to 5 on both sides, and 256, which would become the valid level 0
    // if it were cut to one byte before the check.
    for (int bad : {-1, 6, 256}) {
        harness->ClearDebug();
        ASSERT_TRUE(Run("levelChoosen(" + std::to_string(bad) + ")"));
        EXPECT_EQ(LoggedCount(
                      "!E! levelChooserMenu::levelChoosen: received level number is not OK: " + std::to_string(bad)),
                  1u);
        EXPECT_EQ(Progress().getCurrentStationId(), 7);
        EXPECT_EQ(Progress().getCurrentLevel(), before);
    }
    ASSERT_TRUE(Run("levelChoosen(3)"));
    EXPECT_EQ(Progress().getCurrentStationId(), 7);
    EXPECT_EQ(Progress().getCurrentLevel(), 3);
}

TEST_F(ShopPagesTest, AChosenLevelIsPlayed) {
    FinishStations(kStationCount);
    Progress().setCurrentStation(2);
    MapReady();
    Press("play");
    ASSERT_EQ(TopName(), "levelChooser");
    // The button's number counts from 1, so button 5 starts level 4.
    Press("playLevel5");
    EXPECT_EQ(Progress().getCurrentStationId(), 2);
    EXPECT_EQ(Progress().getCurrentLevel(), 4);
    EXPECT_EQ(Number("gGameCalls"), 1);
}

// --- the landmark pages -----------------------------------------------------------------------------------

TEST_F(ShopPagesTest, ThePagesCycleOverTheOpenStationsAndGiveTheStationBack) {
    // Stations 0 to 2 are finished and 3 is open, so there are four pages. The page opens on
    // station 3, not on the one the player browsed to, and makes it the current station while it
    // is shown.
    FinishStations(3);
    Progress().setCurrentStation(1);   // the player browsed to station 1 on the map
    MapReady();
    Press("info");
    ASSERT_EQ(TopName(), "infoPageDialog");
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(Progress().getCurrentStationId(), 3);
    EXPECT_EQ(WidgetText("stationlongtext"), Text("stationBuyMeLongText"));
    EXPECT_EQ(WidgetText("infoPage_stationName"), Text("StationName3infoPage"));
    EXPECT_TRUE(Visible("infoPage_costGroup"));
    EXPECT_EQ(WidgetText("FoodCostNumber"), "40");   // the test map's landmark 3 costs 40 of each
    EXPECT_EQ(WidgetText("WoodCostNumber"), "40");

    std::vector<int> seen;
    // Four steps back from 3 go to 2, 1 and 0 and wrap round to 3. The current station has to
    // follow each step.
    for (int i = 0; i < 4; ++i) {
        Press("PrevStationInfoButton");
        seen.push_back(Shown());
        EXPECT_EQ(Progress().getCurrentStationId(), Shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 3}));
    EXPECT_TRUE(Visible("infoPage_costGroup"));   // back on the station still to be bought
    // Forward from the last open station wraps to station 0, which is already bought and so shows
    // no costs.
    Press("NextStationInfoButton");
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(WidgetText("stationlongtext"), Text("station00LongText"));
    EXPECT_FALSE(Visible("infoPage_costGroup"));
    EXPECT_TRUE(Visible("infoPage_rebuilt"));

    Press("infoPage_close");
    EXPECT_NE(TopName(), "infoPageDialog");
    // Closing gives back the station that was current before the page opened, not the last one
    // paged to.
    EXPECT_EQ(Progress().getCurrentStationId(), 1);
}

TEST_F(ShopPagesTest, AFinishedGameShowsEveryStationWithoutCosts) {
    FinishStations(kStationCount);
    Progress().setCurrentStation(0);
    MapReady();
    Press("info");
    EXPECT_EQ(Shown(), 0);
    // Back from station 0 wraps to 19, the last of the twenty, since all of them are open in a
    // finished game.
    Press("PrevStationInfoButton");
    EXPECT_EQ(Shown(), 19);
    EXPECT_FALSE(Visible("infoPage_costGroup"));
    Press("NextStationInfoButton");
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(WidgetText("stationlongtext"), Text("station00LongText"));
    for (int i = 0; i < 5; ++i) Press("NextStationInfoButton");
    EXPECT_EQ(Shown(), 5);
    EXPECT_FALSE(Visible("infoPage_costGroup"));
}

TEST_F(ShopPagesTest, WithOnlyTheFirstStationOpenThereIsNothingToPageTo) {
    MapReady();
    Press("info");
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(Visible("NextStationInfoButton"));
    EXPECT_FALSE(Visible("PrevStationInfoButton"));
    // The buttons are hidden, so the functions are called directly; with a single open station
    // both directions must stay on it.
    ASSERT_TRUE(Run("nextStationInfo()"));
    EXPECT_EQ(Shown(), 0);
    ASSERT_TRUE(Run("prevStationInfo()"));
    EXPECT_EQ(Shown(), 0);
}

TEST_F(ShopPagesTest, LevelsNotYetPlayedShowThePlaceholders) {
    struct Case {
        int highestLevel;
        bool sixthDone;
        int rowsWithNumbers;
    };
    // With highest level 2 in progress, levels 0 and 1 have results and two rows show numbers.
    // With 5 in progress there are five such rows, and with the sixth level done there are six.
    for (const Case c : {Case{2, false, 2}, Case{5, false, 5}, Case{5, true, 6}}) {
        SCOPED_TRACE(c.highestLevel);
        Progress().initUserData();
        SkipMapTutorials();
        for (int l = 0; l <= c.highestLevel; ++l) {
            Progress().setNextLevel(0, int8_t(l));
            // The level in progress is made current but gets no result, so its row must show the
            // placeholders.
            if (l == c.highestLevel && !c.sixthDone) break;
            levelStats s;
            // Differs from level to level, 30 to 35, so a row that shows another level's numbers
            // is noticed.
            s.allItems = 30 + l;
            s.itemsMatch3 = 7;
            s.itemsMatch4 = 2;
            s.itemsMatch5p = 1;
            s.levelTries = 2;
            s.timeMs = 61000;
            Progress().setLevelStarted(true);
            Progress().setLevelResult({}, s);
        }
        // The page is looked at before the map has dealt with the sixth level's result.
        Progress().setLevelStarted(false);
        MapReady();
        Press("info");
        ASSERT_EQ(TopName(), "infoPageDialog");
        for (int i = 0; i < kLevelsPerStation; ++i) {
            // These row names count from 0, unlike those of the level chooser.
            const std::string n = std::to_string(i);
            if (i < c.rowsWithNumbers) {
                EXPECT_EQ(WidgetText(("infoPage_TimePassedValue" + n).c_str()), "01:01") << i;
                EXPECT_EQ(WidgetText(("infoPage_AllItemsValue" + n).c_str()), std::to_string(30 + i)) << i;
                EXPECT_EQ(WidgetText(("infoPage_ItemsMatch3Value" + n).c_str()), "7") << i;
                EXPECT_EQ(WidgetText(("infoPage_LevelTriesValue" + n).c_str()), "2") << i;
            } else {
                EXPECT_EQ(WidgetText(("infoPage_TimePassedValue" + n).c_str()), Text("infoBar_LevelTimeEmpty")) << i;
                for (const char* p : {"infoPage_AllItemsValue", "infoPage_ItemsMatch3Value",
                                      "infoPage_ItemsMatch4Value", "infoPage_ItemsMatch5pValue",
                                      "infoPage_LevelTriesValue"})
                    EXPECT_EQ(WidgetText((p + n).c_str()), Text("zeroNumber")) << p << i;
            }
        }
        Press("infoPage_close");
    }
}

TEST_F(ShopPagesTest, ADamagedHighestLevelNeverReachesThePage) {
    Progress().saveUserData();
    std::vector<uint8_t> current = Stored(kKeyCurrentStation);
    ASSERT_EQ(current.size(), 272u);
    // Levels run from 0 to 5, and the page has a row for each. Loading must reject the record,
    // after which the page shows every level as not yet played.
    current[2] = 9;   // highest level 9 of six
    Store(kKeyCurrentStation.key, current);
    Progress().loadUserData();
    EXPECT_TRUE(Logged("!E! userData::loadUserData: stored value rejected, key: UserCurrentStationSaveData"));
    MapReady();
    Press("info");
    for (int i = 0; i < kLevelsPerStation; ++i)
        EXPECT_EQ(WidgetText(("infoPage_TimePassedValue" + std::to_string(i)).c_str()), Text("infoBar_LevelTimeEmpty"));
}

TEST_F(ShopPagesTest, TheWindowsLeaveNoLuaFunctionsBehind) {
    MapReady();
    for (const char* layout : {"weapon_shop", "info_page", "level_chooser"}) {
        ASSERT_TRUE(Run(std::string("DoModal('scripts/") + layout + ".lua')"));
        // The frame after the close lets the window go before the next one opens.
        Run("PopModal()");
        Frames(1);
    }
    // A function left behind could still be called from Lua after its window is gone.
    for (const char* f : {"buyWeaponPushed", "nextStationInfo", "prevStationInfo", "levelChoosen"})
        EXPECT_TRUE(IsNil(f)) << f;
}

}  // namespace
