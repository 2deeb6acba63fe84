// The board's per-step cost: one animation step of the board during a long cascade, and filling a whole
// board with items that make no run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "base/debug.h"
#include "base/engine.h"
#include "base/file.h"
#include "base/platform.h"
#include "board/board.h"
#include "play/game.h"
#include "headless/headless_backend.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

namespace fs = std::filesystem;
using namespace veltrana;

namespace {

// A full playfield with a few locks and two holes, four basic items and one OTHER.
constexpr const char* kLevel =
    "[Common]\nremainingTime=\"120\"\n#\n"
    "[TileImages]\nsimple=\"pics/s.png\"\ndouble=\"pics/d.png\"\ntriple=\"pics/t.png\"\n"
    "lock_closed=\"pics/lc.png\"\nlock_opened=\"pics/lo.png\"\n#\n"
    "[ItemStyle]\nfoodLevel=\"1\"\nmoneyLevel=\"2\"\nstoneLevel=\"3\"\nwoodlevel=\"1\"\nItemFileName=\"levels/items\"\n#\n"
    "[BorderStyle]\nBorderFileName=\"levels/border\"\n#\n"
    "[Table]\n"
    "22222222222222222222\n"
    "22222222222222222222\n"
    "22225222222222522222\n"
    "22222222200222222222\n"
    "33333333300333333333\n"
    "33333333333333333333\n"
    "22222242222222242222\n"
    "22222222222222222222\n"
    "11111111111111111111\n"
    "11111111111111111111\n";
constexpr const char* kItems =
    "itemType=\"FOOD\"\n[Level1]\nitemImageNormal=\"pics/f\"\nitemImageHigh=\"pics/fh\"\n$\n"
    "itemType=\"MONEY\"\n[Level2]\nitemImageNormal=\"pics/m\"\nitemImageHigh=\"pics/mh\"\n$\n"
    "itemType=\"STONE\"\n[Level3]\nitemImageNormal=\"pics/st\"\nitemImageHigh=\"pics/sth\"\n$\n"
    "itemType=\"WOOD\"\n[Level1]\nitemImageNormal=\"pics/w\"\nitemImageHigh=\"pics/wh\"\n$\n"
    "itemType=\"OTHER\"\nitemImageNormal=\"pics/o\"\nitemImageHigh=\"pics/oh\"\n$\n#\n";

void quiet(const PG50::str&) {}

// The headless engine with a data folder holding the level above.
class benchEngine {
public:
    benchEngine() {
        PG50::pfSetDebugSink(quiet);
        auto backend = std::make_unique<PG50::THeadlessBackend>();
        PG50::pfPGInit();
        data_ = fs::temp_directory_path() / ("veltrana-board-bench-" + std::to_string(::getpid()));
        fs::create_directories(data_ / "levels");
        std::ofstream(data_ / "levels" / "bench") << kLevel;
        std::ofstream(data_ / "levels" / "items") << kItems;
        std::ofstream(data_ / "levels" / "border") << "#\n";
        PG50::pfSetDataRoot(data_.string());
        PG50::pfSetUserRoot((data_ / "user").string());
        PG50::TPlatform::GetInstance()->SetBackend(std::move(backend));
        PG50::TPlatform::GetInstance()->GetRandom().Seed(11);
        resetLogState();
    }
    ~benchEngine() {
        PG50::TWindowManager::Destroy();
        PG50::TPlatform::Destroy();
        std::error_code ec;
        fs::remove_all(data_, ec);
    }

    // A play window with the level loaded and a board full of items at rest.
    std::unique_ptr<TGame> newGame() {
        resetBoard();
        auto game = std::make_unique<TGame>();
        game->loadLevel("levels/bench");
        game->fillBoard();
        return game;
    }

private:
    fs::path data_;
};

benchEngine& engine() {
    static benchEngine e;
    return e;
}

// Three whole rows go at once, as a power-up might leave them: 60 items fade out, everything above falls,
// 60 new items come in at the top and settle, with the runs they happen to make.
void startCascade(TGame& game) {
    for (int row = 4; row <= 6; ++row) {
        for (int col = 1; col <= 20; ++col)
            if (tileHoldsItems(col, row) && board[col][row].item.type.get() != IT_NONE)
                game.addToFadeOutVector(col, row, false, TC_MATCH);
        game.queueFallAbove(1, row, 20, row);
    }
}

void BM_CascadeStep(benchmark::State& state) {
    std::unique_ptr<TGame> game = engine().newGame();
    // Every step, and separately the first 30 steps of each cascade, when the lists are longest.
    std::vector<double> stepNs, busyNs;
    stepNs.reserve(1 << 20);
    busyNs.reserve(1 << 18);
    size_t cascades = 0;
    int sinceStart = 0;
    for (auto _ : state) {
        if (!game->boardAnimsActive()) {
            state.PauseTiming();
            startCascade(*game);
            ++cascades;
            sinceStart = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        game->stepBoardAnims(TGame::kStepMs);
        const auto end = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(end - start).count();
        if (stepNs.size() < stepNs.capacity()) stepNs.push_back(ns);
        if (sinceStart++ < 30 && busyNs.size() < busyNs.capacity()) busyNs.push_back(ns);
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2] / 1000.0;
    };
    if (!stepNs.empty()) {
        state.counters["median_us"] = median(stepNs);
        state.counters["p99_us"] = stepNs[stepNs.size() * 99 / 100] / 1000.0;
        state.counters["busy_median_us"] = median(busyNs);
    }
    state.counters["steps_per_cascade"] =
        cascades ? static_cast<double>(state.iterations()) / static_cast<double>(cascades) : 0.0;
    game.reset();
    resetBoard();
}
BENCHMARK(BM_CascadeStep);

void BM_FillBoard(benchmark::State& state) {
    std::unique_ptr<TGame> game = engine().newGame();
    for (auto _ : state) {
        state.PauseTiming();
        for (int col = 0; col < kBoardCols; ++col)
            for (int row = 0; row < kBoardRows; ++row) board[col][row].item = itemData();
        state.ResumeTiming();
        game->fillBoard();
        benchmark::DoNotOptimize(board[10][5].item.type);
    }
    game.reset();
    resetBoard();
}
BENCHMARK(BM_FillBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
