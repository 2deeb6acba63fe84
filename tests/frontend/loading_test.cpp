// The loading screen: the bar's filled edge, the single close command, and a loading screen that is not
// needed at all.
#include "frontend/loading.h"
#include "frontend_fixture.h"

using namespace veltrana;

namespace {

// Puts eight tiny pictures and three layouts into the test data. A test first queues pictures with
// QueueAssets, then opens a layout with DoModal and runs frames. The order matters, because a
// loading screen that opens with an empty queue stays hidden and closes itself.
class LoadingTest : public fe_test::FrontEndTest {
protected:
    void WriteScreens() override {
        for (int i = 0; i < 8; ++i) WritePicture("pics/asset" + std::to_string(i), 4, 4);
        harness->WriteDataFile("scripts/test_loading.lua",
                               "return { type = 'ModalWindow', name = 'loadingScreen',"
                               "  { type = 'Loading', name = 'bar', loadingbar = { x = 100, y = 50, w = 200, h = 20 } } }");
        // Negative bar positions count from the far edge of the window: in the 1000 x 700 window x
        // = -300 gives 700 and y = -100 gives 600.
        harness->WriteDataFile("scripts/far_edge.lua",
                               "return { type = 'ModalWindow', name = 'loadingScreen',"
                               "  { type = 'Loading', name = 'bar', x = 0, y = 0, w = 1000, h = 700,"
                               "    loadingbar = { x = -300, y = -100, w = 200, h = 20 } } }");
        harness->WriteDataFile("scripts/no_bar.lua",
                               "return { type = 'ModalWindow', name = 'loadingScreen', { type = 'Loading', name = 'bar' } }");
    }
    void QueueAssets(int n) {
        for (int i = 0; i < n; ++i) Windows().GetGUIAssets().AddAsset("pics/asset" + std::to_string(i));
    }
    TLoading* Bar() { return static_cast<TLoading*>(Find("bar")); }
    // The red fills of the last frame.
    std::vector<PG50::TRect> RedFills() {
        std::vector<PG50::TRect> fills;
        // Only the exact opaque red counts as the bar, so other fills of the frame are left out.
        // An empty result means that no bar was drawn.
        for (const auto& f : harness->Backend().GetFrameFills())
            if (f.color == PG50::TColor(1, 0, 0, 1)) fills.push_back(f.rect);
        return fills;
    }
};

TEST(LoadingBar, TheFilledEdgeFollowsTheProgress) {
    const PG50::TRect bar(100, 50, 300, 70);
    EXPECT_EQ(TLoading::filledRight(bar, 0.5f), 200);   // trunc(199 * 0.5 + 101)
    // At zero progress the edge is already one pixel inside the bar, at 101. Full progress gives
    // 199 + 101 = 300, the bar's right edge.
    EXPECT_EQ(TLoading::filledRight(bar, 0.0f), 101);
    EXPECT_EQ(TLoading::filledRight(bar, 1.0f), 300);
}

TEST_F(LoadingTest, TheBarFillsAsTheAssetsLoadAndClosesOnce) {
    QueueAssets(8);
    // The close command is counted and left undone, so the bar goes on drawing at full progress.
    Run("gCloses = 0; function CloseWindow() gCloses = gCloses + 1 end");
    ASSERT_TRUE(Run("DoModal('scripts/test_loading.lua')"));
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->getBarRect(), PG50::TRect(100, 50, 300, 70));
    EXPECT_TRUE(Lua().GetGlobalBool("gLoadingOpen"));
    Frames(1);   // four of the eight load before the frame is drawn
    ASSERT_EQ(RedFills().size(), 1u);
    // Half of the queue is done, so the fill runs from 100 to trunc(199 * 0.5 + 101) = 200.
    EXPECT_EQ(RedFills()[0], PG50::TRect(100, 50, 200, 70));
    EXPECT_FALSE(Bar()->isClosed());
    Frames(1);
    EXPECT_EQ(RedFills()[0], PG50::TRect(100, 50, 300, 70));
    // With CloseWindow replaced, isClosed() tells that the command was sent, not that the window
    // has gone.
    EXPECT_TRUE(Bar()->isClosed());
    // The bar is drawn at full progress in these frames too; a command sent per draw would push
    // the count above one.
    Frames(10);
    EXPECT_EQ(Number("gCloses"), 1);
}

TEST_F(LoadingTest, TheCloseCommandClosesTheLoadingScreen) {
    QueueAssets(8);
    ASSERT_TRUE(Run("DoModal('scripts/test_loading.lua')"));
    // Two frames load the eight pictures, four in each; the others leave time for the real close
    // command to take effect.
    Frames(4);
    EXPECT_EQ(Find("loadingScreen"), nullptr);
    EXPECT_EQ(TopName(), "screen");
    EXPECT_TRUE(Logged("--- TLoading Destructor ---"));
    EXPECT_FALSE(Lua().GetGlobalBool("gLoadingOpen"));
}

TEST_F(LoadingTest, ALoadingScreenWithNothingToLoadStaysHidden) {
    ASSERT_TRUE(Run("DoModal('scripts/test_loading.lua')"));
    EXPECT_EQ(TopName(), "loadingScreen");
    // The screen is still on the modal stack here, only invisible; it leaves the stack once frames
    // run.
    EXPECT_FALSE(Windows().GetTopModalWindow()->IsVisible());
    EXPECT_TRUE(Bar()->isClosed());
    Frames(2);
    EXPECT_EQ(TopName(), "screen");
}

TEST_F(LoadingTest, TheBarRectangleFollowsTheLayout) {
    QueueAssets(8);
    ASSERT_TRUE(Run("DoModal('scripts/far_edge.lua')"));
    EXPECT_EQ(Bar()->getBarRect(), PG50::TRect(700, 600, 900, 620));
    // Both layouts name their control 'bar', so the first one is popped before the second opens
    // and Find can only return the new one.
    Run("PopModal()");
    ASSERT_TRUE(Run("DoModal('scripts/no_bar.lua')"));
    // A layout without a loadingbar table leaves the rectangle empty.
    EXPECT_EQ(Bar()->getBarRect(), PG50::TRect(0, 0, 0, 0));
}

}  // namespace
