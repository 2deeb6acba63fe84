// What a player waits for: one durable record, a whole progress save, and loading it back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/debug.h"
#include "base/file.h"
#include "prefs/prefsdb.h"
#include "progress_records.h"

using PG50::TPrefsDB;

namespace {

using prefs_records::kProgress;
using prefs_records::Record;

// A user folder of its own, on the same disk as the player's (not /tmp, which may live in memory),
// with one profile that is current.
class Store {
public:
    Store() {
        const char* home = std::getenv("HOME");
        std::string pattern = std::string(home ? home : ".") + "/.cache/veltrana-bench-XXXXXX";
        std::filesystem::create_directories(std::filesystem::path(pattern).parent_path());
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        PG50::pfSetUserRoot(folder_);
        prefs_ = new TPrefsDB(true);
        if (!prefs_->IsPersistent()) std::abort();
        prefs_->SetString("name", "Bench", 0, true);
        prefs_->SetCurrentUser(0);
    }
    ~Store() {
        delete prefs_;
        std::filesystem::remove_all(folder_);
    }
    TPrefsDB& prefs() { return *prefs_; }

private:
    std::string folder_;
    TPrefsDB* prefs_ = nullptr;
};

std::vector<std::vector<char>> ProgressBuffers() {
    std::vector<std::vector<char>> buffers;
    for (const prefs_records::Record& record : kProgress) buffers.emplace_back(static_cast<size_t>(record.size), '\x2a');
    return buffers;
}

void SaveProgress(TPrefsDB& prefs, std::vector<std::vector<char>>& buffers, char generation) {
    TPrefsDB::Transaction save(prefs);
    for (size_t i = 0; i < std::size(kProgress); ++i) {
        buffers[i][0] = generation;
        prefs.SetBinary(kProgress[i].key, buffers[i].data(), kProgress[i].size, TPrefsDB::kCurrentUser, true);
    }
}

void BM_DurableSetBinary(benchmark::State& state) {
    Store store;
    std::vector<char> record(static_cast<size_t>(state.range(0)), '\x11');
    char generation = 0;
    for (auto _ : state) {
        record[0] = ++generation;
        if (!store.prefs().SetBinary("UserCurrentStationSaveData", record.data(), static_cast<int>(record.size()),
                                     TPrefsDB::kCurrentUser, true)) {
            state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DurableSetBinary)->Arg(272)->Arg(5440)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchedSetInt(benchmark::State& state) {
    Store store;
    int value = 0;
    for (auto _ : state) store.prefs().SetInt("soundlevel", ++value % 1000, TPrefsDB::kCurrentUser, false);
}
BENCHMARK(BM_BatchedSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProgressSave(benchmark::State& state) {
    Store store;
    auto buffers = ProgressBuffers();
    char generation = 0;
    for (auto _ : state) SaveProgress(store.prefs(), buffers, ++generation);
}
BENCHMARK(BM_ProgressSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProgressLoad(benchmark::State& state) {
    Store store;
    auto buffers = ProgressBuffers();
    SaveProgress(store.prefs(), buffers, 1);
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kProgress); ++i) {
            int got = store.prefs().GetBinary(kProgress[i].key, buffers[i].data(), kProgress[i].size,
                                              TPrefsDB::kCurrentUser);
            if (got != kProgress[i].size) state.SkipWithError("record missing");
        }
        benchmark::DoNotOptimize(buffers.data());
    }
}
BENCHMARK(BM_ProgressLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Opening the store at start: the integrity check and the schema.
void BM_OpenStore(benchmark::State& state) {
    Store store;
    auto buffers = ProgressBuffers();
    SaveProgress(store.prefs(), buffers, 1);
    for (auto _ : state) {
        TPrefsDB again(true);
        benchmark::DoNotOptimize(again.GetNumUsers());
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
