// The play window asks for a picture only when its screen changes: a level left alone draws once per second
// of its clock, and a level held by a pause or a dialog draws nothing at all.
#include "play_fixture.h"

#include "base/engine.h"

namespace play_test {
namespace {

class RedrawPlayTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        harness->Engine().SetDrawOnDemand(true);
        Progress().setTutorialsEnabled(false);
    }
    veltrana::userData& Progress() { return *veltrana::userData::GetInstance(); }

    // Steps `ms` in frames of 16 ms; counts the pictures, and those drawn when neither the clock's text
    // nor the globe's picture had changed since the last picture.
    struct Count {
        int pictures = 0;
        int betweenTicks = 0;
    };
    Count Watch(int ms) {
        Count count;
        int32_t seconds = game->globeGraphics().getShownSeconds();
        int picture = game->globeGraphics().getPictureIndex();
        for (int t = 0; t < ms; t += TGame::kStepMs) {
            const uint64_t before = harness->Engine().GetDrawnFrameCount();
            harness->Step(TGame::kStepMs);
            if (harness->Engine().GetDrawnFrameCount() == before) continue;
            ++count.pictures;
            const bool ticked = game->globeGraphics().getShownSeconds() != seconds || game->globeGraphics().getPictureIndex() != picture;
            if (!ticked) ++count.betweenTicks;
            seconds = game->globeGraphics().getShownSeconds();
            picture = game->globeGraphics().getPictureIndex();
        }
        return count;
    }
};

TEST_F(RedrawPlayTest, AnIdleLevelDrawsOnlyForItsClock) {
    ASSERT_TRUE(OpenAndSettle());
    Watch(500);   // the last of the opening fade
    const Count idle = Watch(4000);
    EXPECT_EQ(idle.betweenTicks, 0);
    // Four seconds of the clock: four or five new texts, each shown once.
    EXPECT_GE(idle.pictures, 3);
    EXPECT_LE(idle.pictures, 5);
}

TEST_F(RedrawPlayTest, AHeldLevelDrawsNothing) {
    struct Case {
        const char* name;
        const char* open;
    };
    for (const Case& c : {Case{"paused", "pauseButtonPressed()"}, Case{"behind a dialog", "DoModal('scripts/ok.lua')"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenAndSettle());
        ASSERT_TRUE(Run(c.open));
        ASSERT_EQ(Windows().GetModalCount(), 2u);
        Watch(200);   // the dialog's own first picture
        const Count held = Watch(3000);
        EXPECT_EQ(held.pictures, 0);
        CloseTop();
        // Going on again, the clock shows once more.
        EXPECT_GE(Watch(2000).pictures, 1);
        Run("QuitToMainMenu(); ShowScreen('scripts/test_screen.lua')");
        harness->Step(TGame::kStepMs);
    }
}

TEST_F(RedrawPlayTest, ASwapAndItsRunDrawEveryStepUntilTheBoardIsCalm) {
    ASSERT_TRUE(OpenAndSettle());
    Watch(500);
    // Swapping the third item of the first two rows makes a run of three 1s.
    SetItems({"11234512", "23145123", "51452345", "34523451", "45312534", "12345123"});
    harness->Step(TGame::kStepMs);
    ClickCell(3, 1);
    ClickCell(3, 2);
    ASSERT_TRUE(game->isBoardBusy());
    int steps = 0, pictures = 0;
    while (game->isBoardBusy() && steps < 500) {
        const uint64_t before = harness->Engine().GetDrawnFrameCount();
        harness->Step(TGame::kStepMs);
        ++steps;
        if (harness->Engine().GetDrawnFrameCount() != before) ++pictures;
    }
    ASSERT_GT(steps, 5);
    // Every step of the swap, the fade and the fall moves something.
    EXPECT_GE(pictures, steps - 1);
}

}  // namespace
}  // namespace play_test
