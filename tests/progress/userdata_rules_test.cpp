// The rules of moving on: next level and next station, buying a landmark, charges, level results.
#include <array>

#include "progress/level_result.h"
#include "progress_fixture.h"

using namespace veltrana;

namespace {

// Drives one fresh user's progress through level moves, station changes, purchases, weapon charges
// and level results, then checks the getters and the lines written to the debug log. SetUp creates
// the user and clears the log, so a test starts at station 0, level 0. FinishStation and
// GiveTotals bring the shared userData object into the state a test needs. Stations have to be
// finished in ascending order, because closing the highest one is what opens the next. The
// levelPlayTime test stands apart: it checks a plain function and needs no user.
class RulesTest : public progress_test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        Settings().CreateNewUser("Ann");
        // Creating the user may write lines of its own; clearing them here keeps them from
        // satisfying, or breaking, a later Logged check.
        harness->ClearDebug();
    }
    // Plays station s from its current level through level 5 and buys nothing: level 6 closes it.
    static void FinishStation(int s) {
        // The start value is read once, before the first move, so the level changes made inside
        // the loop do not disturb the count. A station at level 0 gets the calls 1 to 6; one
        // already at level 6 gets none.
        for (int l = Progress().getCurrentLevel() + 1; l <= 6; ++l)
            Progress().setNextLevel(static_cast<int8_t>(s), static_cast<int8_t>(l));
    }
    // Takes money first, while addResources takes points, food, money, stone, wood; the swap
    // happens here. The amounts are added, so they equal the totals only for a user who had
    // nothing. The 1000 points let a test see that buying a landmark leaves points alone.
    static void GiveTotals(int32_t money, int32_t food, int32_t stone, int32_t wood) {
        Progress().addResources(1000, food, money, stone, wood);
    }
};

TEST_F(RulesTest, LevelsMoveOnWithinAStation) {
    userData& p = Progress();
    // Set by hand so that the check below proves setNextLevel clears the flag, and not that it was
    // never set.
    p.setLevelStarted(true);
    p.setNextLevel(0, 1);
    EXPECT_EQ(p.getCurrentLevel(), 1);
    EXPECT_EQ(p.getCurrentHighestLevel(), 1);
    EXPECT_FALSE(p.isLevelStarted());
    EXPECT_EQ(p.getStationHighestLevel(0), 1);   // copied into the stored record
    EXPECT_TRUE(Logged("userData::setNextLevel: required station: 0, level: 1"));
    EXPECT_TRUE(Logged("userData::setNextLevel: next will be: station: 0, level: 1"));

    p.setNextLevel(0, 0);   // a replay of an earlier level keeps the highest level
    EXPECT_EQ(p.getCurrentLevel(), 0);
    EXPECT_EQ(p.getCurrentHighestLevel(), 1);

    p.setNextLevel(0, 4);   // a jump is logged and still done
    // The message compares with the highest level, 1, and not with the current level, which the
    // replay had just put back to 0.
    EXPECT_TRUE(Logged("!E! userData::setNextLevel: highest level minus next level number is too big. highest level: "
                       "1, level number: 4"));
    EXPECT_EQ(p.getCurrentLevel(), 4);
}

TEST_F(RulesTest, TheSixthLevelOpensTheNextStation) {
    FinishStation(0);
    const userData& p = Progress();
    EXPECT_EQ(p.getHighestStationId(), 1);
    EXPECT_EQ(p.getCurrentStationId(), 1);
    EXPECT_EQ(p.getCurrentLevel(), 0);
    EXPECT_EQ(p.getCurrentHighestLevel(), 0);
    // The closed station keeps level 6 in its stored record, while the player already stands at
    // level 0 of station 1.
    EXPECT_EQ(p.getStoredStation(0).currentLevel, 6);
    EXPECT_TRUE(Logged("userData::setNextLevel: station changed. New station: 1"));
}

TEST_F(RulesTest, TheLastStationFinishesTheGame) {
    for (int s = 0; s < kStationCount; ++s) FinishStation(s);
    const userData& p = Progress();
    // Stations are numbered 0 to 19, so 20 is one past the last and marks a finished game. It must
    // not be used as an index into the stored stations.
    EXPECT_EQ(p.getHighestStationId(), 20);
    // There is no record 20 to show, so the current record becomes a copy of station 0's. The
    // comparison covers the whole struct, byte by byte.
    EXPECT_EQ(std::memcmp(&p.getCurrentStationRecord(), &p.getStoredStation(0), sizeof(stationInfo)), 0);
    EXPECT_EQ(p.getCurrentStationId(), 0);
    EXPECT_EQ(p.getStoredStation(19).currentLevel, 6);
    EXPECT_TRUE(Logged("userData::setNextLevel: station changed. New station: 20"));

    // A finished game still lets the player replay any station.
    Progress().setNextLevel(12, 3);
    EXPECT_EQ(p.getCurrentStationId(), 12);
    EXPECT_EQ(p.getCurrentLevel(), 3);
    EXPECT_EQ(p.getHighestStationId(), 20);
}

TEST_F(RulesTest, StationNumbersOutOfReachAreClamped) {
    FinishStation(0);   // highest station 1
    struct Case {
        int station, level;
        const char* line;
        int expectStation, expectLevel;
    };
    // With station 1 as the highest, a request for station 3 or 25 lands on 1, though the two log
    // different lines, and a negative station lands on 0. Levels are held to 0 to 6: 9 becomes 6
    // and -2 becomes 0. The half of the request that was in range is kept, as level 2 is in the
    // first case.
    const Case cases[] = {
        {3, 2, "!E! userData::setNextLevel: station number too big, use a big level number to change level.", 1, 2},
        {25, 0, "!E! userData::setNextLevel: station number too big: 25", 1, 0},
        {0, 9, "!E! userData::setNextLevel: level number too big: 9", 0, 6},
        {-3, 1, "!E! userData::setNextLevel: station number too small: -3", 0, 1},
        {1, -2, "!E! userData::setNextLevel: level number too small: -2", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        harness->ClearDebug();
        Progress().setNextLevel(static_cast<int8_t>(c.station), static_cast<int8_t>(c.level));
        EXPECT_TRUE(Logged(c.line));
        EXPECT_EQ(Progress().getCurrentStationId(), c.expectStation);
        EXPECT_EQ(Progress().getCurrentLevel(), c.expectLevel);
        // Some cases leave the player on station 0; going back to station 1, level 0 gives the
        // next case the same starting place.
        Progress().setNextLevel(1, 0);
    }
}

TEST_F(RulesTest, AnotherStationIsEnteredAtTheAskedLevel) {
    FinishStation(0);
    Progress().setNextLevel(1, 1);
    Progress().setNextLevel(0, 6);   // back to the done station: allowed, with a warning line
    EXPECT_TRUE(Logged("!E! userData::setNextLevel: level points to the next station.."));
    // Level 6 opens a new station only when the highest station is closed. Here station 1 is
    // already open, so the player stays on station 0.
    EXPECT_EQ(Progress().getCurrentStationId(), 0);
    EXPECT_EQ(Progress().getStoredStation(1).currentLevel, 1);   // station 1 was stored on the way out
    Progress().setNextLevel(1, 0);
    EXPECT_EQ(Progress().getCurrentStationId(), 1);
    EXPECT_EQ(Progress().getCurrentLevel(), 0);
    EXPECT_EQ(Progress().getCurrentHighestLevel(), 1);   // not lowered, not raised on this path
}

TEST_F(RulesTest, SetCurrentStationSwitchesOnlyToOpenStations) {
    FinishStation(0);
    FinishStation(1);   // highest 2
    Progress().setCurrentStation(0);
    EXPECT_EQ(Progress().getCurrentStationId(), 0);
    // The level comes from the stored record: 6 for the closed station 0, and 0 further down for
    // station 2, which was opened but not played.
    EXPECT_EQ(Progress().getCurrentLevel(), 6);
    // A station out of reach is ignored here and the player stays where he is, whereas
    // setNextLevel would move him to the highest open station.
    Progress().setCurrentStation(5);   // not open yet
    EXPECT_EQ(Progress().getCurrentStationId(), 0);
    Progress().setCurrentStation(2);
    EXPECT_EQ(Progress().getCurrentStationId(), 2);
    EXPECT_EQ(Progress().getCurrentLevel(), 0);
}

TEST_F(RulesTest, ALandmarkWithOneResourceShortIsNotBought) {
    // Totals: money 100, food 50, stone 30, wood 20. Each case asks one unit more of one resource.
    struct Case {
        std::array<int32_t, 4> cost;   // money, food, stone, wood
        int shortIndex;
    };
    const Case cases[] = {
        {{101, 50, 30, 20}, 0}, {{100, 51, 30, 20}, 1}, {{100, 50, 31, 20}, 2}, {{100, 50, 30, 21}, 3}};
    GiveTotals(100, 50, 30, 20);
    // Stops at level 5 because level 6 would close station 0 and move the player to station 1 with
    // the landmark unbought.
    for (int l = 1; l <= 5; ++l) Progress().setNextLevel(0, static_cast<int8_t>(l));
    for (const Case& c : cases) {
        // A refused purchase must take nothing, even from the three resources that would suffice.
        // The totals therefore stay the same and the cases can follow one another without a
        // refill.
        for (bool buy : {false, true}) {
            SCOPED_TRACE(testing::Message() << "short " << c.shortIndex << " buy " << buy);
            std::array<int32_t, 4> remainder{};
            EXPECT_FALSE(Progress().isStationAffordable(c.cost[0], c.cost[1], c.cost[2], c.cost[3], buy, remainder));
            for (int i = 0; i < 4; ++i) {
                // The remainder is total minus cost and is filled in on refusal too: money 100
                // against a cost of 101 gives -1, the three exact matches give 0.
                if (i == c.shortIndex)
                    EXPECT_EQ(remainder[i], -1);
                else
                    EXPECT_EQ(remainder[i], 0);
            }
            EXPECT_EQ(Progress().getMoney(), 100);
            EXPECT_EQ(Progress().getFood(), 50);
            EXPECT_EQ(Progress().getStone(), 30);
            EXPECT_EQ(Progress().getWood(), 20);
            EXPECT_FALSE(Progress().isCurrentStationBought());
        }
    }
}

TEST_F(RulesTest, ALandmarkIsTestedAndBought) {
    GiveTotals(100, 50, 30, 20);
    for (int l = 1; l <= 5; ++l) Progress().setNextLevel(0, static_cast<int8_t>(l));
    std::array<int32_t, 4> remainder{};
    EXPECT_TRUE(Progress().isStationAffordable(60, 10, 30, 5, false, remainder));
    // 100-60, 50-10, 30-30 and 20-5, in the order money, food, stone, wood. A remainder of exactly
    // 0 still counts as affordable.
    EXPECT_EQ(remainder, (std::array<int32_t, 4>{40, 40, 0, 15}));
    EXPECT_EQ(Progress().getMoney(), 100);   // testing changes nothing
    EXPECT_FALSE(Progress().isCurrentStationBought());

    EXPECT_TRUE(Progress().isStationAffordable(60, 10, 30, 5, true, remainder));
    EXPECT_EQ(Progress().getMoney(), 40);
    EXPECT_EQ(Progress().getFood(), 40);
    EXPECT_EQ(Progress().getStone(), 0);
    EXPECT_EQ(Progress().getWood(), 15);
    EXPECT_EQ(Progress().getPoints(), 1000);
    EXPECT_TRUE(Progress().isCurrentStationBought());
}

TEST_F(RulesTest, BuyingTooEarlyIsLoggedButNotRefused) {
    GiveTotals(10, 10, 10, 10);
    std::array<int32_t, 4> remainder{};
    // Only the resources decide the answer; a highest level of 0 adds a log line and the purchase
    // goes through.
    EXPECT_TRUE(Progress().isStationAffordable(1, 1, 1, 1, true, remainder));
    EXPECT_TRUE(Logged("userData::isStationAffordable: highest level is not 6. Station number: 0, highest level: 0"));
}

TEST_F(RulesTest, NoLandmarkIsLeftOnceTheGameIsFinished) {
    for (int s = 0; s < kStationCount; ++s) FinishStation(s);
    std::array<int32_t, 4> remainder{};
    // The costs are zero so that a lack of resources cannot be the reason for the refusal.
    EXPECT_FALSE(Progress().isStationAffordable(0, 0, 0, 0, true, remainder));
    EXPECT_TRUE(Logged("!E! userData::isStationAffordable: no station to buy. Station number: 20"));
}

TEST_F(RulesTest, TheReshuffleCardIsUsedUp) {
    userData& p = Progress();
    ASSERT_TRUE(p.decWeaponCharge(RESHUFFLE));   // 2 -> 1
    EXPECT_TRUE(p.isReShuffleCardUsed());
    p.setLevelResult({}, {0, 0, 0, 0, 1, 3000});   // clears the used flag (no card back: it was used)
    EXPECT_FALSE(p.isReShuffleCardUsed());
    EXPECT_EQ(p.getWeaponCharges(RESHUFFLE), 1);

    ASSERT_TRUE(p.decWeaponCharge(RESHUFFLE));   // 1 -> 0
    EXPECT_EQ(p.getWeaponCharges(RESHUFFLE), 0);
    EXPECT_TRUE(p.isReShuffleCardUsed());
    harness->ClearDebug();
    EXPECT_FALSE(p.decWeaponCharge(RESHUFFLE));
    EXPECT_TRUE(Logged("!E! userData::decWeaponCharge: You should check if the user have charged weapon before using "
                       "it!\n WTYPE: 8, Available Charges: 0"));
}

TEST_F(RulesTest, ChargesStopAtTheirMaximum) {
    // Nothing for "no power-up", one charge for each power-up, two for the reshuffle card.
    const int maximum[kWeaponTypeCount] = {0, 1, 1, 1, 1, 1, 1, 1, 2};
    for (int w = 0; w < kWeaponTypeCount; ++w) {
        SCOPED_TRACE(w);
        const WTYPE kind(w);
        // Ends only because addWeaponCharge returns false at the maximum. For kind 0 the first
        // call already fails, and the reshuffle card starts full at 2.
        while (Progress().addWeaponCharge(kind)) {
        }
        EXPECT_EQ(Progress().getWeaponCharges(kind), maximum[w]);
        // The reshuffle card is left out, so its unlock state is not tested here.
        EXPECT_FALSE(Progress().isWeaponUnlocked(kind) && w != RESHUFFLE);   // charges do not unlock
    }
    Progress().unlockWeapon(EARTHQUAKE);
    EXPECT_TRUE(Progress().isWeaponUnlocked(EARTHQUAKE));
}

// A won run's time is whole seconds of the level clock, so a stored time and one read back agree.
TEST(LevelPlayTime, WholeSecondsRoundedUpUnlessPastTheLengthAndAWholeSecondStaysAsItIs) {
    struct Case {
        int32_t elapsedMs, lengthMs, kept;
    };
    // 59600 ms rounds up to 60000 in a 60000 ms level, but down to 59000 in a 50000 ms one,
    // because there the run went past the length. 16 ms becomes a full second, while 0 stays 0.
    const Case cases[] = {{59600, 60000, 60000}, {59600, 50000, 59000}, {61400, 120000, 62000},
                          {185900, 180000, 185000}, {16, 60000, 1000},   {59999, 60000, 60000},
                          {75000, 120000, 75000},   {0, 60000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsedMs << " of " << c.lengthMs);
        EXPECT_EQ(levelPlayTime(c.elapsedMs, c.lengthMs), c.kept);
        // Feeding the result back in must not change it, or a time would drift each time it was
        // stored and read.
        EXPECT_EQ(levelPlayTime(c.kept, c.lengthMs), c.kept);
    }
}

TEST_F(RulesTest, AWonLevelKeepsTheFasterRun) {
    userData& p = Progress();
    p.setLevelResult({10, 1, 1, 1, 1}, {50, 5, 2, 1, 1, 95000});
    struct Case {
        int32_t timeMs;
        bool replaces;
    };
    // Measured against the stored 95000 ms: an equal time does not replace the run, a slower one
    // does not, a faster one does.
    const Case cases[] = {{95000, false}, {120000, false}, {80000, true}};
    int tries = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeMs);
        const levelRecord before = p.getCurrentLevelRecord(0);
        ++tries;
        p.setLevelStarted(true);
        p.setLevelResult({20, 2, 2, 2, 2}, {70, 7, 3, 2, tries, c.timeMs});
        const levelRecord after = p.getCurrentLevelRecord(0);
        // The number of tries is updated even when the slower run is dropped, so a record can hold
        // the latest tries beside the figures of an older, faster run.
        EXPECT_EQ(after.stats.levelTries, tries);
        EXPECT_EQ(after.stats.timeMs, c.replaces ? c.timeMs : before.stats.timeMs);
        EXPECT_EQ(after.earned.points, c.replaces ? 20 : before.earned.points);
        EXPECT_EQ(after.stats.allItems, c.replaces ? 70 : before.stats.allItems);
        EXPECT_FALSE(p.isLevelStarted());
        EXPECT_TRUE(p.isLevelFinished());
    }
    EXPECT_EQ(p.getCurrentLevelTries(), tries);
}

TEST_F(RulesTest, AWonLevelGivesAReshuffleCardBackUpToTwo) {
    userData& p = Progress();
    p.setLevelResult({}, {0, 0, 0, 0, 1, 1000});
    EXPECT_EQ(p.getWeaponCharges(RESHUFFLE), 2);   // already full
    p.decWeaponCharge(RESHUFFLE);
    p.decWeaponCharge(RESHUFFLE);
    p.setLevelResult({}, {0, 0, 0, 0, 1, 1000});   // the card was used in this level: nothing back
    EXPECT_EQ(p.getWeaponCharges(RESHUFFLE), 0);
    // The result before this one cleared the used flag, so this win gives a card back: 0 becomes
    // 1.
    p.setLevelResult({}, {0, 0, 0, 0, 1, 1000});
    EXPECT_EQ(p.getWeaponCharges(RESHUFFLE), 1);
}

TEST_F(RulesTest, StationStatsOutsideTheTablesAreZero) {
    Progress().setLevelResult({}, {4, 3, 2, 1, 1, 9000});
    Progress().setNextLevel(0, 1);
    EXPECT_EQ(Progress().getStationStat(0, 0).timeMs, 9000);
    struct Case {
        int station, level;
        const char* line;
    };
    // Valid stations are 0 to 19 and valid levels 0 to 5, so 20, -1 and 6 are the nearest values
    // outside.
    const Case cases[] = {{20, 0, "!E! userData::getStationStat: wrong incoming station number: 20"},
                          {-1, 0, "!E! userData::getStationStat: wrong incoming station number: -1"},
                          {0, 6, "!E! userData::getStationStat: wrong incoming level number: 6"}};
    for (const Case& c : cases) {
        harness->ClearDebug();
        levelStats s = Progress().getStationStat(static_cast<int8_t>(c.station), static_cast<int8_t>(c.level));
        // Station 0, level 0 holds a real result of 9000 ms, so an answer clamped into range
        // instead of zeroed would show up for station -1.
        EXPECT_EQ(s.timeMs + s.allItems + s.levelTries, 0);
        EXPECT_TRUE(Logged(c.line)) << c.line;
    }
}

TEST_F(RulesTest, ADoneStationHasNoLevelToRecord) {
    FinishStation(0);
    // Level 6 is the closed state and not a playable level: the records of a station end at level
    // 5.
    Progress().setNextLevel(0, 6);   // back on the done station, current level 6
    harness->ClearDebug();
    EXPECT_EQ(Progress().getCurrentLevelTries(), 0);
    EXPECT_TRUE(Logged("!E! userData::getCurrentLevelTries: no level to play in this station, current level: 6"));
    const stationInfo before = Progress().getStoredStation(0);
    Progress().setLevelResult({1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1000});
    EXPECT_TRUE(Logged("!E! userData::setLevelResult: no level to record in this station, current level: 6"));
    EXPECT_EQ(Progress().getCurrentStationRecord().bought, before.bought);   // nothing written past the levels
    EXPECT_TRUE(Progress().isLevelFinished());
}

TEST_F(RulesTest, SpendingAndAdding) {
    Progress().addResources(500, 1, 2, 3, 4);
    Progress().spendPoints(200);
    Progress().spendPoints(400);   // no check: the shop checks first
    // 500 - 200 - 400 = -100: the balance may go below zero.
    EXPECT_EQ(Progress().getPoints(), -100);
    EXPECT_EQ(Progress().getFood() + Progress().getMoney() + Progress().getStone() + Progress().getWood(), 10);
}

TEST_F(RulesTest, OneObjectHoldsTheProgressFromTheStartToTheEnd) {
    userData* const first = userData::GetInstance();
    ASSERT_NE(first, nullptr);
    first->addResources(70, 1, 2, 3, 4);
    // Every later call reaches the same object, with what was written through the first one; starting the
    // progress over keeps the object and clears what it holds.
    EXPECT_EQ(userData::GetInstance(), first);
    EXPECT_EQ(userData::GetInstance()->getPoints(), 70);
    // Clears the values in place, so a pointer taken earlier stays valid and reads the cleared
    // progress.
    userData::GetInstance()->initUserData();
    EXPECT_EQ(userData::GetInstance(), first);
    EXPECT_EQ(first->getPoints(), 0);
    EXPECT_FALSE(Logged("!E! userData::GetInstance: is not instantinated yet!"));
}

}  // namespace
