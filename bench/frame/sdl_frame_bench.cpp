// Frame cost on the SDL backend under a real display, measured without the vsync wait.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

#include "base/platform.h"
#include "frame_scene.h"
#include "sdl/sdl_backend.h"

namespace {

// Opens the display once for all runs; null when there is none.
PG50::TSdlBackend* OpenDisplay() {
    static PG50::TSdlBackend* backend = nullptr;
    // Kept apart from backend so that a failed attempt is remembered too: later calls return null
    // at once and do not try again.
    static bool tried = false;
    if (tried) return backend;
    tried = true;
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    if (display == nullptr || *display == '\0') return nullptr;
    // Both variables must be in place before SDL starts. The last argument differs on purpose: 1
    // overrides a vsync setting from the environment, 0 leaves an audio driver chosen there alone.
    setenv("SDL_RENDER_VSYNC", "0", 1);   // measure the work, not the wait for the screen
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PG50::TPlatform::Create();
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    platform->SetBackend(std::make_unique<PG50::TSdlBackend>());
    // The platform took the backend over; this is a borrowed pointer, and the cast holds because a
    // TSdlBackend was installed just above.
    backend = static_cast<PG50::TSdlBackend*>(platform->GetBackend());
    PG50::TDisplayMode mode;
    mode.letterbox = true;
    if (!backend->OpenDisplay("Veltrana frame benchmark", mode)) backend = nullptr;
    return backend;
}

// The floor for BM_SdlFrame300Sprites: the same event loop and frame calls around an empty 2D
// pass, so the difference between the two is the scene's share.
void BM_SdlIdleFrame(benchmark::State& state) {
    PG50::TSdlBackend* backend = OpenDisplay();
    if (!backend) {
        state.SkipWithError("DISPLAY is not set: no SDL window to measure");
        return;
    }
    PG50::TEvent event;
    for (auto _ : state) {
        // Empties the event queue before each frame and drops what it finds; this is part of the
        // measured time.
        while (backend->PollEvent(event)) {
        }
        backend->BeginFrame();
        PG50::TRenderer::Begin2d();
        PG50::TRenderer::End2d();
        backend->EndFrame();
    }
}
BENCHMARK(BM_SdlIdleFrame)->Unit(benchmark::kMillisecond);

void BM_SdlFrame300Sprites(benchmark::State& state) {
    PG50::TSdlBackend* backend = OpenDisplay();
    if (!backend) {
        state.SkipWithError("DISPLAY is not set: no SDL window to measure");
        return;
    }
    // Declared before the scene, so it is destroyed after it: the sprites are released before
    // their picture folder goes. The backend stays open for later runs.
    framebench::SceneData data;
    auto scene = framebench::MakeScene();
    PG50::TEvent event;
    for (auto _ : state) {
        while (backend->PollEvent(event)) {
        }
        backend->BeginFrame();
        framebench::DrawScene(scene);
        backend->EndFrame();
    }
}
BENCHMARK(BM_SdlFrame300Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
