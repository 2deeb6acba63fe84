// What the 2x pictures cost to load: the pictures of a level and every picture of the data tree, read,
// decoded and uploaded through the SDL backend at 1x and at 2x (the window made the size that picks each).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/file.h"
#include "bench_data.h"
#include "base/platform.h"
#include "gfx/pixelscale.h"
#include "gfx/texture.h"
#include "sdl/sdl_backend.h"

namespace {

namespace fs = std::filesystem;

std::string DataRoot() { return bench::dataRoot(); }

// The display, opened once for all runs, letterboxed so the window's size alone decides the scale; null when
// there is none (no DISPLAY) or it cannot be opened.
PG50::TSdlBackend* OpenDisplay() {
    static PG50::TSdlBackend* const backend = []() -> PG50::TSdlBackend* {
        if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == '\0') return nullptr;
        setenv("SDL_RENDER_VSYNC", "0", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        PG50::TPlatform::Create();
        PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
        PG50::pfSetDataRoot(DataRoot());
        platform->SetBackend(std::make_unique<PG50::TSdlBackend>());
        platform->SetDisplay(1024, 768, false, true, 0);
        return platform->OpenDisplay() ? static_cast<PG50::TSdlBackend*>(platform->GetBackend()) : nullptr;
    }();
    return backend;
}

// Makes the window the size at which the display asks for that set; false when it will not.
bool UseSet(PG50::TSdlBackend& backend, int set) {
    SDL_SetWindowSize(backend.GetWindow(), 1024 * set, 768 * set);
    PG50::TEvent event;
    for (int i = 0; i < 20 && PG50::pfPictureSetFor(PG50::pfPixelScale()) != set; ++i) {
        while (backend.PollEvent(event)) {
        }
        SDL_Delay(10);
    }
    return PG50::TTexture::WantedPictureSet() == set;
}

// The pictures one level shows: its background, the strips and plate, tiles, the seven item types in their
// looks, the border pieces, the power-up buttons and icons, the globe timer, the match numbers and cursors.
std::vector<std::string> LevelPictures() {
    std::vector<std::string> names = {"backgrounds/bg_1", "ui/hud/top_bar", "ui/hud/bottom_bar",
                                      "ui/hud/board_panel", "ui/hud/lock", "ui/hud/weapon_charge",
                                      "ui/hud/weapon_locked", "pics/KEK_CSEMPE.jpg", "pics/Sarga_Csempe.jpg",
                                      "pics/CSEMPE3_PIROS.png", "pics/CSEMPE3_PIROS_LAKAT_CLOSE.png",
                                      "pics/CSEMPE3_PIROS_LAKAT_OPEN.png", "cursor/mousecursor_game",
                                      "cursor/mousecursor_weapon", "quicktask/buborek"};
    const std::regex quoted("=\"([^\"]+)\"");
    for (const char* style : {"levels/itemstyle_7", "levels/borderstyle_gold"}) {
        std::ifstream in(DataRoot() + "/" + style);
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, quoted) && m[1].str().find('/') != std::string::npos) names.push_back(m[1]);
        }
    }
    for (const char* state : {"normal", "hover", "pressed", "disabled"}) names.push_back(std::string("ui/buttons/weapon_slot_") + state);
    for (int w = 1; w <= 8; ++w) names.push_back("pics/weapons/weapon_icons/w" + std::to_string(w) + "_icon");
    for (const char* folder : {"pics/earthtimer", "pics/matchimages"}) {
        for (const auto& entry : fs::directory_iterator(DataRoot() + "/" + folder)) {
            names.push_back(std::string(folder) + "/" + entry.path().filename().string());
        }
    }
    return names;
}

// Every picture file of the 1x set, by its data name with extension.
std::vector<std::string> EveryPicture() {
    std::vector<std::string> names;
    const fs::path root = DataRoot();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it->path().filename() == "2x") {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".png" || ext == ".jpg")) names.push_back(fs::relative(it->path(), root).string());
    }
    return names;
}

void LoadAll(benchmark::State& state, const std::vector<std::string>& names) {
    PG50::TSdlBackend* backend = OpenDisplay();
    const int set = static_cast<int>(state.range(0));
    if (!backend || !UseSet(*backend, set)) {
        state.SkipWithError("no display (DISPLAY), or the window could not be made the size of the set");
        return;
    }
    double pixelBytes = 0;
    int loaded = 0;
    for (auto _ : state) {
        std::vector<PG50::TTextureRef> held;
        held.reserve(names.size());
        for (const std::string& name : names) held.push_back(PG50::TTexture::Get(name.c_str()));
        state.PauseTiming();
        pixelBytes = 0;
        loaded = 0;
        for (const auto& t : held) {
            if (!t) continue;
            ++loaded;
            pixelBytes += 4.0 * t->GetWidth() * t->GetHeight() * t->GetPictureSet() * t->GetPictureSet();
        }
        held.clear();   // given back: the next round reads them again
        state.ResumeTiming();
    }
    state.counters["pictures"] = loaded;
    state.counters["texture_MB"] = pixelBytes / 1e6;
}

void BM_LoadLevelPictures(benchmark::State& state) { LoadAll(state, LevelPictures()); }
BENCHMARK(BM_LoadLevelPictures)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LoadEveryPicture(benchmark::State& state) { LoadAll(state, EveryPicture()); }
BENCHMARK(BM_LoadEveryPicture)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
