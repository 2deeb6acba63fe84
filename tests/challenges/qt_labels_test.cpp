// The quick challenge's bubble: its texts and counts in each state, where the item pictures stand, the
// success line with the points picture, and when it is shown.
#include <gtest/gtest.h>


#include "challenge_fixture.h"

using namespace veltrana;
using challenge_test::ChallengeTest;
using challenge_test::Goal;

namespace {

// Gives "(none)" for a text that does not exist, so a comparison fails with a readable value
// instead of reading through a null pointer.
std::string Text(const quickTask& task, qt_labels::Text which) {
    const PG50::TTextGraphic* text = task.labels().text(which);
    return text ? text->GetText().std_str() : "(none)";
}

// An empty picture reference gives (-1, -1), so a check that expects a picture beside its line
// fails on the position and does not touch a null sprite.
PG50::TVec2 ItemAt(const quickTask& task, int index) {
    const PG50::TSpriteRef& sprite = task.labels().itemPicture(index);
    return sprite ? sprite->GetDrawSpec().GetPosition() : PG50::TVec2(-1, -1);
}

using shown = std::array<bool, qt_labels::kTextCount>;

// The item picture stands after the last word of its line, level with the line.
void ExpectAfter(const quickTask& task, int item, qt_labels::Text line) {
    const qt_labels& labels = task.labels();
    const PG50::TTextGraphic* text = labels.text(line);
    // An ASSERT in a helper leaves only the helper: the calling test goes on, but the null text is
    // not read below.
    ASSERT_NE(text, nullptr);
    const PG50::TVec2 at = ItemAt(task, item);
    // textAt() is where the line starts and x2 the right edge of its text, so the sum is where the
    // last word ends.
    EXPECT_GT(at.x, labels.textAt(line).x + static_cast<float>(text->GetTextBounds().x2));
    EXPECT_FLOAT_EQ(at.y, labels.textAt(line).y + static_cast<float>(text->GetHeight()) / 2);
}

// The one-goal layout keeps the sentence in TX_FSR and the count in TX_FSM. A goal of 2 runs of
// four starts as "2 match4", and one run of length 4 makes it "1 match4".
TEST_F(ChallengeTest, AMatchTaskCountsDownItsRuns) {
    quickTask task;
    task.setServices(&services);
    task.resumeTask(Task(QT_MATCH, Goal(IT_FOOD, MT_MATCH4, 2)), styles);
    EXPECT_EQ(Text(task, qt_labels::TX_FSM), "2 match4");
    EXPECT_EQ(Text(task, qt_labels::TX_FSR), "      create               with this item:");
    task.addPoint(ITYPE(IT_FOOD), 4);
    EXPECT_EQ(Text(task, qt_labels::TX_FSM), "1 match4");
    ExpectAfter(task, 0, qt_labels::TX_FSR);
    // With no rotation m[0].x is the horizontal scale: the picture is drawn at three quarters of
    // its width.
    EXPECT_FLOAT_EQ(task.labels().itemPicture(0)->GetDrawSpec().matrix.m[0].x, 0.75f);
    const shown expected{true, true, true, false, false, false, false, false, false};   // timer, fsr, fsm
    EXPECT_EQ(task.labels().shownTexts(0), expected);
}

// While both goals are open each has its own row, count and picture. Once the first is done, the
// second goal's words and picture move up to the one-line texts, so the layout depends on the
// goals' counts and not on the task type alone.
TEST_F(ChallengeTest, ATwoGoalTaskWithOneGoalDoneBecomesAOneLineBubble) {
    quickTask task;
    task.setServices(&services);
    task.resumeTask(Task(QT_TWO_MATCHES, Goal(IT_FOOD, 1, 1), Goal(IT_STONE, 1, 2)), styles);
    EXPECT_EQ(Text(task, qt_labels::TX_MATCHES0), "1 match3");
    EXPECT_EQ(Text(task, qt_labels::TX_MATCHES1), "2 match3");
    ExpectAfter(task, 0, qt_labels::TX_ROW0);
    ExpectAfter(task, 1, qt_labels::TX_ROW1);
    EXPECT_EQ(task.labels().shownTexts(0), (shown{true, false, false, true, true, true, true, false, false}));

    // The first goal asks for one run, so this finishes it: its count goes from 1 to 0 while the
    // second goal still has 2 runs to go.
    task.addPoint(ITYPE(IT_FOOD), 3);
    EXPECT_EQ(Text(task, qt_labels::TX_FSR), Text(task, qt_labels::TX_ROW1));
    EXPECT_EQ(Text(task, qt_labels::TX_FSM), "2 match3");
    ExpectAfter(task, 1, qt_labels::TX_FSR);
    EXPECT_EQ(task.labels().shownTexts(0), (shown{true, true, true, false, false, false, false, false, false}));
    // The remaining goal keeps its picture in slot 1; it is not moved to slot 0.
    EXPECT_EQ(task.labels().shownItems(), (std::array<bool, 2>{false, true}));
    task.addPoint(ITYPE(IT_STONE), 3);
    EXPECT_EQ(Text(task, qt_labels::TX_FSM), "1 match3");

    // A stored task with its first goal done comes back as the same one-line bubble.
    quickTask resumed;
    resumed.setServices(&services);
    // The record carries the counts 0 and 1, and the bubble's layout has to be worked out again
    // from them, as no layout is handed over.
    resumed.resumeTask(task.getCoreRecord(), styles);
    EXPECT_EQ(resumed.labels().shownTexts(0), (shown{true, true, true, false, false, false, false, false, false}));
    EXPECT_EQ(Text(resumed, qt_labels::TX_FSM), "1 match3");
}

TEST_F(ChallengeTest, AWonReshuffleTaskShowsThePointsPictureAndThePoints) {
    resourceSet prize;
    prize.points = 500;
    quickTask task;
    task.setServices(&services);
    task.resumeTask(Task(QT_RESHUFFLE, taskGoal(), taskGoal(), prize, 10000), styles);
    EXPECT_EQ(Text(task, qt_labels::TX_FSR),
              "      use the <font size = \"24\" color '00b500'><b>RESHUFFLE</b></font> button!");
    // The card is the whole task here, so a single use wins it and the bubble changes to the
    // success texts.
    task.weaponUsed(WTYPE(RESHUFFLE));
    ASSERT_TRUE(task.isSuccessful());
    EXPECT_EQ(Text(task, qt_labels::TX_ROW0),
              "<font size = \"24\" color 'ff0000'><b>                         CONGRATULATION!</b></font>");
    EXPECT_EQ(Text(task, qt_labels::TX_ROW1),
              "                    You have earned: <font size = \"24\" color 'ff0000'><b> 500</b></font>");
    const PG50::TSpriteRef& picture = task.labels().itemPicture(0);
    // The picture must exist before its texture is read on the next line.
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetTexture(), PG50::TTexture::Get(qt_labels::kPointsPicture));
    // The picture follows the amount on the earned line.
    EXPECT_GT(ItemAt(task, 0).x, task.labels().textAt(qt_labels::TX_ROW1).x);
    EXPECT_FLOAT_EQ(ItemAt(task, 0).y, task.labels().textAt(qt_labels::TX_ROW1).y +
                                           static_cast<float>(task.labels().text(qt_labels::TX_ROW1)->GetHeight()) / 2);
    // The prize has one kind of reward, so the second picture stays hidden.
    EXPECT_EQ(task.labels().shownItems(), (std::array<bool, 2>{true, false}));
    task.Draw();   // draws every shown picture that exists
}

// The success line names an amount for each kind of reward, not for each goal. Food and wood give
// 120 and 200 with two pictures; two items without a resource of their own both pay points, so 120
// + 200 becomes one amount of 320 and the second is 0.
TEST_F(ChallengeTest, ATwoGoalPrizeNamesBothAmounts) {
    struct row {
        int item1, item2;
        int amount0, amount1;
        // Tells which picture the second amount needs; it is not looked at in the last row, which
        // has no second amount.
        bool secondIsPoints;
    };
    // Prizes: 120 for the first goal's item, 200 for the second's.
    const row rows[] = {{IT_FOOD, IT_WOOD, 120, 200, false},
                        {IT_FOOD, IT_OTHER1, 120, 200, true},
                        {IT_OTHER1, IT_MONEY, 120, 200, false},
                        {IT_OTHER1, IT_OTHER2, 320, 0, false}};
    for (const row& r : rows) {
        resourceSet prize;
        (isBasicItem(r.item1) ? *resourceOfItem(prize, r.item1) : prize.points) += 120;
        (isBasicItem(r.item2) ? *resourceOfItem(prize, r.item2) : prize.points) += 200;
        quickTask task;
        task.setServices(&services);
        task.resumeTask(Task(QT_TWO_MATCHES, Goal(r.item1, 1, 1), Goal(r.item2, 1, 1), prize), styles);
        // Each goal asks for one run of three, so these two calls win the task and bring up the
        // success line.
        task.addPoint(ITYPE(r.item1), 3);
        task.addPoint(ITYPE(r.item2), 3);
        ASSERT_TRUE(task.isSuccessful());
        EXPECT_EQ(task.labels().amount(0), r.amount0) << r.item1 << "," << r.item2;
        EXPECT_EQ(task.labels().amount(1), r.amount1) << r.item1 << "," << r.item2;
        // A second amount of 0 selects the text with one placeholder; otherwise both amounts are
        // filled in.
        if (r.amount1 == 0) {
            EXPECT_EQ(Text(task, qt_labels::TX_ROW1), PG50::str::getFormatted(qt_labels::kEarnedOne, r.amount0).std_str());
        } else {
            EXPECT_EQ(Text(task, qt_labels::TX_ROW1),
                      PG50::str::getFormatted(qt_labels::kEarnedTwo, r.amount0, r.amount1).std_str());
            // Both pictures stand on the amounts' row, each after its own amount.
            EXPECT_FLOAT_EQ(ItemAt(task, 1).y, ItemAt(task, 0).y);
            EXPECT_GT(ItemAt(task, 1).x, ItemAt(task, 0).x);
            const bool points = task.labels().itemPicture(1)->GetTexture() == PG50::TTexture::Get(qt_labels::kPointsPicture);
            EXPECT_EQ(points, r.secondIsPoints);
        }
    }
}

TEST_F(ChallengeTest, AMissingItemPictureIsNeverDrawn) {
    std::vector<itemStyle> blind = styles;
    // Only the copy loses its pictures, so the item types are still found and just the image is
    // missing.
    for (itemStyle& style : blind) style.itemImageNormal.reset();
    resourceSet prize;
    prize.food = 60;
    quickTask task;
    task.setServices(&services);
    task.resumeTask(Task(QT_MATCH, Goal(IT_FOOD, 1, 1), taskGoal(), prize), blind);
    // Both messages are about the first goal's item: this one counts from 1, the one from the
    // labels counts from 0.
    EXPECT_EQ(Logged("!E! QuickTask::resumeTask: can't get 1. item image!"), 1u);
    EXPECT_EQ(Logged("!E! qt_labels::setupLabels: item pic 0 error!"), 1u);
    task.Draw();
    task.addPoint(ITYPE(IT_FOOD), 3);
    ASSERT_TRUE(task.isSuccessful());
    // The food prize would use the same item's picture, so the success line has none either and
    // the next Draw() must cope with that.
    EXPECT_FALSE(task.labels().itemPicture(0));
    task.Draw();
}

TEST_F(ChallengeTest, TheBubbleShowsTheAnnouncementInTheLastFiveSecondsOfWaiting) {
    quickTask task;
    task.setServices(&services);
    // With 9000 ms to wait and steps of 16 ms, the clock stands at 5000 after 250 steps and at
    // 4984 after the next.
    task.resumeTask(Task(QT_AVOID, Goal(IT_FOOD, 0, 3), taskGoal(), resourceSet(), 20000, TS_WAITING, 9000), styles);
    std::vector<std::string> seconds;
    std::string last;
    while (task.isWaiting()) {
        if (task.labels().isShown(task.info().activationTime)) {
            EXPECT_EQ(Text(task, qt_labels::TX_FSR), qt_labels::kAnnouncement);
            // The text is noted only when it changes, so the many steps within one second leave a
            // single entry.
            if (Text(task, qt_labels::TX_TIMER) != last) seconds.push_back(last = Text(task, qt_labels::TX_TIMER));
        } else {
            EXPECT_GE(task.info().activationTime, 5000u);
        }
        task.stepTimers(16, false);
    }
    // The seconds are rounded down: 4984 ms reads "4s" and the last part of a second "0s", so "5s"
    // does not appear.
    EXPECT_EQ(seconds, (std::vector<std::string>{"4s", "3s", "2s", "1s", "0s"}));
    // The loop ends when waiting does, and by then the announcement must have given way to the
    // task's own words.
    EXPECT_EQ(Text(task, qt_labels::TX_FSR), qt_labels::kAvoid);
    EXPECT_EQ(Text(task, qt_labels::TX_ROW1), qt_labels::kAvoidNote);
    ExpectAfter(task, 0, qt_labels::TX_FSR);
}

TEST_F(ChallengeTest, AFailedTaskSaysSo) {
    quickTask task;
    task.setServices(&services);
    // The first goal is to be matched; the second, with a count of 0, names the item to avoid.
    task.resumeTask(Task(QT_MATCH_AVOID, Goal(IT_FOOD, 1, 2), Goal(IT_MONEY, 1, 0)), styles);
    EXPECT_EQ(Text(task, qt_labels::TX_ROW1), qt_labels::kAvoid);
    ExpectAfter(task, 1, qt_labels::TX_ROW1);
    // One run of the avoided item is enough to fail the task, whatever is left of the first goal.
    task.addPoint(ITYPE(IT_MONEY), 3);
    EXPECT_EQ(Text(task, qt_labels::TX_FSR), qt_labels::kFailed);
    EXPECT_EQ(Played(qt_labels::kFailedSound), 1u);
    // Only the failure line remains: the timer, the counts and the rows are all hidden.
    EXPECT_EQ(task.labels().shownTexts(0), (shown{false, true, false, false, false, false, false, false, false}));
}

}  // namespace

