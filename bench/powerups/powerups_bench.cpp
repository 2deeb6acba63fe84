// What the power-ups cost headless on the first level: one animation step plus the draw of each power-up at
// its busiest moment (every sprite moving, the clouds full, the bolts flickering), and a whole chain
// lightning from its button to the settled board.
#include <benchmark/benchmark.h>

#include <string>

#include "../bench_data.h"
#include "board/game.h"
#include "gfx/renderer.h"
#include "headless/headless_backend.h"
#include "play_bot.h"
#include "progress/userdata.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

using veltrana::TGame;
using veltrana::sim::levelSession;

constexpr int kFrameMs = TGame::kStepMs;

// The first level open on an idle board, with one charge of every power-up of this part.
struct firstLevel {
    levelSession session;
    TGame* game = nullptr;

    firstLevel() : session(options(), 0, 0) {
        if (!session.open()) return;
        game = session.game();
        while (game->firstFrame || game->isBoardBusy() || session.dialog() || session.inputPending()) {
            if (session.dialog() && !session.inputPending()) session.pressDialog();
            session.frame();
        }
    }
    static veltrana::sim::engineOptions options() {
        veltrana::sim::engineOptions o;
        o.dataDir = bench::dataRoot();
        o.seed = 7;
        return o;
    }
    void charge(int w) {
        veltrana::userData& progress = *veltrana::userData::GetInstance();
        progress.unlockWeapon(veltrana::WTYPE(w));
        progress.addWeaponCharge(veltrana::WTYPE(w));
    }
    void press(int w) {
        charge(w);
        session.windows()->GetScript()->DoLuaString(PG50::str::getFormatted("weaponButtonPushed(%d)", w), -1, 0);
    }
    void frames(int ms) {
        for (int t = 0; t < ms; t += kFrameMs) session.frame();
    }
};

// Fires power-up w (at the middle of the board when it needs a target), lets it run `intoRunMs`, then times
// one step and one draw there again and again; the clock stands still, so the moment stays the busiest.
void BusiestStep(benchmark::State& state, int w, int intoRunMs) {
    firstLevel level;
    if (!level.game) {
        state.SkipWithError("the first level did not open");
        return;
    }
    level.press(w);
    if (veltrana::Weapons::isTargeted(w)) level.session.click(veltrana::board[10][5].pos);
    level.frames(intoRunMs);
    veltrana::Weapons& weapons = level.game->weapons;
    if (!weapons.active) {
        state.SkipWithError("the power-up did not run");
        return;
    }
    veltrana::TParticleEffect* effect = weapons.effectOf(w);
    auto* backend = PG50::THeadlessBackend::GetCurrent();
    for (auto _ : state) {
        backend->ClearRecords();
        backend->BeginFrame();
        weapons.Update();
        // The particle task's share of the step: every sprite of the effect one 12 ms step on.
        for (const veltrana::TFxSpriteRef& fx : {effect->particle, weapons.lightning.rumble, weapons.lightning.boom})
            if (fx && (w == veltrana::LIGHTNING || fx == effect->particle)) fx->Update(12);
        PG50::TRenderer::Begin2d();
        weapons.Draw();
        PG50::TRenderer::End2d();
        benchmark::DoNotOptimize(backend->GetDraws().size());
    }
    state.counters["quads"] = static_cast<double>(backend->GetDraws().size());
}

// The earthquake spinning and shrinking its block; the lightning's bolts flickering under the full cloud;
// the chain lightning's fifteen bolts under its great cloud.
void BM_EarthquakeBusiestStep(benchmark::State& state) { BusiestStep(state, veltrana::EARTHQUAKE, 6000); }
void BM_LightningBusiestStep(benchmark::State& state) { BusiestStep(state, veltrana::LIGHTNING, 5000); }
void BM_ChainLightningBusiestStep(benchmark::State& state) { BusiestStep(state, veltrana::CHAINLIGHTNING, 5000); }
BENCHMARK(BM_EarthquakeBusiestStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightningBusiestStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainLightningBusiestStep)->Unit(benchmark::kMicrosecond);

// A whole chain lightning headless: the button, about 8.7 s of game time frame by frame (every frame drawn),
// and the board settling after it.
void BM_ChainLightningWholeRun(benchmark::State& state) {
    firstLevel level;
    if (!level.game) {
        state.SkipWithError("the first level did not open");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        level.press(veltrana::CHAINLIGHTNING);
        if (!level.game->weapons.active) {
            state.SkipWithError("the chain lightning did not run");
            return;
        }
        while (level.game->isBoardBusy()) {
            level.session.frame();
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChainLightningWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
