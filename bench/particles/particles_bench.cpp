// How long the particle system takes per frame: 200 live particles stepped (12 ms) and drawn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "../../tests/engine_gfx/png_fixture.h"
#include "base/file.h"
#include "base/platform.h"
#include "headless/headless_backend.h"
#include "particles/luaparticlesystem.h"

namespace {

namespace fs = std::filesystem;

class Locus : public PG50::TParticleFunction {
public:
    int GetDimension() override { return 2; }
    void GetValue(float* values) override {
        values[0] = 512;
        values[1] = 384;
    }
};

// A platform on the headless backend with a data tree holding one picture and one script.
class Scene {
public:
    explicit Scene(const std::string& script) {
        folder_ = fs::temp_directory_path() / ("veltrana-bench-particles-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "particlesystems");
        std::ofstream(folder_ / "particlesystems/glow.png", std::ios::binary) << gfxtest::MakePng(32, 32);
        std::ofstream(folder_ / "particlesystems/bench.lua", std::ios::binary) << script;
        fs::create_directories(folder_ / "strings");
        std::ofstream(folder_ / "strings/en.txt", std::ios::binary) << "# no texts needed\n";
        ::setenv("VELTRANA_DATA", folder_.c_str(), 1);
        PG50::TPlatform::Create();
        PG50::TPlatform::GetInstance()->SetBackend(std::make_unique<PG50::THeadlessBackend>());
        PG50::pfSetDataRoot(folder_.string());
    }
    ~Scene() {
        PG50::TPlatform::Destroy();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

private:
    fs::path folder_;
};

// 200 particles alive at any time: 400 per second living half a second, capped at 200.
constexpr const char* kScript =
    "emitters = { { texture = 'particlesystems/glow', position = 'dLocus', rate = 400, max = 200,\n"
    "  life = 500, speed = {0.05, 0.2}, gravity = {0, 0.0002}, colour = {{1, 1, 1, 1}, {1, 0.4, 0, 1}},\n"
    "  alpha = {1, 0}, size = {1, 0.3}, spin = {-0.01, 0.01}, additive = true } }\n";

// One frame of the game: a 12 ms step and the draw, with the system already full.
void RunFrames(benchmark::State& state, const std::string& script) {
    Scene scene(script);
    Locus locus;
    PG50::TLuaParticleSystem system;
    system.RegisterDataSource("dLocus", &locus);
    if (!system.Load("particlesystems/bench.lua")) {
        state.SkipWithError("the benchmark script did not load");
        return;
    }
    for (int i = 0; i < 100; ++i) system.Update(12);   // fill up to the cap
    auto* backend = static_cast<PG50::THeadlessBackend*>(PG50::TPlatform::GetInstance()->GetBackend());
    for (auto _ : state) {
        backend->ClearRecords();
        backend->BeginFrame();
        system.Update(12);
        system.Draw(PG50::TVec3());
        benchmark::DoNotOptimize(system.GetParticleCount());
    }
    state.counters["particles"] = static_cast<double>(system.GetParticleCount());
}

void BM_Particles200_UpdateAndDraw(benchmark::State& state) { RunFrames(state, kScript); }
BENCHMARK(BM_Particles200_UpdateAndDraw)->Unit(benchmark::kMicrosecond);

// The same with a Lua update hook that changes a field every step: the script's own cost on top.
void BM_Particles200_WithLuaHook(benchmark::State& state) {
    RunFrames(state, std::string(kScript) +
                         "local t = 0\nfunction update(ms) t = t + ms; emitters[1].rate = 400 + t % 2 end\n");
}
BENCHMARK(BM_Particles200_WithLuaHook)->Unit(benchmark::kMicrosecond);

}  // namespace
