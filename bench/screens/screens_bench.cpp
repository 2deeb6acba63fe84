// Processor time per second of the game's screens left alone (main menu, world map, play window) on the SDL
// backend, and the time from starting the program to the loading screen's first picture.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/engine.h"
#include "base/platform.h"
#include "progress/userdata.h"
#include "app/entry.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMeasureSeconds = 3.0;   // each screen is measured over this much wall time
constexpr double kSettleSeconds = 2.0;    // after it opened: fades, the view's move, tutorials

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);   // every thread: the game's, the mixer's and the software renderer's
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

fs::path freshUserFolder() {
    char pattern[] = "/tmp/veltrana-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? fs::path(made) : fs::path();
}

// The game, started once for the whole program as main() starts it, with one player.
PG50::TEngine* game() {
    static PG50::TEngine* engine = nullptr;
    static bool tried = false;
    if (tried) return engine;
    tried = true;
    if (!haveDisplay()) return nullptr;
    setenv("VELTRANA_DATA", VELTRANA_BENCH_DATA, 0);
    setenv("VELTRANA_USER_DIR", freshUserFolder().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VELTRANA_SEED", "7", 1);
    PG50::pfPGInit();
    PG50::TPlatform::GetInstance()->SetBackend(PG50::pfCreateBackend());
    veltrana::setupEngineConfig();
    PG50::TPlatform::GetInstance()->SetConfig(PG50::TPlatform::kDrawOnDemand, "1");
    static PG50::TEngine running;
    if (!running.Start("", veltrana::gameCallbacks())) return nullptr;
    engine = &running;
    return engine;
}

void runFor(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) game()->RunFrame();
}

void lua(const char* text) { PG50::TWindowManager::GetInstance()->GetScript()->DoLuaString(text, -1, 0); }

// Opens the screen, lets it settle, then measures the processor time of the loop left alone.
void measureScreen(benchmark::State& state, const char* open) {
    if (!game()) {
        state.SkipWithError("DISPLAY is not set: no window to measure");
        return;
    }
    game()->SetDrawOnDemand(state.range(0) != 0);
    for (auto _ : state) {
        lua(open);
        runFor(kSettleSeconds);
        const uint64_t drawnBefore = game()->GetDrawnFrameCount();
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = Clock::now();
        runFor(kMeasureSeconds);
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        state.SetIterationTime(wall);
        state.counters["cpu_%"] = 100.0 * (cpuSeconds() - cpuBefore) / wall;
        state.counters["frames/s"] = static_cast<double>(game()->GetDrawnFrameCount() - drawnBefore) / wall;
    }
}

// Argument: 1 draws on demand (the game as it ships), 0 draws every frame (as before).
void BM_MainMenuLeftAlone(benchmark::State& state) {
    measureScreen(state, "whenLoaded(function() if GetNumUsers() == 0 then CreateNewUser('Bench') end; showMainMenu() end)");
}
BENCHMARK(BM_MainMenuLeftAlone)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_WorldMapLeftAlone(benchmark::State& state) { measureScreen(state, "swapToWorldMap()"); }
BENCHMARK(BM_WorldMapLeftAlone)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The level itself, with no tutorial over it (a dialog holds the level still).
void BM_PlayWindowLeftAlone(benchmark::State& state) {
    if (veltrana::userData* progress = veltrana::userData::GetInstance()) progress->setTutorialsEnabled(false);
    measureScreen(state, "swapToGame()");
}
BENCHMARK(BM_PlayWindowLeftAlone)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// From starting the program to its first picture on the display (the loading screen), warm disk cache:
// the program is started anew for each repetition and ended once it has shown that picture.
void BM_StartToFirstPicture(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("DISPLAY is not set: no window to measure");
        return;
    }
    for (auto _ : state) {
        const fs::path user = freshUserFolder();
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, out[1], STDERR_FILENO);
        const std::string data = std::string("VELTRANA_DATA=") + VELTRANA_BENCH_DATA;
        const std::string userDir = "VELTRANA_USER_DIR=" + user.string();
        const std::string display = std::string("DISPLAY=") + std::getenv("DISPLAY");
        char* env[] = {const_cast<char*>(data.c_str()), const_cast<char*>(userDir.c_str()),
                       const_cast<char*>(display.c_str()), const_cast<char*>("SDL_AUDIODRIVER=dummy"), nullptr};
        char* args[] = {const_cast<char*>(VELTRANA_BENCH_GAME), nullptr};
        pid_t child = 0;
        const auto started = Clock::now();
        const int spawned = posix_spawn(&child, VELTRANA_BENCH_GAME, &files, nullptr, args, env);
        posix_spawn_file_actions_destroy(&files);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            state.SkipWithError("the game could not be started");
            return;
        }
        // Its standard error says when the first picture was presented.
        std::string text;
        bool shown = false;
        char buffer[4096];
        pollfd wait{out[0], POLLIN, 0};
        while (!shown && poll(&wait, 1, 30000) > 0) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            shown = text.find("SDL: first picture presented") != std::string::npos;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        close(out[0]);
        std::error_code ec;
        fs::remove_all(user, ec);
        if (!shown) {
            state.SkipWithError("the game showed no picture");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToFirstPicture)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
