// The play window's costs: the headless bot playing a whole level of three minutes from the game's start to
// the end of the run, and one animation step of the play window while a level is played.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../bench_data.h"
#include "board/board.h"
#include "base/file.h"
#include "base/platform.h"
#include "play/game.h"
#include "play/level_recorder.h"
#include "headless/headless_backend.h"
#include "play_bot.h"
#include "app/entry.h"
#include "shell/log.h"
#include "sim_engine.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

namespace fs = std::filesystem;
using veltrana::TGame;

constexpr int kThreeMinutes = 180;

using bench::dataRoot;

// The first level of the game that lasts at least `seconds`, as (station, level); the first level when
// none does.
std::pair<int, int> levelOfLength(int seconds) {
    const std::string root = dataRoot();
    const std::string key = "remainingTime=\"";
    for (int index = 0; index < veltrana::kStationCount * veltrana::kLevelsPerStation; ++index) {
        std::ifstream in(fs::path(root) / "levels" / (std::to_string(index + 1) + "-new"));
        std::string line;
        while (std::getline(in, line)) {
            const size_t at = line.find(key);
            if (at != std::string::npos && std::atoi(line.c_str() + at + key.size()) >= seconds)
                return {index / veltrana::kLevelsPerStation, index % veltrana::kLevelsPerStation};
        }
    }
    return {0, 0};
}

// The headless engine on the data tree, with a fixed seed.
veltrana::sim::engineOptions fixedEngine() {
    veltrana::sim::engineOptions engine;
    engine.dataDir = dataRoot();
    engine.seed = 7;
    return engine;
}

void BM_BotPlaysAThreeMinuteLevel(benchmark::State& state) {
    const auto [station, level] = levelOfLength(kThreeMinutes);
    veltrana::sim::playOptions options;
    options.station = station;
    options.level = level;
    options.engine.dataDir = dataRoot();
    if (state.range(0) > 0) options.maxMs = state.range(0);
    int64_t gameMs = 0, moves = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        options.engine.seed = seed++;
        const veltrana::sim::playResult run = veltrana::sim::playLevel(options);
        if (!run.ran) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        gameMs += run.gameTimeMs;
        moves += run.moves;
    }
    state.counters["gameSeconds"] = benchmark::Counter(static_cast<double>(gameMs) / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
// Three minutes of the level's own time, and the whole run the command makes by default (the level's time
// and five minutes more, unless the level is completed first).
BENCHMARK(BM_BotPlaysAThreeMinuteLevel)
    ->Arg(kThreeMinutes * 1000)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The play screen opened on the headless engine, and a level played step by step: the bot's move whenever
// the board is calm, dialogs closed, the level started again before its time runs out; only the steps are
// timed.
void BM_OnTaskAnimateStep(benchmark::State& state) {
    veltrana::sim::simEngine sim(fixedEngine());
    if (!sim.ok()) {
        state.SkipWithError(sim.error().c_str());
        return;
    }
    veltrana::setLogLevel(veltrana::LOG_OFF);   // as a player runs the game
    veltrana::registerWindowTypes();
    PG50::TWindowManager* windows = PG50::TWindowManager::GetInstance();
    windows->ShowScreen("scripts/game.lua");
    TGame* game = nullptr;
    for (size_t i = 0; i < windows->GetScreenWindow()->GetChildCount() && !game; ++i) {
        PG50::TWindow* root = windows->GetScreenWindow()->GetChild(i);
        for (size_t j = 0; j < root->GetChildCount() && !game; ++j)
            if (root->GetChild(j)->IsKindOf(PG50::pfClassIdOf(&TGame::Create))) game = static_cast<TGame*>(root->GetChild(j));
    }
    if (!game) {
        state.SkipWithError("the play screen did not open");
        return;
    }
    PG50::THeadlessBackend* backend = PG50::THeadlessBackend::GetCurrent();
    int64_t moves = 0;
    for (auto _ : state) {
        // The engine's clock moves one step per call, as in play (sounds end, the hint's idle time counts).
        backend->Advance(TGame::kStepMs);
        game->OnTaskAnimate();
        if (windows->GetTopModalWindow() != windows->GetScreenWindow() || game->isBoardBusy() ||
            game->globeGraphics().getRemaining() < 5000 || game->levelRun().gameEnded) {
            state.PauseTiming();
            while (windows->GetTopModalWindow() != windows->GetScreenWindow()) windows->PopModal();
            if (game->globeGraphics().getRemaining() < 5000 || game->levelRun().gameEnded) game->restartLevel();
            state.ResumeTiming();
            continue;
        }
        state.PauseTiming();
        if (const std::optional<veltrana::sim::botMove> move = veltrana::sim::chooseMove(*game)) {
            game->OnMouseDown(veltrana::board[move->first.col][move->first.row].pos);
            game->OnMouseDown(veltrana::board[move->second.col][move->second.row].pos);
            ++moves;
        }
        state.ResumeTiming();
    }
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moves));
}
BENCHMARK(BM_OnTaskAnimateStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One input written to the level's replay file as the game writes it: a line, handed to the system at once.
void BM_RecordInput(benchmark::State& state) {
    veltrana::sim::simEngine sim(fixedEngine());
    if (!sim.ok()) {
        state.SkipWithError(sim.error().c_str());
        return;
    }
    PG50::TPlatform::GetInstance()->SetConfig(veltrana::levelRecorder::kRecordConfig, "1");
    veltrana::levelRecorder recorder;
    recorder.startLevel(0, 0);
    if (!recorder.recording()) {
        state.SkipWithError("the recording did not start");
        return;
    }
    PG50::TEvent move;
    move.type = PG50::TEvent::kMouseMove;
    int64_t n = 0;
    for (auto _ : state) {
        move.position = PG50::TVec2(static_cast<float>(100 + n % 800), static_cast<float>(100 + n % 500));
        if (n++ % 4 == 0) { const auto step = recorder.step(); }
        recorder.input(move);
    }
    state.counters["bytes"] = benchmark::Counter(
        static_cast<double>(std::filesystem::file_size(PG50::pfResolvePath(recorder.fileName().c_str()).value_or(""))) /
            static_cast<double>(n),
        benchmark::Counter::kDefaults);
    recorder.close();
    PG50::TPlatform::GetInstance()->SetConfig(veltrana::levelRecorder::kRecordConfig, "0");
}
BENCHMARK(BM_RecordInput)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
