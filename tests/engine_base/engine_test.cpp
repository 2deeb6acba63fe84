// The main loop: the order of a frame, events reaching the game, quitting, elapsed time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/engine.h"
#include "harness.h"

using namespace PG50;

namespace {

// Checks the main loop by letting the game callbacks and a task write one line each into a shared
// log, then comparing that log with the expected order. The harness drives frames by hand in the
// EngineTest cases, while the EngineExec cases let pfEngineExec run the whole life from init to
// shutdown. The log and flags are globals because the callbacks are plain functions, so each test
// relies on them being reset before it starts.
std::vector<std::string> gLog;
bool gQuitOnClose = false;

struct RecordingTask : TAnimTask {
    bool Animate() override {
        gLog.push_back("task");
        return true;
    }
};

bool onInit(const str& commandLine) {
    gLog.push_back("init:" + commandLine.std_str());
    return true;
}
// Logs the type and param1 only, so a mouse event's position does not show: MouseDown(10, 20, 1)
// becomes "event:1:1". Quit is called from inside the frame that delivers the close event.
bool onEvent(const TEvent& e) {
    gLog.push_back("event:" + std::to_string(e.type) + ":" + std::to_string(e.param1));
    if (e.type == TEvent::kClose && gQuitOnClose) TEngine::GetInstance()->Quit();
    return true;
}
// Adds a half before the cast, which truncates: a float just under 0.016 s would otherwise be
// logged as 15 instead of 16.
void onUpdate(float seconds) { gLog.push_back("update:" + std::to_string(static_cast<int>(seconds * 1000 + 0.5f))); }
void onDraw() {
    THeadlessBackend* backend = THeadlessBackend::GetCurrent();
    gLog.push_back(std::string("draw:") + (backend && backend->IsInFrame() ? "in-frame" : "outside"));
}
void onShutdown() { gLog.push_back("shutdown"); }

class EngineTest : public vtest::HarnessTest {
protected:
    // The log has to be emptied here, before the engine starts, since onInit already writes to it.
    // Emptying it later would lose the init line that the first test expects.
    vtest::HarnessOptions Options() override {
        gLog.clear();
        gQuitOnClose = false;
        vtest::HarnessOptions o = vtest::HarnessOptions::Fixtures(true);
        o.commandLine = "-loglevel 1";
        o.callbacks = {onInit, onEvent, onDraw, onUpdate, onShutdown};
        return o;
    }
};

}  // namespace

TEST_F(EngineTest, StartCallsInitAndOpensTheDisplay) {
    ASSERT_TRUE(harness->IsEngineRunning());
    EXPECT_EQ(gLog, std::vector<std::string>{"init:-loglevel 1"});
    EXPECT_TRUE(harness->Backend().IsDisplayOpen());
    EXPECT_EQ(TEngine::GetInstance(), &harness->Engine());
}

TEST_F(EngineTest, AFrameRunsEventsTasksUpdateAndDrawInOrder) {
    auto task = std::make_shared<RecordingTask>();
    task->SetDelay(16, TAnimTask::kRepeat);
    harness->Platform().AdoptTask(task);
    gLog.clear();
    const uint64_t backendFrames = harness->Backend().GetFrameCount();
    harness->MouseDown(10, 20, 1);
    // Exactly one 16 ms frame, in which the 16 ms task falls due once, so each stage leaves one
    // line.
    harness->Step(16);
    const std::vector<std::string> expected = {"event:1:1", "task", "update:16", "draw:in-frame"};
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(harness->Backend().GetFrameCount(), backendFrames + 1);
    EXPECT_EQ(harness->Engine().GetFrameCount(), 1u);
}

TEST_F(EngineTest, UpdateGetsTheElapsedSeconds) {
    gLog.clear();
    harness->Step(50, 50);
    harness->Step(20, 20);
    // Frame moves no time, yet update is still called, with 0 seconds, and the picture is drawn.
    harness->Frame();
    const std::vector<std::string> expected = {"update:50", "draw:in-frame", "update:20", "draw:in-frame", "update:0",
                                               "draw:in-frame"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(EngineTest, CloseEventGoesToTheGameWhichDecidesToQuit) {
    gLog.clear();
    harness->Close();
    harness->Frame();
    EXPECT_EQ(gLog.front(), "event:0:0");
    EXPECT_FALSE(harness->Engine().IsQuitting());   // the game did not ask to quit
    gQuitOnClose = true;
    harness->Close();
    // RunFrame already returns false for the frame in which the game asked to quit.
    EXPECT_FALSE(harness->Engine().RunFrame());
    EXPECT_TRUE(harness->Engine().IsQuitting());
}

TEST_F(EngineTest, PostedEventsFollowTheBackendsOnes) {
    gLog.clear();
    TEvent posted;
    posted.type = TEvent::kKeyDown;
    posted.param1 = TEvent::kEscape;
    harness->Engine().PostEvent(posted);
    // Made after the posted key but expected before it: the backend's events are delivered first
    // in a frame, whatever the order of the calls.
    harness->MouseMove(1, 1);
    harness->Frame();
    ASSERT_GE(gLog.size(), 2u);
    EXPECT_EQ(gLog[0], "event:3:0");
    EXPECT_EQ(gLog[1], "event:4:27");
}

TEST_F(EngineTest, StopCallsShutdownOnce) {
    harness->Engine().Stop();
    harness->Engine().Stop();
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "shutdown"), 1);
    EXPECT_EQ(TEngine::GetInstance(), nullptr);
    EXPECT_FALSE(harness->Engine().RunFrame());
}

namespace {
int gFrames = 0;
// Accepts every event and does nothing else; the quitting is done by countFrames, which is passed
// as the draw callback.
bool quitAfterThreeFrames(const TEvent&) { return true; }
void countFrames() {
    if (++gFrames == 3) TEngine::GetInstance()->Quit();
}
bool failInit(const str&) { return false; }
}  // namespace

TEST(EngineExec, RunsFramesUntilQuitThenShutsDown) {
    vtest::Harness h(vtest::HarnessOptions::Fixtures());
    h.Backend().SetAutoAdvance(16);   // the loop's own frames move the clock, as in the simulator
    gFrames = 0;
    gLog.clear();
    const uint64_t before = h.Now();
    const int rc = pfEngineExec(nullptr, nullptr, "", 0, onInit, quitAfterThreeFrames, countFrames, nullptr,
                                onShutdown, false);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(gFrames, 3);
    // Three frames of 16 ms each.
    EXPECT_EQ(h.Now() - before, 48u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(gLog, (std::vector<std::string>{"init:", "shutdown"}));
    EXPECT_EQ(TEngine::GetInstance(), nullptr);
}

TEST(EngineExec, FailedInitEndsTheRun) {
    vtest::Harness h(vtest::HarnessOptions::Fixtures());
    gLog.clear();
    // Any non-zero result will do; no particular value is promised.
    EXPECT_NE(pfEngineExec(nullptr, nullptr, "", 0, failInit, nullptr, nullptr, nullptr, onShutdown, true), 0);
    EXPECT_TRUE(h.DebugContains("initialisation failed"));
}
