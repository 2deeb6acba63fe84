// Processor time per second of the game's screens on the SDL backend: left alone (main menu, world map, a
// level), a level's cascade of moves and each power-up, with the pictures per second, the slowest frames and
// the memory in use; and the time from starting the program to its first picture and to the main menu.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/engine.h"
#include "base/platform.h"
#include "progress/userdata.h"
#include "app/entry.h"
#include "screen_tour.h"
#include "sdl/sdl_backend.h"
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

PG50::TSdlBackend* sdl() { return static_cast<PG50::TSdlBackend*>(PG50::TPlatform::GetInstance()->GetBackend()); }

// The resident memory of the process, in MB.
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// A stretch of the running game measured: processor time, pictures, the time between pictures (what the
// player sees as a frame), each picture's own work (drawing and presenting) and its share of the display
// drawn again.
class Stretch {
public:
    Stretch() : cpu_(cpuSeconds()), wall_(Clock::now()), drawn_(game()->GetDrawnFrameCount()), last_(wall_) {}
    // One frame of the game, measured.
    void frame() {
        const uint64_t before = game()->GetDrawnFrameCount();
        game()->RunFrame();
        if (game()->GetDrawnFrameCount() == before) return;
        const auto now = Clock::now();
        intervals_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
        work_.push_back(sdl()->LastFrameWorkMs());
        redrawn_ += sdl()->LastRedrawnShare();
        last_ = now;
    }
    void report(benchmark::State& state) {
        const double wall = std::chrono::duration<double>(Clock::now() - wall_).count();
        state.SetIterationTime(wall);
        const double pictures = static_cast<double>(game()->GetDrawnFrameCount() - drawn_);
        state.counters["cpu_%"] = 100.0 * (cpuSeconds() - cpu_) / wall;
        state.counters["frames/s"] = pictures / wall;
        // The first interval runs from the start of the stretch, not from a picture: left out.
        if (intervals_.size() > 1) intervals_.erase(intervals_.begin());
        state.counters["p99_frame_ms"] = percentile(intervals_, 0.99);
        state.counters["p99_work_ms"] = percentile(work_, 0.99);
        state.counters["redrawn_%"] = pictures > 0 ? 100.0 * redrawn_ / pictures : 0;
        state.counters["rss_MB"] = residentMb();
    }

private:
    double cpu_;
    Clock::time_point wall_;
    uint64_t drawn_;
    Clock::time_point last_;
    std::vector<double> intervals_, work_;
    double redrawn_ = 0;
};

// The first level, open and standing still, ready for moves and power-ups.
veltrana::TGame* openSettledLevel(benchmark::State& state) {
    if (!game()) {
        state.SkipWithError("DISPLAY is not set: no window to measure");
        return nullptr;
    }
    game()->SetDrawOnDemand(true);
    veltrana::tour::openLevel();
    veltrana::tour::settleLevel([] { game()->RunFrame(); });
    runFor(1.0);
    veltrana::TGame* level = veltrana::tour::playWindow();
    if (!level) state.SkipWithError("the level did not open");
    return level;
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

// The name prompt over the main menu, its field focused and its caret blinking: a first start (no player yet)
// opens it by itself, otherwise it is asked for. Closed again afterwards.
void BM_NamePromptLeftAlone(benchmark::State& state) {
    if (!game()) {
        state.SkipWithError("DISPLAY is not set: no window to measure");
        return;
    }
    game()->SetDrawOnDemand(true);
    for (auto _ : state) {
        lua("whenLoaded(function() showMainMenu(); if GetNumUsers() > 0 then askForName() end end)");
        runFor(kSettleSeconds);
        Stretch stretch;
        const uint64_t run = game()->GetFrameCount();
        const auto end = Clock::now() + std::chrono::duration<double>(kMeasureSeconds);
        while (Clock::now() < end) stretch.frame();
        stretch.report(state);
        // How often the loop woke at all: the blink's wake-ups, not one a display frame.
        state.counters["wakeups/s"] = static_cast<double>(game()->GetFrameCount() - run) / kMeasureSeconds;
        lua("QuitToMainMenu()");
        runFor(0.1);
    }
}
BENCHMARK(BM_NamePromptLeftAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_WorldMapLeftAlone(benchmark::State& state) { measureScreen(state, "swapToWorldMap()"); }
BENCHMARK(BM_WorldMapLeftAlone)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The level itself, with no tutorial over it (a dialog holds the level still).
void BM_PlayWindowLeftAlone(benchmark::State& state) {
    if (veltrana::userData* progress = veltrana::userData::GetInstance()) progress->setTutorialsEnabled(false);
    measureScreen(state, "swapToGame()");
    state.counters["rss_MB"] = residentMb();
}
BENCHMARK(BM_PlayWindowLeftAlone)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A cascade: fifteen moves one after another, each as soon as the board is calm again after the last, with
// the runs, falls and fade-ins they bring.
void BM_LevelCascade(benchmark::State& state) {
    veltrana::TGame* level = openSettledLevel(state);
    if (!level) return;
    for (auto _ : state) {
        Stretch stretch;
        int moves = 0;
        for (; moves < state.range(0); ++moves) {
            if (!veltrana::tour::startMove(*level)) break;
            for (int i = 0; i < 3000 && level->isBoardBusy(); ++i) stretch.frame();
        }
        stretch.report(state);
        state.counters["moves"] = moves;
    }
}
BENCHMARK(BM_LevelCascade)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Each power-up from its button to the calm board after it.
void BM_LevelPowerup(benchmark::State& state) {
    veltrana::TGame* level = openSettledLevel(state);
    if (!level) return;
    const int w = static_cast<int>(state.range(0));
    state.SetLabel(veltrana::tour::powerupName(w));
    for (auto _ : state) {
        Stretch stretch;
        if (!veltrana::tour::firePowerup(*level, w)) {
            state.SkipWithError("the power-up did not start");
            return;
        }
        for (int i = 0; i < 6000 && level->isBoardBusy(); ++i) stretch.frame();
        stretch.report(state);
    }
}
BENCHMARK(BM_LevelPowerup)->DenseRange(1, 7)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
        // The backend's own switches pass through, so that one run can measure the game both ways.
        const char* before = std::getenv("PG50_FULLSCREEN_BEFORE_SHOWN");
        const std::string mode = std::string("PG50_FULLSCREEN_BEFORE_SHOWN=") + (before ? before : "0");
        char* env[] = {const_cast<char*>(data.c_str()), const_cast<char*>(userDir.c_str()),
                       const_cast<char*>(display.c_str()), const_cast<char*>("SDL_AUDIODRIVER=dummy"),
                       const_cast<char*>(mode.c_str()), nullptr};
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
