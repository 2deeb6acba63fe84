// The quick challenge's rules: the station table, the task tables, times and prizes, the waiting and running
// clocks, counting runs, the result and the prize paid out two by two.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "challenge_fixture.h"

using namespace veltrana;
using challenge_test::ChallengeTest;
using challenge_test::Goal;
using challenge_test::progressServices;

namespace {

// The design's tables, by challenge level 1..4.
struct levelTable {
    int maxType;                 // types drawn: 1..3 at levels 1 and 2, 1..5 from level 3
    int minMatch, maxMatch;      // allowed match types
    // The lowest and highest count for each match type, found at index match type - 1; {0, 0}
    // stands where the level does not allow that type.
    int runs[3][2];              // runs asked for, by match type
    // Paid for each run asked for, with the same index: 2 runs at 60 make a prize of 120.
    int prizePerRun[3];
    // An avoid task's time is this fixed value; it does not grow with the runs.
    uint32_t avoidMs;
    // Also added for the item to avoid in a match-and-avoid task.
    int avoidPrize;
    int reshufflePrize;
};
// One row for each challenge level, so level 1 is kTables[0]. The checks below work out the
// expected time and prize from these numbers on their own, so a change to the game's tables has to
// be made here too.
constexpr levelTable kTables[4] = {
    {3, 1, 1, {{1, 2}, {0, 0}, {0, 0}}, {60, 0, 0}, 20000, 50, 400},
    {3, 1, 2, {{1, 3}, {1, 1}, {0, 0}}, {100, 200, 0}, 15000, 100, 500},
    {5, 1, 2, {{2, 3}, {1, 2}, {0, 0}}, {140, 260, 0}, 10000, 150, 600},
    {5, 1, 3, {{2, 4}, {1, 2}, {1, 1}}, {180, 300, 1000}, 10000, 150, 700},
};

// The rows take both ends of each range: stations 2 to 5 give level 1, 6 to 9 level 2, 10 to 15
// level 3 and 16 to 19 level 4. Level 0 means no challenge, and a finished game lifts stations 0
// and 1 to level 1.
TEST_F(ChallengeTest, ChallengeLevelsFollowTheStations) {
    struct row {
        int station;
        bool finished;
        int level;
    };
    const row rows[] = {{0, false, 0}, {1, false, 0}, {0, true, 1},  {1, true, 1},  {2, false, 1}, {5, false, 1},
                        {6, false, 2}, {9, false, 2}, {10, false, 3}, {15, false, 3}, {16, false, 4}, {19, false, 4}};
    for (const row& r : rows)
        EXPECT_EQ(quickTask::challengeLevel(r.station, r.finished), r.level) << "station " << r.station;
}

TEST_F(ChallengeTest, StationsZeroAndOneGetNoTaskUntilTheGameIsFinished) {
    quickTask task;
    task.setServices(&services);
    task.setupAndCreateTask(1, 7, styles);
    EXPECT_TRUE(task.isDisabled());
    EXPECT_EQ(Logged("!E! TQuickTask::setupAndCreateTask: wrong station number: 1"), 1u);
    // The same object can be set up again after it was refused; the refusal does not stick.
    task.setupAndCreateTask(2, 7, styles);
    EXPECT_TRUE(task.isWaiting());
    EXPECT_NE(task.info().type.get(), QT_NONE);
}

// Every drawn task, at every level, keeps to the tables: its type, goals, time and prize.
TEST_F(ChallengeTest, CreatedTasksKeepToTheTables) {
    // Tasks are drawn at random, so each level is tried 150 times, enough for every allowed type
    // to turn up for the size check at the end.
    for (int level = 1; level <= 4; ++level) {
        const levelTable& t = kTables[level - 1];
        std::set<int> types;
        for (int i = 0; i < 150; ++i) {
            quickTask task;
            task.setServices(&services);
            // createTask() called directly is preceded by init() here; the tests that go through
            // setupAndCreateTask() leave that out.
            task.init();
            task.createTask(level, 7, styles);
            const taskInfo& info = task.info();
            const int type = info.type.raw();
            types.insert(type);
            ASSERT_GE(type, QT_MATCH);
            ASSERT_LE(type, t.maxType);
            const taskGoal& g1 = info.goal1;
            const taskGoal& g2 = info.goal2;
            uint32_t time = 0;
            resourceSet prize;
            // Uses the table of the challenge level even for two-goal tasks, whose counts come
            // from the lower tables: at level 4, two runs of three in such a task pay 2 * 180 =
            // 360.
            auto runPrize = [&](const taskGoal& g) { return g.count * t.prizePerRun[g.matchType.raw() - 1]; };
            // Basic items pay into their own resource and all others into points, so two goals
            // without a resource add up in points.
            auto add = [&](int item, int amount) {
                if (isBasicItem(item))
                    *resourceOfItem(prize, item) += amount;
                else
                    prize.points += amount;
            };
            // The goal's level: two-goal tasks ask as levels 1 and 2 do.
            const levelTable& e = type == QT_TWO_MATCHES ? kTables[0] : type == QT_MATCH_AVOID ? kTables[1] : t;
            // The two asserts on the match type leave the lambda early, so the lookups in runs
            // below them stay within the three entries.
            auto checkGoal = [&](const taskGoal& g) {
                EXPECT_GE(g.item.raw(), 1);
                EXPECT_LE(g.item.raw(), 7);
                ASSERT_GE(g.matchType.raw(), e.minMatch);
                ASSERT_LE(g.matchType.raw(), e.maxMatch);
                EXPECT_GE(g.count, e.runs[g.matchType.raw() - 1][0]);
                EXPECT_LE(g.count, e.runs[g.matchType.raw() - 1][1]);
            };
            switch (type) {
                case QT_MATCH:
                    checkGoal(g1);
                    EXPECT_EQ(g2.item.get(), IT_NONE);
                    // Five seconds for each run, times the match type, plus ten: 2 runs of three
                    // give 2 * 5000 * 1 + 10000 = 20000 ms, and one run of type 3 gives 25000.
                    time = g1.count * 5000u * g1.matchType.raw() + 10000;
                    add(g1.item.raw(), runPrize(g1));
                    break;
                case QT_AVOID:
                    EXPECT_EQ(g1.matchType.get(), MT_NONE);
                    // For an avoid task the count is the number of runs of other items still to
                    // make, so no match type is set.
                    EXPECT_EQ(g1.count, 3);
                    time = t.avoidMs;
                    add(g1.item.raw(), t.avoidPrize);
                    break;
                case QT_RESHUFFLE:
                    time = 10000;
                    prize.points = t.reshufflePrize;
                    break;
                case QT_TWO_MATCHES:
                case QT_MATCH_AVOID:
                    checkGoal(g1);
                    // The same item in both goals would make one run count twice, or ask to match
                    // and to avoid it at once.
                    EXPECT_NE(g2.item.raw(), g1.item.raw());
                    EXPECT_GE(g2.item.raw(), 1);
                    EXPECT_LE(g2.item.raw(), 7);
                    // The second goal adds its own runs and five more seconds. Its count is 0 in a
                    // match-and-avoid task, so 3 runs of three there give 15000 + 10000 + 0 + 5000
                    // = 30000 ms.
                    time = g1.count * 5000u * g1.matchType.raw() + 10000 + g2.count * 5000u * g2.matchType.raw() + 5000;
                    add(g1.item.raw(), runPrize(g1));
                    if (type == QT_TWO_MATCHES) {
                        checkGoal(g2);
                        // With one or two runs allowed for each goal, this leaves one goal with 1
                        // run and the other with 2.
                        EXPECT_NE(g2.count, g1.count);
                        add(g2.item.raw(), runPrize(g2));
                    } else {
                        EXPECT_EQ(g2.count, 0);
                        add(g2.item.raw(), t.avoidPrize);
                    }
                    break;
            }
            EXPECT_EQ(info.taskTime, time) << "level " << level << " type " << type;
            EXPECT_EQ(info.prize.points, prize.points) << "level " << level << " type " << type;
            EXPECT_EQ(info.prize.food, prize.food);
            EXPECT_EQ(info.prize.money, prize.money);
            EXPECT_EQ(info.prize.stone, prize.stone);
            EXPECT_EQ(info.prize.wood, prize.wood);
        }
        // The types are numbered from 1 without gaps, so as many different ones as the highest
        // number means that each was drawn.
        EXPECT_EQ(static_cast<int>(types.size()), t.maxType) << "level " << level;
    }
}

// Draws until a match task with two runs comes up and checks it against plain numbers instead of
// the table: 2 * 5000 + 10000 = 20000 ms and 2 * 60 = 120.
TEST_F(ChallengeTest, ALevelOneMatchOfTwoRunsAllowsTwentySecondsAndPays120) {
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
        quickTask task;
        task.setServices(&services);
        task.init();
        task.createTask(1, 4, Styles(4));
        const taskInfo& info = task.info();
        if (info.type.get() != QT_MATCH || info.goal1.count != 2) continue;
        seen = true;
        EXPECT_EQ(info.goal1.matchType.get(), MT_MATCH3);
        EXPECT_EQ(info.taskTime, 20000u);
        // For a constant prize resourceOfItem() gives the amount itself; for one that can be
        // changed it gives a pointer, which the other tests dereference.
        EXPECT_EQ(resourceOfItem(info.prize, info.goal1.item.raw()), 120);
    }
    // Without this the test would pass when no such task was drawn and nothing had been checked.
    EXPECT_TRUE(seen);
}

TEST_F(ChallengeTest, AReshuffleTaskWithoutACardBecomesAMatchTask) {
    // The task asks its services for the charges, and these read the same player's progress, so
    // using up the cards here is what the task sees.
    userData& progress = *userData::GetInstance();
    while (progress.getWeaponCharges(WTYPE(RESHUFFLE)) > 0) progress.decWeaponCharge(WTYPE(RESHUFFLE));
    for (int i = 0; i < 100; ++i) {
        quickTask task;
        task.setServices(&services);
        task.init();
        task.createTask(1, 7, styles);
        EXPECT_NE(task.info().type.get(), QT_RESHUFFLE);
    }
}

// With two item types the second goal still finds its own item; with one there is no two-goal task.
TEST_F(ChallengeTest, SecondGoalsTakeAnotherItemAndOneItemGivesOneGoal) {
    std::set<int> types;
    for (int i = 0; i < 150; ++i) {
        quickTask task;
        task.setServices(&services);
        task.init();
        // Level 4 allows all five task types, so both kinds of two-goal task can be drawn.
        task.createTask(4, 2, Styles(2));
        const taskInfo& info = task.info();
        types.insert(info.type.raw());
        if (info.type.get() == QT_TWO_MATCHES || info.type.get() == QT_MATCH_AVOID) {
            EXPECT_NE(info.goal1.item.raw(), info.goal2.item.raw());
            EXPECT_LE(info.goal2.item.raw(), 2);
        }
    }
    // The checks in the loop apply only to two-goal tasks, so both kinds must have come up for
    // them to mean anything.
    EXPECT_TRUE(types.count(QT_TWO_MATCHES) && types.count(QT_MATCH_AVOID));
    for (int i = 0; i < 100; ++i) {
        quickTask task;
        task.setServices(&services);
        task.init();
        // With one item there is none left to differ from the first goal's, so the two-goal types
        // must be replaced and the second goal stay empty.
        task.createTask(4, 1, Styles(1));
        EXPECT_NE(task.info().type.get(), QT_TWO_MATCHES);
        EXPECT_NE(task.info().type.get(), QT_MATCH_AVOID);
        EXPECT_EQ(task.info().goal2.item.get(), IT_NONE);
    }
}

TEST_F(ChallengeTest, AWrongLevelIsReportedAndTakenAsTheHighest) {
    quickTask task;
    task.setServices(&services);
    task.init();
    task.createTask(9, 7, styles);
    EXPECT_EQ(Logged("!E! QuickTask::createTask: wrong incoming level number: 9"), 1u);
    // The level is reported but not refused: a task is still made.
    EXPECT_NE(task.info().type.get(), QT_NONE);
}

// The latest start is the level's time less the task's time and ten seconds. A level of 200000 ms
// gives 200000 - 20000 - 10000 = 170000, below the given maximum of 180000; one of 80000 gives
// 50000, before the earliest start of 60000, so the challenge is disabled.
TEST_F(ChallengeTest, TheChallengeStartsEarlyEnoughToEndTenSecondsBeforeTheLevel) {
    struct row {
        uint32_t levelMs;
        bool starts;
    };
    for (const row r : {row{200000, true}, row{80000, false}}) {
        for (int i = 0; i < 50; ++i) {
            quickTask task;
            task.setServices(&services);
            task.resumeTask(Task(QT_MATCH, Goal(1, 1, 2), taskGoal(), resourceSet(), 20000, TS_WAITING), styles);
            task.setActivationTime(60000, 180000, r.levelMs);
            EXPECT_EQ(!task.isDisabled(), r.starts) << r.levelMs;
            // A disabled challenge has no start to check.
            if (!r.starts) continue;
            EXPECT_GE(task.info().activationTime, 60000u);
            EXPECT_LE(task.info().activationTime, 170000u);
        }
    }
    // The level time in the message is what remains after the 30000 ms are taken off, so it reads
    // 50000 and not 80000. One line comes from each of the 50 tries.
    EXPECT_EQ(Logged("quickTask::setActivationTime: not enough time to activate quickTask. min: 60000, max: 180000, "
                     "task time: 20000, level time: 50000"),
              50u);
}

TEST_F(ChallengeTest, AFivePrizeIsPaidTwoTwoOne) {
    resourceSet prize;
    prize.food = 5;
    quickTask task;
    task.setServices(&services);
    // Resumed as already won, with no runs left, so that the payment can be tested without
    // playing.
    task.resumeTask(Task(QT_MATCH, Goal(1, 1, 0), taskGoal(), prize, 7000, TS_SUCCESSFUL), styles);
    const int expected[] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        // The prize itself is the remainder, going 5, 3, 1, 0, so it must still count as unpaid
        // before the third call, when one is left.
        EXPECT_FALSE(task.prizeIsPaid()) << "before call " << i + 1;
        const resourceSet paid = task.getSomePoints();
        EXPECT_EQ(paid.food, expected[i]);
        EXPECT_EQ(paid.points + paid.money + paid.stone + paid.wood, 0);
    }
    EXPECT_TRUE(task.prizeIsPaid());
    EXPECT_EQ(task.info().prize.food, 0);
}

TEST_F(ChallengeTest, ARunCountsOnlyForAGoalOfItsLength) {
    struct row {
        int matchType;
        int length;
        bool counts;
    };
    // Types 3 and 4 want exactly their length, while the last type takes five or more: a run of
    // six counts for it but not for a goal of four.
    const row rows[] = {{MT_MATCH3, 3, true},  {MT_MATCH3, 4, false},  {MT_MATCH4, 4, true}, {MT_MATCH4, 6, false},
                        {MT_MATCH5P, 5, true}, {MT_MATCH5P, 6, true}, {MT_MATCH5P, 4, false}};
    for (const row& r : rows) {
        quickTask task;
        task.setServices(&services);
        // Two runs are asked for so that one counted run leaves the task open and the count can be
        // read as 1.
        task.resumeTask(Task(QT_MATCH, Goal(IT_STONE, r.matchType, 2)), styles);
        task.addPoint(ITYPE(IT_STONE), r.length);
        task.addPoint(ITYPE(IT_WOOD), r.length);   // another item never counts
        EXPECT_EQ(task.info().goal1.count, r.counts ? 1 : 2) << "match type " << r.matchType << ", run " << r.length;
    }
}

// The queries a player (the headless bot) asks before a move say what addPoint then does: a run that
// "would fail" fails the challenge, one that "would count" takes a goal's count down or wins, any other
// changes nothing. Every type and state, the last run of a goal, every item and run length.
TEST_F(ChallengeTest, WouldCountAndWouldFailForeseeWhatARunDoes) {
    const quickTaskRecord tasks[] = {
        Task(QT_MATCH, Goal(IT_STONE, MT_MATCH3, 2)),
        Task(QT_MATCH, Goal(IT_STONE, MT_MATCH4, 1)),
        Task(QT_MATCH, Goal(IT_FOOD, MT_MATCH5P, 0)),
        Task(QT_TWO_MATCHES, Goal(IT_FOOD, MT_MATCH3, 1), Goal(IT_MONEY, MT_MATCH4, 2)),
        Task(QT_TWO_MATCHES, Goal(IT_FOOD, MT_MATCH3, 0), Goal(IT_MONEY, MT_MATCH3, 1)),
        Task(QT_AVOID, Goal(IT_WOOD, MT_NONE, 3)),
        Task(QT_AVOID, Goal(IT_WOOD, MT_NONE, 0)),
        Task(QT_MATCH_AVOID, Goal(IT_FOOD, MT_MATCH3, 2), Goal(IT_STONE, MT_MATCH3, 0)),
        Task(QT_MATCH_AVOID, Goal(IT_FOOD, MT_MATCH3, 1), Goal(IT_STONE, MT_MATCH3, 0)),
        Task(QT_RESHUFFLE, taskGoal()),
        Task(QT_MATCH, Goal(IT_STONE, MT_MATCH3, 2), taskGoal(), resourceSet(), 20000, TS_WAITING, 5000),
        Task(QT_MATCH, Goal(IT_STONE, MT_MATCH3, 2), taskGoal(), resourceSet(), 20000, TS_SUCCESSFUL),
        Task(QT_AVOID, Goal(IT_WOOD, MT_NONE, 3), taskGoal(), resourceSet(), 20000, TS_FAILED),
        Task(QT_MATCH, Goal(IT_STONE, MT_MATCH3, 2), taskGoal(), resourceSet(), 20000, TS_DISABLED),
    };
    int counted = 0, failed = 0;
    for (size_t t = 0; t < std::size(tasks); ++t) {
        for (int item = IT_FOOD; item <= IT_EXTRA; ++item) {
            for (int length = 3; length <= 6; ++length) {
                // A new task for each case, because addPoint() changes the counts and may end the
                // challenge.
                quickTask task;
                task.setServices(&services);
                task.resumeTask(tasks[t], styles);
                const bool wouldCount = task.wouldCount(ITYPE(item), length);
                const bool wouldFail = task.wouldFail(ITYPE(item), length);
                const taskStates before = task.state();
                // The sum is enough, since a run that counts lowers one goal: for the first record
                // a run of three stones takes it from 2 to 1.
                const int goalsBefore = task.info().goal1.count + task.info().goal2.count;
                task.addPoint(ITYPE(item), length);
                const int goalsAfter = task.info().goal1.count + task.info().goal2.count;
                // Only the change to failed is meant, so the record that starts as failed gives no
                // for every run.
                const bool failedNow = before.get() != TS_FAILED && task.state().get() == TS_FAILED;
                // A win is accepted without a lower sum as well, which covers goals stored with no
                // runs left. A run that fails the task is not counted, whatever it did to the
                // goals.
                const bool countedNow = !failedNow && (goalsAfter < goalsBefore || (before.get() != TS_SUCCESSFUL &&
                                                                                    task.isSuccessful()));
                const std::string where = "task " + std::to_string(t) + ", item " + std::to_string(item) + ", run " +
                                          std::to_string(length);
                EXPECT_EQ(wouldFail, failedNow) << where;
                EXPECT_EQ(wouldCount, countedNow) << where;
                EXPECT_FALSE(wouldCount && wouldFail) << where;
                // When both answers are no, the run must leave no trace: same state, same counts.
                if (!wouldCount && !wouldFail) {
                    EXPECT_EQ(task.state().get(), before.get()) << where;
                    EXPECT_EQ(goalsAfter, goalsBefore) << where;
                }
                // A bool adds 0 or 1, so these are the numbers of yes answers over the whole
                // table.
                counted += wouldCount;
                failed += wouldFail;
            }
        }
    }
    // The table reaches both answers, so neither query can pass by always saying no.
    EXPECT_GT(counted, 0);
    EXPECT_GT(failed, 0);
}

TEST_F(ChallengeTest, APausedChallengeKeepsItsClocks) {
    for (const int state : {TS_WAITING, TS_ACTIVE}) {
        quickTask task;
        task.setServices(&services);
        task.resumeTask(Task(QT_MATCH, Goal(1, 1, 2), taskGoal(), resourceSet(), 20000, state, 3000), styles);
        // The 100 steps make 10000 ms, well past the 3000 ms of waiting and half of the task's
        // time, so a clock that ran during the pause would show.
        for (int i = 0; i < 100; ++i) task.stepTimers(100, true);
        EXPECT_EQ(task.state().raw(), state);
        EXPECT_EQ(task.info().activationTime, 3000u);
        EXPECT_EQ(task.info().taskTime, 20000u);
    }
}

// Food needs one run and money two, so the number of calls depends on the order; in both orders
// the task must stay active until the very last run.
TEST_F(ChallengeTest, ATwoGoalTaskIsWonWhenBothAreDoneWhicheverIsLast) {
    for (const bool firstGoalFirst : {true, false}) {
        quickTask task;
        task.setServices(&services);
        task.resumeTask(Task(QT_TWO_MATCHES, Goal(IT_FOOD, 1, 1), Goal(IT_MONEY, 1, 2)), styles);
        const ITYPE first = firstGoalFirst ? ITYPE(IT_FOOD) : ITYPE(IT_MONEY);
        const ITYPE second = firstGoalFirst ? ITYPE(IT_MONEY) : ITYPE(IT_FOOD);
        task.addPoint(first, 3);
        // Starting with money takes a second run to finish that goal before food is played.
        if (!firstGoalFirst) task.addPoint(first, 3);
        EXPECT_TRUE(task.isActive());
        task.addPoint(second, 3);
        if (firstGoalFirst) {
            EXPECT_TRUE(task.isActive());
            task.addPoint(second, 3);
        }
        EXPECT_TRUE(task.isSuccessful()) << (firstGoalFirst ? "first goal done first" : "second goal done first");
        // Winning sets the task's clock to the time the result is shown, so what was left of the
        // playing time is gone.
        EXPECT_EQ(task.info().taskTime, quickTask::kResultMs);
    }
}

TEST_F(ChallengeTest, AvoidTasksEndByTheirRuns) {
    struct row {
        const char* what;
        int otherRuns;
        bool forbidden;
        int result;
    };
    // The third row makes its three other runs first and still fails on the forbidden one, so
    // enough runs alone do not win yet: the win comes when the time is up.
    const row rows[] = {{"three other runs", 3, false, TS_SUCCESSFUL},
                        {"two other runs", 2, false, TS_FAILED},
                        {"a run of the item", 3, true, TS_FAILED}};
    for (const row& r : rows) {
        quickTask task;
        task.setServices(&services);
        task.resumeTask(Task(QT_AVOID, Goal(IT_WOOD, 0, 3), taskGoal(), resourceSet(), 1000), styles);
        for (int i = 0; i < r.otherRuns; ++i) task.addPoint(ITYPE(IT_FOOD), 3);
        if (r.forbidden) task.addPoint(ITYPE(IT_WOOD), 3);
        // Ten steps of 200 ms are twice the task's 1000 ms, so a task not ended by a run is ended
        // by its clock: with two other runs it fails, as one is still owed.
        for (int i = 0; i < 10 && task.isActive(); ++i) task.stepTimers(200, false);
        EXPECT_EQ(task.state().raw(), r.result) << r.what;
    }
    // A match-and-avoid task fails on a run of its second item.
    quickTask task;
    task.setServices(&services);
    task.resumeTask(Task(QT_MATCH_AVOID, Goal(IT_FOOD, 1, 2), Goal(IT_STONE, 1, 0)), styles);
    task.addPoint(ITYPE(IT_STONE), 3);
    EXPECT_EQ(task.state().raw(), TS_FAILED);
}

TEST_F(ChallengeTest, TheReshuffleCardWinsItsTaskOnce) {
    resourceSet prize;
    prize.points = 400;
    quickTask task;
    task.setServices(&services);
    task.resumeTask(Task(QT_RESHUFFLE, taskGoal(), taskGoal(), prize, 10000), styles);
    // Neither a run nor another weapon may win or fail a reshuffle task.
    task.addPoint(ITYPE(IT_FOOD), 3);
    task.weaponUsed(WTYPE(EARTHQUAKE));
    EXPECT_TRUE(task.isActive());
    task.weaponUsed(WTYPE(RESHUFFLE));
    EXPECT_TRUE(task.isSuccessful());
    task.weaponUsed(WTYPE(RESHUFFLE));
    // Played() counts stopped voices too, so a second card that started the sounds again would
    // show here.
    EXPECT_EQ(Played(qt_labels::kSuccessSound), 1u);
    EXPECT_EQ(Played(qt_labels::kCounterSound), 1u);
}

// From waiting to the result and back to disabled: the announcement sound in the last five seconds, the
// timer red from five seconds on, the result shown seven seconds, a won one until its prize is paid.
TEST_F(ChallengeTest, TheClocksTakeTheChallengeThroughItsStates) {
    resourceSet prize;
    prize.money = 3;
    quickTask task;
    task.setServices(&services);
    task.resumeTask(Task(QT_MATCH, Goal(IT_MONEY, 1, 1), taskGoal(), prize, 12000, TS_WAITING, 6000), styles);
    // This leaves 5500 ms to wait, still outside the last five seconds, so the announcement must
    // not have sounded.
    task.stepTimers(500, false);
    EXPECT_EQ(Played(quickTask::kComingSound), 0u);
    // The limit of 20 steps, 10000 ms in all, keeps the test from hanging if the challenge does
    // not start.
    for (int i = 0; i < 20 && task.isWaiting(); ++i) task.stepTimers(500, false);
    EXPECT_TRUE(task.isActive());
    EXPECT_EQ(Played(quickTask::kComingSound), 1u);
    EXPECT_FALSE(task.info().timerRed);
    while (task.info().taskTime > 5000) task.stepTimers(500, false);
    // The loop above stops at 5000 ms exactly, so the limit itself already counts as red.
    EXPECT_TRUE(task.info().timerRed);
    EXPECT_EQ(task.labels().text(qt_labels::TX_TIMER)->GetColor(), PG50::TColor(1, 0, 0, 1));
    EXPECT_EQ(Logged("quickTask::stepTimers: QT state set to active"), 1u);

    task.addPoint(ITYPE(IT_MONEY), 3);
    ASSERT_TRUE(task.isSuccessful());
    // 15000 ms is more than twice the seven seconds the result is shown, so only the unpaid prize
    // can be keeping the challenge open.
    for (int i = 0; i < 30; ++i) task.stepTimers(500, false);
    EXPECT_TRUE(task.isSuccessful()) << "waits for its prize";
    // The prize of 3 is paid as 2 and then 1; with the result's time long over, the next step
    // disables the challenge.
    task.getSomePoints();
    task.getSomePoints();
    ASSERT_TRUE(task.prizeIsPaid());
    task.stepTimers(500, false);
    EXPECT_TRUE(task.isDisabled());
    EXPECT_EQ(Sounding(qt_labels::kCounterSound), 0u);
}

// The prize goes to the play window through its services: two of each count a step, or the rest at once,
// and not a point while the challenge is not won.
TEST_F(ChallengeTest, TheWonPrizeIsPaidIntoThePlayWindowsEarnings) {
    // In order: points, food, money, stone, wood. The odd, the missing and the small amounts are
    // there to catch a step that pays more than is left.
    const resourceSet prize{5, 3, 0, 1, 2};
    for (const int state : {TS_ACTIVE, TS_FAILED, TS_SUCCESSFUL}) {
        for (const int stepsBeforeWhole : {0, 1, 3}) {
            // Fresh services start the earnings at zero for each case, and they are declared
            // before the task because it is given their address.
            progressServices paidTo;
            quickTask task;
            task.setServices(&paidTo);
            task.resumeTask(Task(QT_MATCH, Goal(IT_WOOD, 1, 0), taskGoal(), prize, 7000, state), styles);
            for (int i = 0; i < stepsBeforeWhole; ++i) task.payPrizeStep();
            // A copy, because the whole payment adds to the same earnings.
            const resourceSet stepped = paidTo.earned;
            task.payWholePrize();
            const bool won = state == TS_SUCCESSFUL;
            // One step already pays both wood, so further steps add none; points go 0, 2, 5 after
            // 0, 1 and 3 steps.
            const int32_t firstSteps = std::min(stepsBeforeWhole, 1) * 2;
            EXPECT_EQ(stepped.points, won ? std::min(5, 2 * stepsBeforeWhole) : 0) << state << " " << stepsBeforeWhole;
            EXPECT_EQ(stepped.money, 0);
            EXPECT_EQ(stepped.wood, won ? std::min(2, firstSteps) : 0);
            // However many steps came before, the total must be the whole prize once, so
            // payWholePrize() pays only the rest.
            EXPECT_EQ(paidTo.earned.points, won ? 5 : 0) << state << " " << stepsBeforeWhole;
            EXPECT_EQ(paidTo.earned.food, won ? 3 : 0);
            EXPECT_EQ(paidTo.earned.stone, won ? 1 : 0);
            EXPECT_EQ(paidTo.earned.wood, won ? 2 : 0);
            // A challenge that is not won keeps its prize and does not report it as paid.
            EXPECT_EQ(task.prizeIsPaid(), won);
        }
    }
}

TEST_F(ChallengeTest, TheWholePrizeAndDisablingStopTheCountingSound) {
    resourceSet prize;
    prize.points = 700;
    prize.wood = 9;
    for (const bool whole : {true, false}) {
        quickTask task;
        task.setServices(&services);
        task.resumeTask(Task(QT_MATCH, Goal(IT_WOOD, 1, 0), taskGoal(), prize, 7000, TS_SUCCESSFUL), styles);
        // Resuming a won challenge starts the counting sound, and it must be sounding here or the
        // check for silence at the end would prove nothing.
        ASSERT_GE(Sounding(qt_labels::kCounterSound), 1u);
        if (whole) {
            // takeWholePrize() hands the prize to the caller, while payWholePrize() puts it into
            // the services' earnings.
            const resourceSet paid = task.takeWholePrize();
            EXPECT_EQ(paid.points, 700);
            EXPECT_EQ(paid.wood, 9);
            EXPECT_TRUE(task.prizeIsPaid());
        } else {
            task.setState(TS_DISABLED);
        }
        EXPECT_EQ(Sounding(qt_labels::kCounterSound), 0u) << (whole ? "whole prize" : "disabled");
    }
}

// Stores a challenge, resumes it in another object and stores it again; the two records must
// agree, or a resumed game would go on with a different challenge.
TEST_F(ChallengeTest, TheStoredRecordIsTheChallenge) {
    quickTask task;
    task.setServices(&services);
    task.init();
    task.createTask(3, 7, styles);
    // The level is long enough for any level 3 task to start in this window, so the stored state
    // is waiting and not disabled.
    task.setActivationTime(60000, 180000, 300000);
    const quickTaskRecord record = task.getCoreRecord();
    quickTask resumed;
    resumed.setServices(&services);
    resumed.resumeTask(record, styles);
    const quickTaskRecord again = resumed.getCoreRecord();
    EXPECT_EQ(again.state.raw(), TS_WAITING);
    EXPECT_EQ(again.info.type.raw(), record.info.type.raw());
    EXPECT_EQ(again.info.goal1.item.raw(), record.info.goal1.item.raw());
    EXPECT_EQ(again.info.goal2.count, record.info.goal2.count);
    EXPECT_EQ(again.info.activationTime, record.info.activationTime);
    EXPECT_EQ(again.info.taskTime, record.info.taskTime);
    EXPECT_EQ(again.info.prize.points, record.info.prize.points);
}

}  // namespace
