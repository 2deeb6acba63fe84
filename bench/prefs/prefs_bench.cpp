// What a player waits for: one durable record, a whole progress save, and loading it back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/debug.h"
#include "base/file.h"
#include "prefs/prefsdb.h"
#include "prefs/salvage.h"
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
        // mkdtemp writes the unique name over the six X's in place, so it needs a writable string
        // and an existing parent folder. Without HOME the folder is made under the working
        // directory.
        std::string pattern = std::string(home ? home : ".") + "/.cache/veltrana-bench-XXXXXX";
        std::filesystem::create_directories(std::filesystem::path(pattern).parent_path());
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        // Must come before the TPrefsDB is made, so that the database opens in this folder and not
        // in the player's own.
        PG50::pfSetUserRoot(folder_);
        prefs_ = new TPrefsDB(true);
        // A store that does not persist would make the disk timings meaningless, so the run stops
        // here.
        if (!prefs_->IsPersistent()) std::abort();
        prefs_->SetString("name", "Bench", 0, true);
        // The benchmarks write and read with kCurrentUser, which needs a current profile.
        prefs_->SetCurrentUser(0);
    }
    // The database is closed before its folder is removed. After Close() the pointer is null and
    // the delete does nothing.
    ~Store() {
        delete prefs_;
        std::filesystem::remove_all(folder_);
    }
    // Not to be called after Close(), which leaves prefs_ null.
    TPrefsDB& prefs() { return *prefs_; }
    const std::string& folder() const { return folder_; }
    // The store closed; the folder stays until the end.
    void Close() {
        delete prefs_;
        prefs_ = nullptr;
    }

private:
    std::string folder_;
    TPrefsDB* prefs_ = nullptr;
};

// One buffer per entry of kProgress, in the same order and of the entry's size; SaveProgress and
// BM_ProgressLoad rely on the shared index.
std::vector<std::vector<char>> ProgressBuffers() {
    std::vector<std::vector<char>> buffers;
    for (const prefs_records::Record& record : kProgress) buffers.emplace_back(static_cast<size_t>(record.size), '\x2a');
    return buffers;
}

// The transaction lives until the function returns, so all the records are written inside it. The
// caller passes a generation that goes into the first byte of each record, so a save differs from
// the one before when the generation does.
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
        // Changes one byte so that no write repeats the content of the one before it.
        record[0] = ++generation;
        if (!store.prefs().SetBinary("UserCurrentStationSaveData", record.data(), static_cast<int>(record.size()),
                                     TPrefsDB::kCurrentUser, true)) {
            state.SkipWithError("write failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Two record sizes, the second twenty times the first, show how the cost grows with the data. Real
// time is used because waiting for the disk takes no CPU time.
BENCHMARK(BM_DurableSetBinary)->Arg(272)->Arg(5440)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchedSetInt(benchmark::State& state) {
    Store store;
    int value = 0;
    // The value runs 1, 2, up to 999, then 0 and on again, so it changes with every call. The last
    // argument is false here, where BM_DurableSetBinary passes true.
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
    // Saved once before the timing so that every record is there to be read; the loop then reads
    // back into the same buffers.
    SaveProgress(store.prefs(), buffers, 1);
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kProgress); ++i) {
            int got = store.prefs().GetBinary(kProgress[i].key, buffers[i].data(), kProgress[i].size,
                                              TPrefsDB::kCurrentUser);
            // A record that is absent or of another length would make the load look cheaper than
            // it is, so the run is marked as failed.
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
        // Opened while the Store's own connection is still open. It is destroyed at the end of
        // each pass, so closing it is timed as well.
        TPrefsDB again(true);
        benchmark::DoNotOptimize(again.GetNumUsers());
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->UseRealTime();

// A store of `players` players, each with a name and a whole progress save, its last page overwritten: the
// file's bytes, made in the store's folder.
std::string DamagedStore(Store& store, int players) {
    auto buffers = ProgressBuffers();
    // Starts at 1 because the Store constructor has already named player 0.
    for (int i = 1; i < players; ++i) store.prefs().SetString("name", "Player", i, true);
    for (int i = 0; i < players; ++i) {
        // SaveProgress writes for the current user, so each player has to be made current first.
        // The player's number goes into the first byte of the records.
        store.prefs().SetCurrentUser(i);
        SaveProgress(store.prefs(), buffers, static_cast<char>(i));
    }
    // The path is read before Close(), after which prefs() can't be used. Closing comes before
    // reading the file because SQLite moves its write-ahead log into the main file when the last
    // connection closes; the bytes are then complete on their own.
    const std::string path = store.prefs().GetPath();
    store.Close();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t page = 4096;
    // Overwrites the last 4096 bytes and keeps the length: in a file of 40960 bytes, those from
    // 36864 on. The file must hold at least that much, or the subtraction wraps round and replace
    // throws.
    bytes.replace(bytes.size() - page, page, std::string(page, '\x5a'));
    return bytes;
}

// Reading what is left of a damaged store, page by page (the file already in memory).
void BM_SalvageRead(benchmark::State& state) {
    Store store;
    // The store is built and damaged once, outside the timing; the loop only reads the bytes in
    // memory.
    const std::string bytes = DamagedStore(store, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PG50::TSalvagedStore rows = PG50::SalvageStoreBytes(bytes, std::string());
        if (rows.values.empty()) state.SkipWithError("nothing read");
        benchmark::DoNotOptimize(rows.values.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SalvageRead)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The start on a damaged store: inspection, reading, the fresh store written durably, the renames.
void BM_OpenDamagedStore(benchmark::State& state) {
    Store store;
    const std::string bytes = DamagedStore(store, static_cast<int>(state.range(0)));
    const std::filesystem::path folder = store.folder();
    const std::filesystem::path path = folder / "prefs.sqlite";
    // Keeps the messages of the repeated salvage out of the output and out of the timing; the sink
    // is reset after the loop.
    PG50::pfSetDebugSink([](const PG50::str&) {});
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass must start from the same folder, so the broken copies set aside by the pass
        // before are removed; otherwise they would pile up. The rfind from position 0 is a test
        // for the prefix.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("prefs.sqlite.broken-", 0) == 0) std::filesystem::remove(entry.path());
        }
        // These side files would belong to the fresh store of the previous pass and must not be
        // paired with the damaged bytes written next. Removing a file that isn't there is no
        // error.
        std::filesystem::remove(path.string() + "-wal");
        std::filesystem::remove(path.string() + "-shm");
        // The temporary stream is closed at the end of this statement, so the whole file is
        // written before the timing resumes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        state.ResumeTiming();
        TPrefsDB again(true);
        // Confirms that the open really took the salvage path; an ordinary open would give a time
        // for something else.
        if (!again.HasSalvageNotice()) state.SkipWithError("not salvaged");
    }
    PG50::pfSetDebugSink(nullptr);
}
BENCHMARK(BM_OpenDamagedStore)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
