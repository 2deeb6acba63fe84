// What the power-ups cost headless on the first level: one animation step plus the draw of each power-up at
// its busiest moment (every sprite moving, the clouds full, the bolts flickering), and a whole chain
// lightning from its button to the settled board.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../bench_data.h"
#include "play/game.h"
#include "play/game_damage.h"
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

// The first level open on an idle board; a power-up gets its charge when its button is pressed.
struct firstLevel {
    levelSession session;
    TGame* game = nullptr;

    firstLevel() : session(options(), 0, 0) {
        if (!session.open()) return;
        game = session.game();
        while (game->levelRun().firstFrame || game->isBoardBusy() || session.dialog() || session.inputPending()) {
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

// Fires power-up w (at the middle of the board when it needs a target), lets it run `intoRunMs` and then on
// until `reached` holds, then times one step and one draw there again and again; the clock stands still, so
// the moment stays the busiest.
void BusiestStep(benchmark::State& state, int w, int intoRunMs,
                 bool (*reached)(const veltrana::Weapons&) = nullptr) {
    firstLevel level;
    if (!level.game) {
        state.SkipWithError("the first level did not open");
        return;
    }
    level.press(w);
    if (veltrana::Weapons::isTargeted(w)) level.session.click(veltrana::board[10][5].pos);
    level.frames(intoRunMs);
    veltrana::Weapons& weapons = veltrana::TPowerUpHold::powerUps(*level.game);
    while (reached && weapons.active && !reached(weapons)) level.session.frame();
    if (!weapons.active) {
        state.SkipWithError("the power-up did not run");
        return;
    }
    veltrana::TParticleEffect* effect = weapons.effectOf(w);
    // The particle sprites of the effect that the particle task steps (freeze time has none).
    std::vector<veltrana::TFxSpriteRef> particles;
    if (effect) particles.push_back(effect->particle);
    if (w == veltrana::LIGHTNING) particles.insert(particles.end(), {weapons.lightning.rumble, weapons.lightning.boom});
    if (w == veltrana::TSUNAMI) particles.push_back(weapons.tsunami.tail);
    if (w == veltrana::LANDSLIDE) particles.push_back(weapons.landslide.tail);
    auto* backend = PG50::THeadlessBackend::GetCurrent();
    // A sweep moves on by steps, not by time: it is put back to the measured moment before every step.
    veltrana::TSweepEffect* sweep = w == veltrana::TSUNAMI     ? static_cast<veltrana::TSweepEffect*>(&weapons.tsunami)
                                    : w == veltrana::LANDSLIDE ? &weapons.landslide
                                                               : nullptr;
    const PG50::TVec2 sweepAt = sweep ? sweep->drawPosition : PG50::TVec2();
    const std::vector<veltrana::sweepCell> sweepCells = sweep ? sweep->cells : std::vector<veltrana::sweepCell>();
    for (auto _ : state) {
        backend->ClearRecords();
        backend->BeginFrame();
        if (sweep) {
            sweep->drawPosition = sweepAt;
            sweep->cells = sweepCells;
        }
        weapons.Update();
        // The particle task's share of the step: every sprite of the effect one 12 ms step on.
        for (const veltrana::TFxSpriteRef& fx : particles)
            if (fx) fx->Update(12);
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

// The hurricane's whirlwind in the middle of its run with its blocks spinning; the tsunami's and the
// landslide's wave past the middle of its stretch, the wave and its tail full and half the items drifting
// after it; the ice frame fading in, every piece's alpha set and drawn.
bool washing(const veltrana::TSweepEffect& sweep) {
    return sweep.state.get() == veltrana::EffectStateTag::WORKING_S1 && !sweep.cells.empty() &&
           sweep.cells[sweep.cells.size() / 2].hit;
}
void BM_HurricaneBusiestStep(benchmark::State& state) { BusiestStep(state, veltrana::HURRICANE, 4000); }
void BM_TsunamiBusiestStep(benchmark::State& state) {
    BusiestStep(state, veltrana::TSUNAMI, 0, [](const veltrana::Weapons& w) { return washing(w.tsunami); });
}
void BM_LandslideBusiestStep(benchmark::State& state) {
    BusiestStep(state, veltrana::LANDSLIDE, 0, [](const veltrana::Weapons& w) { return washing(w.landslide); });
}
void BM_FreezeTimeBusiestStep(benchmark::State& state) { BusiestStep(state, veltrana::FREEZETIME, 1500); }
BENCHMARK(BM_HurricaneBusiestStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TsunamiBusiestStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LandslideBusiestStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreezeTimeBusiestStep)->Unit(benchmark::kMicrosecond);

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
        if (!level.game->powerUps().active) {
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
