// How long a full progress save (eleven values, one durable transaction) and a load take on this disk.
// The game saves at every level end and map decision, and loads when a player is chosen.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/settings.h"
#include "harness.h"
#include "progress/userdata.h"
#include "shell/log.h"

namespace {

// A player in the middle of the game: every record holds real numbers.
class PlayerMidGame {
public:
    PlayerMidGame() {
        vtest::HarnessOptions options;
        options.tempData = true;
        options.startEngine = false;
        harness_ = std::make_unique<vtest::Harness>(options);
        veltrana::resetLogState();
        veltrana::TSettings::CreateInstance();
        veltrana::TSettings::GetInstance()->CreateNewUser("Bench");
        veltrana::userData& p = *veltrana::userData::GetInstance();
        for (int s = 0; s < 7; ++s)
            for (int l = 1; l <= 6; ++l) {
                p.setLevelResult({100 * l, l, 2 * l, 3 * l, 4 * l}, {50, 10, 4, 1, 2, 60000 + 1000 * l});
                p.setNextLevel(static_cast<int8_t>(s), static_cast<int8_t>(l));
            }
        p.unlockWeapon(veltrana::EARTHQUAKE);
        p.addWeaponCharge(veltrana::EARTHQUAKE);
        veltrana::allTimeSpent = 3600000;
    }
    ~PlayerMidGame() {
        veltrana::TSettings::DestroyInstance();
        harness_.reset();
    }

private:
    std::unique_ptr<vtest::Harness> harness_;
};

void BM_SaveUserData(benchmark::State& state) {
    PlayerMidGame player;
    veltrana::userData& p = *veltrana::userData::GetInstance();
    for (auto _ : state) {
        p.addResources(1, 0, 0, 0, 0);
        if (!p.saveUserData()) state.SkipWithError("the save was not stored");
    }
}
BENCHMARK(BM_SaveUserData)->Unit(benchmark::kMillisecond);

void BM_LoadUserData(benchmark::State& state) {
    PlayerMidGame player;
    veltrana::userData& p = *veltrana::userData::GetInstance();
    p.saveUserData();
    for (auto _ : state) {
        p.loadUserData();
        benchmark::DoNotOptimize(p.getPoints());
    }
}
BENCHMARK(BM_LoadUserData)->Unit(benchmark::kMicrosecond);

}  // namespace
