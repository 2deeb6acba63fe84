// Frame cost of the core on the headless backend: the sprite tree walk, spec combination and quad building.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "base/platform.h"
#include "frame_scene.h"
#include "headless/headless_backend.h"

namespace {

void BM_HeadlessFrame300Sprites(benchmark::State& state) {
    PG50::TPlatform::Create();
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    platform->SetBackend(std::make_unique<PG50::THeadlessBackend>());
    auto* backend = static_cast<PG50::THeadlessBackend*>(platform->GetBackend());
    {
        framebench::SceneData data;
        auto scene = framebench::MakeScene();
        for (auto _ : state) {
            backend->BeginFrame();
            framebench::DrawScene(scene);
            backend->EndFrame();
            state.PauseTiming();
            backend->ClearRecords();   // the headless recorder keeps every draw; not part of a frame's work
            state.ResumeTiming();
        }
        state.counters["quads/frame"] = 300;
    }
    PG50::TPlatform::Destroy();
}
BENCHMARK(BM_HeadlessFrame300Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace
