// Drawing on demand: a frame is drawn only when something asked for it, and a frame that draws nothing
// waits for the next event, task or asked-for time.
#include <gtest/gtest.h>

#include <optional>

#include "base/engine.h"
#include "harness.h"

using namespace PG50;

namespace {

int gDraws = 0;
bool gAskAgainWhileDrawing = false;

void countDraw() {
    ++gDraws;
    if (gAskAgainWhileDrawing) TEngine::RequestRedraw();
}

struct IdleTask : TAnimTask {
    int runs = 0;
    bool Animate() override {
        ++runs;
        return true;
    }
};

class DrawOnDemandTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override {
        gDraws = 0;
        gAskAgainWhileDrawing = false;
        vtest::HarnessOptions o = vtest::HarnessOptions::Fixtures(true);
        o.callbacks.draw = countDraw;
        // As the game's program does: through its configuration, before the loop starts.
        o.beforeStart = [] { TPlatform::GetInstance()->SetConfig(TPlatform::kDrawOnDemand, "1"); };
        return o;
    }

    // Runs a first frame and forgets what Start and it did.
    void SettleFirstFrame() {
        harness->Frame();
        gDraws = 0;
        harness->Backend().ClearRecords();
    }

    std::optional<uint32_t> LastIdleWait() {
        const auto& waits = harness->Backend().GetIdleWaits();
        if (waits.empty()) return std::nullopt;
        return waits.back();
    }
};

}  // namespace

TEST_F(DrawOnDemandTest, TheConfigurationTurnsItOnAndStartShowsTheFirstPictureAtOnce) {
    EXPECT_TRUE(harness->Engine().IsDrawOnDemand());
    EXPECT_EQ(gDraws, 1);   // before any frame ran
    EXPECT_EQ(harness->Engine().GetDrawnFrameCount(), 1u);
    harness->Frame();
    EXPECT_EQ(gDraws, 1);
}

TEST_F(DrawOnDemandTest, AStillScreenIsNotDrawnAgainAndTheLoopWaitsInstead) {
    SettleFirstFrame();
    const uint64_t backendFrames = harness->Backend().GetFrameCount();
    harness->Step(160);
    EXPECT_EQ(gDraws, 0);
    EXPECT_EQ(harness->Backend().GetFrameCount(), backendFrames);   // nothing presented either
    EXPECT_EQ(harness->Engine().GetFrameCount(), 11u);              // the frames still ran
    // Nothing is scheduled: each frame waits as long as the loop ever waits.
    ASSERT_EQ(harness->Backend().GetIdleWaits().size(), 10u);
    EXPECT_EQ(LastIdleWait(), TEngine::kMaxIdleWaitMs);
}

TEST_F(DrawOnDemandTest, AnEventOrALostPictureDrawsTheNextFrameOnly) {
    SettleFirstFrame();
    harness->MouseMove(100, 100);
    harness->Frame();
    EXPECT_EQ(gDraws, 1);
    harness->Frame();
    EXPECT_EQ(gDraws, 1);
    harness->Backend().LosePicture();   // the window was uncovered or resized
    harness->Frame();
    EXPECT_EQ(gDraws, 2);
    harness->Frame();
    EXPECT_EQ(gDraws, 2);
}

TEST_F(DrawOnDemandTest, ARequestMadeWhileDrawingAsksForTheFrameAfter) {
    SettleFirstFrame();
    TEngine::RequestRedraw();
    gAskAgainWhileDrawing = true;   // an animation: every picture asks for the next one
    harness->RunFrames(5);
    EXPECT_EQ(gDraws, 5);
    EXPECT_TRUE(harness->Backend().GetIdleWaits().empty());   // frames keep their pace while it moves
    gAskAgainWhileDrawing = false;
    harness->RunFrames(5);
    EXPECT_EQ(gDraws, 6);   // the last request is honoured, then the screen stands still
}

TEST_F(DrawOnDemandTest, ATimeAskedForIsDrawnWhenItComesAndTheWaitEndsThere) {
    SettleFirstFrame();
    TEngine::RequestRedrawIn(40);
    harness->Frame();
    EXPECT_EQ(gDraws, 0);
    EXPECT_EQ(LastIdleWait(), 40u);
    harness->Step(32);
    EXPECT_EQ(gDraws, 0);
    EXPECT_EQ(LastIdleWait(), 8u);
    harness->Step(8);
    EXPECT_EQ(gDraws, 1);
    harness->Step(100);
    EXPECT_EQ(gDraws, 1);
}

TEST_F(DrawOnDemandTest, TheWaitEndsWhenTheNextTaskIsDueAndIgnoresPausedClocks) {
    struct Case {
        const char* what;
        bool paused;
        uint32_t expected;
    };
    const Case cases[] = {
        {"a task 50 ms away", false, 50},
        {"a task on a paused clock", true, TEngine::kMaxIdleWaitMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness->Platform().ClearTasks();
        SettleFirstFrame();
        auto task = std::make_shared<IdleTask>();
        TClockRef clock = TClock::Create();
        task->SetClock(clock);
        task->SetDelay(50, TAnimTask::kRepeat);
        clock->Pause(c.paused);
        harness->Platform().AdoptTask(task);
        harness->Frame();
        EXPECT_EQ(LastIdleWait(), c.expected);
        EXPECT_EQ(gDraws, 0);   // a task that asks for no picture costs none
    }
}

TEST_F(DrawOnDemandTest, ATaskOfEveryFrameKeepsTheFramePaceInsteadOfSpinning) {
    SettleFirstFrame();
    auto task = std::make_shared<IdleTask>();
    task->SetDelay(0, TAnimTask::kRepeat);
    harness->Platform().AdoptTask(task);
    harness->Backend().SetAutoAdvance(16);   // the frame pace moves the clock, as in a tool's loop
    const uint64_t before = harness->Now();
    harness->RunFrames(10, 0);
    harness->Backend().SetAutoAdvance(0);
    EXPECT_EQ(task->runs, 10);
    EXPECT_TRUE(harness->Backend().GetIdleWaits().empty());
    EXPECT_EQ(harness->Now() - before, 160u);   // ten paced frames of 16 ms
    EXPECT_EQ(gDraws, 0);
}

TEST_F(DrawOnDemandTest, ATaskThatAsksForAPictureGetsItInTheSameFrame) {
    struct DrawingTask : TAnimTask {
        bool Animate() override {
            TEngine::RequestRedraw();
            return true;
        }
    };
    SettleFirstFrame();
    auto task = std::make_shared<DrawingTask>();
    task->SetDelay(16, TAnimTask::kRepeat);
    harness->Platform().AdoptTask(task);
    harness->Step(160);
    EXPECT_EQ(gDraws, 10);   // 60 pictures a second while it runs
}
