// What the window system costs per frame: drawing a dialog of 30 widgets, delivering mouse moves over it, and
// building it from its layout. Runs on the headless backend, so it measures the engine's own work (layout,
// text, the window tree), not a graphics card.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/engine.h"
#include "base/file.h"
#include "base/platform.h"
#include "headless/headless_backend.h"
#include "text/font.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, because opening an ofstream does not. The temporary
// stream is flushed and closed at the end of its statement, so the file is complete when this
// returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds only the signature and header of a picture, with no pixel data after them. Both literals
// contain zero bytes, so their lengths (16 and 9) are passed explicitly; without them the string
// would end at the first zero.
std::string Png(int w, int h) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores sizes as four bytes, highest first: 900 is 0x384 and becomes 00 00 03 84.
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0}) png += static_cast<char>((v >> shift) & 0xFF);
    return png + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

// A dialog as the options screen has it: 10 texts, 10 buttons (half with pictures), 5 sliders, 5 images.
std::string ThirtyWidgetDialog() {
    std::string layout = "return { type = 'ModalWindow', name = 'bench', x = 'centre', y = 'centre', w = 900, h = 700,"
                         " background = 'ui/frame',\n";
    for (int i = 0; i < 10; ++i)
        layout += "{ type = 'Text', name = 'text" + std::to_string(i) + "', x = 20, y = " + std::to_string(20 + i * 40) +
                  ", w = 400, h = 36, text = 'Line <b>" + std::to_string(i) + "</b> of the options', align = 'centre' },\n";
    // Odd numbers get the three pictures, even ones only a label. The tops run from 20 to 470 in
    // steps of 50, which leaves 6 between buttons 44 high.
    for (int i = 0; i < 10; ++i)
        layout += "{ type = 'Button', name = 'button" + std::to_string(i) + "', x = 440, y = " +
                  std::to_string(20 + i * 50) + ", w = 200, h = 44, label = 'Button " + std::to_string(i) + "'" +
                  (i % 2 ? ", up = 'ui/button', hover = 'ui/button', down = 'ui/button'" : "") + " },\n";
    for (int i = 0; i < 5; ++i)
        layout += "{ type = 'Slider', name = 'slider" + std::to_string(i) + "', x = 660, y = " + std::to_string(20 + i * 40) +
                  ", w = 220, h = 24, value = 0.5 },\n";
    for (int i = 0; i < 5; ++i)
        layout += "{ type = 'Image', name = 'image" + std::to_string(i) + "', x = " + std::to_string(20 + i * 80) +
                  ", y = 560, texture = 'ui/icon' },\n";
    return layout + "}\n";
}

// Gives each run its own data folder, platform and window manager, so nothing opened in one
// benchmark is carried into the next.
class UiFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        // The process id keeps two runs started at the same time out of each other's files.
        data_ = fs::temp_directory_path() / ("veltrana-bench-ui-" + std::to_string(::getpid()));
        WriteFile(data_ / PG50::TFont::kFallbackFile, std::string("\0\1\0\0", 4) + std::string(60, '\0'));
        WriteFile(data_ / "ui/frame.png", Png(900, 700));
        WriteFile(data_ / "ui/button.png", Png(200, 44));
        WriteFile(data_ / "ui/icon.png", Png(64, 64));
        WriteFile(data_ / "scripts/bench.lua", ThirtyWidgetDialog());
        PG50::pfPGInit();
        PG50::pfSetDataRoot(data_.string());
        PG50::pfSetUserRoot((data_ / "user").string());
        auto backend = std::make_unique<PG50::THeadlessBackend>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty. It does
        // not own the backend and must not be used after TearDown.
        backend_ = backend.get();
        PG50::TPlatform::GetInstance()->SetBackend(std::move(backend));
        PG50::TFont::ResetDefaults();
        manager_ = PG50::TWindowManager::GetInstance();
    }
    void TearDown(const benchmark::State&) override {
        PG50::TWindowManager::Destroy();
        PG50::TPlatform::Destroy();
        std::error_code ec;
        // With an error code, a failed removal does not throw out of the teardown.
        fs::remove_all(data_, ec);
    }

protected:
    fs::path data_;
    PG50::THeadlessBackend* backend_ = nullptr;
    PG50::TWindowManager* manager_ = nullptr;
};

BENCHMARK_F(UiFixture, DrawThirtyWidgetDialog)(benchmark::State& state) {
    // Opened before the loop, so building the layout is not timed. After SkipWithError the loop
    // body does not run.
    if (!manager_->DoModal("scripts/bench.lua")) state.SkipWithError("the layout did not open");
    for (auto _ : state) {
        backend_->BeginFrame();
        manager_->DrawStack();
        backend_->EndFrame();
        backend_->ClearRecords();
    }
    // Counts widgets rather than frames: 1000 iterations report 30000 items.
    state.SetItemsProcessed(state.iterations() * 30);
}

BENCHMARK_F(UiFixture, MouseMovesOverTheDialog)(benchmark::State& state) {
    if (!manager_->DoModal("scripts/bench.lua")) state.SkipWithError("the layout did not open");
    PG50::TEvent move;
    move.type = PG50::TEvent::kMouseMove;
    int step = 0;
    for (auto _ : state) {
        // The points stay within x 100 to 899 and y 60 to 709, inside the centred 900 by 700
        // dialog, which covers 62 to 962 and 34 to 734 of the 1024 by 768 display. Steps 0 and 1
        // give (100, 60) and (137, 113), so successive moves land far apart.
        move.position = PG50::TVec2(static_cast<float>(100 + (step * 37) % 800), static_cast<float>(60 + (step * 53) % 650));
        ++step;
        benchmark::DoNotOptimize(manager_->HandleEvent(move));
    }
}

BENCHMARK_F(UiFixture, OpenAndCloseTheDialog)(benchmark::State& state) {
    for (auto _ : state) {
        PG50::TModalWindow* modal = manager_->DoModal("scripts/bench.lua");
        if (!modal) {
            state.SkipWithError("the layout did not open");
            // Inside a running loop SkipWithError does not leave it, and modal is null here, so
            // the break must come before PopModal.
            break;
        }
        // Closing is part of the timed work and keeps dialogs from stacking up over the
        // iterations.
        manager_->PopModal(modal->GetID());
    }
}

}  // namespace
