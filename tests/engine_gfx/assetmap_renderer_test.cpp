// The asset map's loading and progress, and the renderer's brackets, offsets, clips and culling.
#include "gfx/assetmap.h"
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using PG50::TAssetMap;
using PG50::TRect;
using PG50::TRenderer;
using PG50::TVec2;

// Drives the asset map and the static renderer through the headless backend and checks counters,
// debug lines and recorded draws. The asset tests first write small files into the fixture's data
// folder, then either queue names and load them in steps or ask for them directly. Most renderer
// tests use DrawFrame, which already opens a 2D bracket around the lambda, so anything the lambda
// pushes nests inside that one. Renderer state is static and shared between tests, and the base
// fixture resets it before and after each.
class AssetMapTest : public GfxTest {};

TEST_F(AssetMapTest, QueuedAssetsLoadStepByStepAndCountTowardsProgress) {
    WritePicture("pics/a.png", 4, 4);
    WritePicture("pics/b.jpg", 4, 4);
    harness->WriteDataFile("audio/sfx/click.ogg", MakeWav(50));
    TAssetMap assets;
    EXPECT_FLOAT_EQ(assets.GetAmountLoaded(), 1.0f);   // nothing asked: nothing to wait for
    // Five names go in, but pics/a is there twice and counts once, so four requests remain and
    // each finished one adds 0.25 to the progress.
    assets.AddAssets({"pics/a", "pics/b", "pics/missing", "audio/sfx/click.ogg?group=0", "pics/a"});
    EXPECT_EQ(assets.GetRequestedCount(), 4);
    EXPECT_EQ(assets.GetLoadedCount(), 0);
    EXPECT_FLOAT_EQ(assets.GetAmountLoaded(), 0.0f);

    // The argument limits how many assets this call handles, and the result turns true when
    // nothing is left to load. Called without an argument below, it finishes the rest.
    EXPECT_FALSE(assets.LoadPending(1));
    EXPECT_FLOAT_EQ(assets.GetAmountLoaded(), 0.25f);
    harness->ClearDebug();
    EXPECT_FALSE(assets.LoadPending(2));   // b, and the missing one (logged, counted as done)
    EXPECT_EQ(harness->DebugCount("pics/missing"), 1u);
    EXPECT_FLOAT_EQ(assets.GetAmountLoaded(), 0.75f);
    EXPECT_TRUE(assets.LoadPending());
    EXPECT_FLOAT_EQ(assets.GetAmountLoaded(), 1.0f);

    EXPECT_NE(assets.GetTexture("pics/a"), nullptr);
    EXPECT_NE(assets.GetTexture("pics/b"), nullptr);
    EXPECT_NE(assets.GetSound("audio/sfx/click.ogg?group=0"), nullptr);
    harness->ClearDebug();
    EXPECT_EQ(assets.GetTexture("pics/missing"), nullptr);
    EXPECT_EQ(harness->DebugLines().size(), 0u);   // already reported once

    // Clear forgets the requests as well as the assets, so progress returns to the 1.0 of an empty
    // map.
    assets.Clear();
    EXPECT_EQ(assets.GetRequestedCount(), 0);
    EXPECT_FLOAT_EQ(assets.GetAmountLoaded(), 1.0f);
}

TEST_F(AssetMapTest, AutoLoadFetchesOnDemandAndHoldsTheAsset) {
    WritePicture("quicktask/buborek.png", 30, 20);
    TAssetMap manual;
    harness->ClearDebug();
    // Without auto-load a name that was never queued gives null and a debug line, even though the
    // file exists.
    EXPECT_EQ(manual.GetTexture("quicktask/buborek"), nullptr);
    EXPECT_EQ(harness->DebugCount("quicktask/buborek"), 1u);

    TAssetMap assets(true);
    auto bubble = assets.GetTexture("quicktask/buborek");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetWidth(), 30);
    EXPECT_EQ(assets.GetRequestedCount(), 1);
    EXPECT_EQ(assets.GetLoadedCount(), 1);
    // The id is copied out before the reference is dropped, so the backend can still be asked
    // whether the texture is alive.
    const auto id = bubble->GetId();
    bubble.reset();
    // The map keeps it alive for its window.
    EXPECT_NE(Backend().FindTexture(id), nullptr);
    EXPECT_EQ(assets.GetTexture("quicktask/buborek")->GetId(), id);
    // The local reference is gone by now, so the map is the last holder and clearing it must free
    // the texture in the backend.
    assets.Clear();
    EXPECT_EQ(Backend().FindTexture(id), nullptr);

    // The failed lookup above must not stick to the name: once auto-load is on, the same map loads
    // it.
    manual.SetAutoLoad(true);
    EXPECT_NE(manual.GetTexture("quicktask/buborek"), nullptr);
}

TEST_F(AssetMapTest, AnimationsComeThroughTheMap) {
    WritePicture("anim/tube/00.png", 5, 5);
    WritePicture("anim/tube/01.png", 5, 5);
    harness->WriteDataFile("anim/tube/anim.txt", "delay 30\n");
    TAssetMap assets(true);
    auto tube = assets.GetAnimatedTexture("anim/tube");
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->GetFrameCount(), 2);
    // The plain texture lookup returns the very same object, not a second copy of the animation.
    EXPECT_EQ(assets.GetTexture("anim/tube"), tube);
}

class RendererTest : public GfxTest {};

TEST_F(RendererTest, ClipsIntersectAndEachEnd2dDropsWhatItsBracketPushed) {
    auto sprite = PG50::TSprite::Create(0, Picture("p", 10, 10));
    sprite->GetDrawSpec().SetPosition(100, 100);
    auto draws = DrawFrame([&] {
        TRenderer::PushClip(TRect(0, 0, 500, 500));
        TRenderer::Begin2d();
        TRenderer::PushClip(TRect(50, 60, 700, 700));
        TRenderer::PushOffset(TVec2(5, 5));
        TRenderer::PushClip(TRect(0, 0, 100, 100));   // in offset coordinates: 5..105
        sprite->Draw();
        TRenderer::End2d();   // forgot two pops and the offset: the bracket drops them
        sprite->Draw();
        // This pop belongs to the clip pushed before the inner Begin2d, which End2d had to leave
        // in place. After it the third sprite draws unclipped.
        TRenderer::PopClip();
        sprite->Draw();
    });
    ASSERT_EQ(draws.size(), 3u);
    ASSERT_TRUE(draws[0].clip.has_value());
    // The three clips intersect: left is max(0, 50, 5) = 50, top is max(0, 60, 5) = 60, and right
    // and bottom are min(500, 700, 105) = 105.
    EXPECT_EQ(*draws[0].clip, TRect(50, 60, 105, 105));
    EXPECT_EQ(Centre(draws[0].quad), TVec2(105, 105));
    ASSERT_TRUE(draws[1].clip.has_value());
    EXPECT_EQ(*draws[1].clip, TRect(0, 0, 500, 500));
    EXPECT_EQ(Centre(draws[1].quad), TVec2(100, 100));
    EXPECT_FALSE(draws[2].clip.has_value());
    EXPECT_FALSE(TRenderer::In2d());
}

TEST_F(RendererTest, BracketsLeftOpenEveryFrameDoNotPileUp) {
    harness->ClearDebug();
    for (int frame = 0; frame < 1500; ++frame) {
        TRenderer::Begin2d();
        TRenderer::PushClip(TRect(0, 0, 10, 10));
    }
    // The report comes once for all 1500 frames, not once per frame.
    EXPECT_EQ(harness->DebugCount("brackets left open"), 1u);
    TRect clip;
    ASSERT_TRUE(TRenderer::GetClip(clip));
    EXPECT_EQ(clip, TRect(0, 0, 10, 10));
    TRenderer::Reset();
    EXPECT_FALSE(TRenderer::In2d());
    EXPECT_FALSE(TRenderer::GetClip(clip));
}

TEST_F(RendererTest, FillRectAndImagesFollowTheOffset) {
    auto picture = Picture("img", 20, 10);
    Backend().ClearRecords();
    // DrawFrame returns only draws, so the frame is run by hand here to read the fills too.
    Backend().BeginFrame();
    TRenderer::Begin2d();
    TRenderer::PushOffset(TVec2(10, 20));
    TRenderer::FillRect(TRect(0, 0, 30, 40), PG50::TColor(0, 0, 0, 0.5f));
    TRenderer::FillRect(TRect(0, 0, 30, 40), PG50::TColor(0, 0, 0, 0));   // invisible: skipped
    // The last argument is a scale: 20 x 10 becomes 40 x 20. With the offset, the corner at 1,2
    // lands on 11,22 and the opposite one on 51,42.
    TRenderer::DrawImage(picture->GetId(), 20, 10, TVec2(1, 2), PG50::TColor(), 2);
    TRenderer::PopOffset();
    TRenderer::End2d();
    auto fills = Backend().GetFrameFills();
    auto draws = Backend().GetFrameDraws();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, TRect(10, 20, 40, 60));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quad.corners[0], TVec2(11, 22));
    EXPECT_EQ(draws[0].quad.corners[2], TVec2(51, 42));
}

TEST_F(RendererTest, SoftwareCullingSkipsQuadsOutsideTheDisplay) {
    auto sprite = PG50::TSprite::Create(0, Picture("p", 10, 10));
    struct Case {
        TVec2 position;
        bool drawn;
    };
    // The picture reaches 5 pixels to each side of its position. At x = -4 it ends at 1 and is
    // still visible, at -6 it ends at -1. At y = 772 it starts at 767, inside the 768 rows, and at
    // x = 1030 it starts at 1025, past the 1024 columns.
    const Case cases[] = {{{512, 384}, true}, {{-4, 384}, true}, {{-6, 384}, false},
                          {{1030, 384}, false}, {{500, 772}, true}, {{500, 790}, false}};
    // With culling off all six positions must reach the backend, which shows that the setting, and
    // not the position alone, removes the draws.
    for (bool culling : {false, true}) {
        harness->Platform().SetConfig(PG50::TPlatform::kSoftwareTextureCulling, culling ? "1" : "0");
        for (const Case& c : cases) {
            sprite->GetDrawSpec().SetPosition(c.position);
            auto draws = DrawFrame([&] { sprite->Draw(); });
            EXPECT_EQ(draws.size(), (!culling || c.drawn) ? 1u : 0u)
                << "culling " << culling << " at " << c.position.x << "," << c.position.y;
        }
    }
}

}  // namespace
}  // namespace gfxtest
