// The level clock: its pictures, numbers, ticks and overtime, a resumed level without time, and the time-out
// of a level with its message, the resource lock and the tile count.
#include <cmath>

#include "play_fixture.h"

using namespace play_test;
using veltrana::globeTimeGraphics;

namespace {

// The clock's numbers are black while time is left and red once it has run out.
const PG50::TColor kBlack(0, 0, 0, 1);
const PG50::TColor kOvertimeRed(0.65f, 0, 0, 1);

class GlobeTest : public PlayTest {};

// Steps the clock by 16 ms until `remaining` is reached or passed; the volumes of the ticks played meanwhile.
std::vector<float> RunClockTo(globeTimeGraphics& globe, int32_t remaining, std::vector<int32_t>* tickTimes = nullptr) {
    std::vector<float> volumes;
    PG50::TSoundInstance* last = globe.getCountdownInstance().get();
    while (globe.getRemaining() > remaining) {
        globe.update(TGame::kStepMs);
        PG50::TSoundInstance* now = globe.getCountdownInstance().get();
        if (now && now != last) {
            volumes.push_back(now->GetVolume());
            if (tickTimes) tickTimes->push_back(globe.getRemaining());
        }
        last = now;
    }
    return volumes;
}

TEST_F(GlobeTest, ALevelOfTwoMinutesChangesItsPictureEveryTenSeconds) {
    globeTimeGraphics globe;
    globe.setProperties(120000);
    EXPECT_EQ(globe.getThreshold(0), 120000);
    EXPECT_EQ(globe.getThreshold(1), 110000);
    EXPECT_EQ(globe.getThreshold(11), 10000);
    EXPECT_EQ(globe.getThreshold(12), 0);
    struct Point {
        int32_t remaining;
        int picture;
    };
    // 120000 - 16 k: 110000 is reached exactly, 109984 is the first value below it.
    const Point points[] = {{110000, 0}, {109984, 1}, {60000, 5}, {59984, 6}, {10000, 10}, {9984, 11}, {16, 11}};
    for (const Point& p : points) {
        RunClockTo(globe, p.remaining);
        ASSERT_EQ(globe.getRemaining(), p.remaining);
        EXPECT_EQ(globe.getPictureIndex(), p.picture) << p.remaining;
    }
    EXPECT_FALSE(globe.isTimeOver());
    globe.update(TGame::kStepMs);
    EXPECT_TRUE(globe.isTimeOver());
    EXPECT_EQ(globe.getPictureIndex(), 12);
}

TEST_F(GlobeTest, TheLastTenSecondsTickLouderEachSecondAndTheLastOneRings) {
    globeTimeGraphics globe;
    globe.setProperties(120000);
    std::vector<int32_t> at;
    const std::vector<float> volumes = RunClockTo(globe, 0, &at);
    const std::vector<float> expected = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(volumes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(volumes[i], expected[i], 1e-5) << i;
    // The first tick when ten seconds are shown, one a second, the bell in the last second.
    EXPECT_LT(at.front(), 11000);
    EXPECT_GE(at.front(), 10000);
    EXPECT_LT(at.back(), 1000);
    EXPECT_EQ(Plays("audio/sfx/clock_countdown.wav"), 10u);
    EXPECT_EQ(Plays("audio/sfx/clock_countdown_finish.wav"), 1u);
}

TEST_F(GlobeTest, OvertimeCountsUpwardsInRedWithAMinusSign) {
    globeTimeGraphics globe;
    globe.setProperties(2000);
    RunClockTo(globe, 1008);
    EXPECT_EQ(globe.getMinutesText()->GetText(), "00");
    EXPECT_EQ(globe.getSecondsText()->GetText(), "01");
    EXPECT_EQ(globe.getMinutesText()->GetColor(), kBlack);
    RunClockTo(globe, -3200);
    EXPECT_TRUE(globe.isTimeOver());
    EXPECT_EQ(globe.getMinutesText()->GetText(), "-00");
    EXPECT_EQ(globe.getSecondsText()->GetText(), "03");
    EXPECT_EQ(globe.getMinutesText()->GetColor(), kOvertimeRed);
    EXPECT_EQ(globe.getSecondsText()->GetColor(), kOvertimeRed);
    EXPECT_EQ(globe.elapsed(), 5200);
}

// Where the clock's glyphs stand on the screen: the boxes are at 40 (minutes), 74 (colon) and 88 (seconds).
struct ClockSpacing {
    int minutesRight, colonLeft, colonRight, secondsLeft;
};

ClockSpacing SpacingOf(const globeTimeGraphics& globe) {
    auto extent = [](const PG50::TTextGraphic* text, int boxLeft) {
        const PG50::TRect r = text->GetTextBounds();
        return std::pair<int, int>(boxLeft + r.x1, boxLeft + r.x2);
    };
    return {extent(globe.getMinutesText(), 40).second, extent(globe.getColonText(), 74).first,
            extent(globe.getColonText(), 74).second, extent(globe.getSecondsText(), 88).first};
}

TEST_F(GlobeTest, TheColonKeepsItsPlaceAndSpacingInOvertimeToo) {
    globeTimeGraphics globe;
    globe.setProperties(140000);
    RunClockTo(globe, 135500);
    ASSERT_EQ(globe.getMinutesText()->GetText(), "02");
    ASSERT_EQ(globe.getSecondsText()->GetText(), "15");
    const ClockSpacing running = SpacingOf(globe);
    RunClockTo(globe, -6500);
    ASSERT_EQ(globe.getMinutesText()->GetText(), "-00");
    ASSERT_EQ(globe.getSecondsText()->GetText(), "06");
    const ClockSpacing overtime = SpacingOf(globe);
    // The minus grows to the left; the numbers keep their distance to a colon that never moves.
    EXPECT_EQ(overtime.minutesRight, running.minutesRight);
    EXPECT_EQ(overtime.colonLeft, running.colonLeft);
    EXPECT_EQ(overtime.secondsLeft, running.secondsLeft);
    // As much room on either side of the colon (the real faces' gaps are checked with the layouts).
    const int before = running.colonLeft - running.minutesRight, after = running.secondsLeft - running.colonRight;
    EXPECT_LE(std::abs(before - after), 1);
}

TEST_F(GlobeTest, APausedClockStandsStill) {
    globeTimeGraphics globe;
    globe.setProperties(30000);
    globe.setPaused(true);
    for (int i = 0; i < 100; ++i) globe.update(TGame::kStepMs);
    EXPECT_EQ(globe.getRemaining(), 30000);
    EXPECT_EQ(globe.getPictureIndex(), 0);
}

TEST_F(GlobeTest, AResumedTimeIsKeptAndNoTimeLeftStartsRunOut) {
    struct Case {
        int32_t stored;
        int32_t remaining;
        bool runOut;
    };
    for (const Case& c : {Case{45000, 45000, false}, Case{0, -1, true}, Case{-500, -500, true}}) {
        globeTimeGraphics globe;
        globe.setRemainingTime(c.stored);
        globe.setProperties(60000);
        EXPECT_EQ(globe.getRemaining(), c.remaining) << c.stored;
        EXPECT_EQ(globe.isTimeOver(), c.runOut) << c.stored;
        EXPECT_EQ(globe.getPictureIndex(), c.runOut ? 12 : 0) << c.stored;
        EXPECT_EQ(globe.getMinutesText()->GetColor(),
                  c.runOut ? kOvertimeRed : kBlack)
            << c.stored;
    }
}

TEST_F(GlobeTest, AResumedLevelWithNoTimeLeftOpensLocked) {
    Progress().setLevelStarted(true);
    Progress().setLevelRemainingTime(0);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(game->levelRun().resuming);
    EXPECT_EQ(LoggedLines("Game::startup: resuming level"), 1u);
    EXPECT_TRUE(game->levelRun().timeOver);
    EXPECT_EQ(game->globeGraphics().getPictureIndex(), 12);
    EXPECT_EQ(game->globeGraphics().getMinutesText()->GetColor(), kOvertimeRed);
    EXPECT_EQ(LoggedLines("Game::lockResources: time ran out"), 1u);
    EXPECT_TRUE(Find("timeLock")->IsVisible());
    for (const veltrana::pointLabel& label : game->pointLabelList())
        EXPECT_EQ(label.text->GetColor(), PG50::TColor(0, 0, 0, 0.8f));
    // The lock came with the window: no time-out message follows.
    ASSERT_TRUE(Settle());
    harness->Step(1000);
    EXPECT_EQ(Windows().FindModal("okDialog"), nullptr);
    EXPECT_EQ(LoggedLines("Game::lockResources: time ran out"), 1u);
}

TEST_F(GlobeTest, TheTimeOutShowsItsMessageLocksTheResourcesAndRunsScoreNothing) {
    Write("levels/1-new", LevelText(SmallTable(), 3));
    ASSERT_TRUE(OpenAndSettle());
    EXPECT_FALSE(Find("timeLock")->IsVisible());
    harness->Step(3200);
    ASSERT_EQ(TopName(), "okDialog");
    EXPECT_EQ(TextOf(Find("title")), "Time's up!");
    EXPECT_TRUE(game->levelRun().timeOver);
    EXPECT_TRUE(Find("timeLock")->IsVisible());
    EXPECT_EQ(LoggedLines("Game::lockResources: time ran out"), 1u);
    CloseTop();
    harness->Step(500);
    EXPECT_EQ(Windows().GetModalCount(), 1u);
    EXPECT_EQ(LoggedLines("Game::lockResources: time ran out"), 1u);

    // A run still wears its tiles down but earns nothing.
    SetItems({"11221121", "11221122", "33443344", "33443344", "11221122", "11221122"});
    const int32_t tiles = game->levelRun().remainingTiles;
    const veltrana::resourceSet before = game->levelRun().earnings;
    ClickCell(7, 1);
    ClickCell(8, 1);
    ASSERT_TRUE(RunUntilIdle());
    // The run's three double tiles, and any that the runs of the refill hit.
    EXPECT_LE(game->levelRun().remainingTiles, tiles - 3);
    EXPECT_EQ(game->levelRun().earnings.points, before.points);
    EXPECT_EQ(game->levelRun().stats.allItems, 0);
    EXPECT_EQ(game->globeGraphics().getMinutesText()->GetText(), "-00");
}

TEST_F(GlobeTest, TheTileCountFollowsTheBoardButNeverGrows) {
    ASSERT_TRUE(OpenAndSettle());
    // The small table: 8 double tiles.
    EXPECT_EQ(game->levelRun().remainingTiles, 8);
    board[1][1].tile.type = veltrana::TT_SIMPLE;   // worn down without a hit, as a power-up does
    game->recountTiles();
    EXPECT_EQ(game->levelRun().remainingTiles, 7);
    game->setRemainingTilesForTest(5);
    game->recountTiles();
    EXPECT_EQ(game->levelRun().remainingTiles, 5);
    EXPECT_EQ(LoggedLines("!E! Game::OnTaskAnimate: remTiles > remaining Tiles: 7, 5"), 1u);
}

}  // namespace
