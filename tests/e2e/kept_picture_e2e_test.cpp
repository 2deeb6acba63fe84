// The picture the SDL backend keeps between frames, against the same frame drawn whole: the real game on
// a real display, through the main menu, the world map, a level left alone, a cascade and every power-up.
// The backend draws each frame both ways and compares them (PG50_CHECK_KEPT_PICTURE); every frame of the
// tour must match within the rasterizer's rounding: a channel may differ by TSdlBackend::kBlendRounding, and a
// few single pixels on a triangle's edge by more, where the scissor of a redrawn rectangle sends the
// triangle down another of the software rasterizer's paths.
// The virtual display's OpenGL is a software one, so the picture is kept in the window's own back buffer;
// with PG50_DRAW_IN_WINDOW=0 (the second run of this test) it is kept in a texture and copied, as with a GPU.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "base/engine.h"
#include "base/platform.h"
#include "requirement.h"
#include "real_game.h"
#include "screen_tour.h"
#include "sdl/sdl_backend.h"
#include "app/entry.h"

namespace {

namespace tour = veltrana::tour;

// Pixels of one frame that may differ by more than the blend's rounding (edge pixels, see above).
constexpr uint64_t kEdgePixels = 4;
using PG50::TSdlBackend;

class KeptPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = e2e::realGame::missing();
        VELTRANA_REQUIRE(missing.empty(), missing);
        setenv("PG50_CHECK_KEPT_PICTURE", "1", 1);
        ASSERT_TRUE(game.start("veltrana-kept-", [] {
            PG50::TPlatform::GetInstance()->SetConfig(PG50::TPlatform::kDrawOnDemand, "1");
        }));
        backend = static_cast<TSdlBackend*>(PG50::TPlatform::GetInstance()->GetBackend());
        ASSERT_TRUE(backend->KeepsPicture());
        // The window is mapped and given its size by the window system in the first frames: the check
        // starts once it stands.
        backend->CheckKeptPicture(false);
        Frames(30);
    }
    void TearDown() override { game.stop(); }

    void Frames(int count) { game.frames(count); }
    // The frames compared during `stage`, each within the rounding.
    void Expect(const char* stage, const std::function<void()>& run) {
        SCOPED_TRACE(stage);
        backend->CheckKeptPicture(true);
        run();
        const TSdlBackend::KeptCheck check = backend->GetKeptCheck();
        backend->CheckKeptPicture(false);
        EXPECT_GT(check.frames, 0u) << "no picture was drawn";
        EXPECT_LE(check.worstPixels, kEdgePixels) << "pixels differ by up to " << check.worstDifference;
    }

    e2e::realGame game;
    PG50::TEngine& engine = game.engine;
    TSdlBackend* backend = nullptr;
};

TEST_F(KeptPictureTest, EveryScreenAndEffectLooksAsWhenDrawnWhole) {
    Expect("main menu", [&] {
        tour::openMainMenu();
        Frames(60);
    });
    // By now the first pictures have found out where the picture is kept.
    const char* inWindow = std::getenv("PG50_DRAW_IN_WINDOW");
    const bool wantWindow = !(inWindow && std::string(inWindow) == "0");
    ASSERT_EQ(backend->DrawsInWindow(), wantWindow) << "the picture is kept in the wrong place";
    Expect("world map", [&] {
        tour::openWorldMap();
        Frames(60);
    });
    // The level opens and fades in unchecked (slow under the sanitizers), then stands alone checked.
    tour::openLevel();
    ASSERT_TRUE(tour::settleLevel([&] { engine.RunFrame(); }, 8000));
    veltrana::TGame* level = tour::playWindow();
    ASSERT_NE(level, nullptr);
    // Left alone it draws once a second, when its clock changes: two and a half seconds see two pictures.
    Expect("a level left alone", [&] { Frames(150); });
    Expect("a cascade", [&] {
        ASSERT_TRUE(tour::startMove(*level));
        ASSERT_TRUE(tour::waitUntilCalm(*level, [&] { engine.RunFrame(); }));
    });
    for (int w : tour::kPowerups) {
        Expect(tour::powerupName(w), [&] {
            ASSERT_TRUE(tour::firePowerup(*level, w));
            Frames(90);
        });
        // The rest of its run goes unchecked, to keep the test short.
        ASSERT_TRUE(tour::waitUntilCalm(*level, [&] { engine.RunFrame(); }, 6000)) << tour::powerupName(w);
    }
}

}  // namespace
