// Window-system helpers of the headless harness.
#include "ui_harness.h"

#include "gfx/texture.h"
#include "text/font.h"

namespace vtest {

namespace {
// Answers true for each event, whether or not a window took it.
bool uiEvent(const PG50::TEvent& event) {
    PG50::TWindowManager::GetInstance()->HandleEvent(event);
    return true;
}
void uiDraw() { PG50::TWindowManager::GetInstance()->DrawStack(); }
void uiUpdate(float seconds) { PG50::TWindowManager::GetInstance()->Update(seconds); }
}  // namespace

PG50::TEngineCallbacks UiCallbacks() {
    PG50::TEngineCallbacks callbacks;
    callbacks.event = uiEvent;
    callbacks.draw = uiDraw;
    callbacks.update = uiUpdate;
    return callbacks;
}

// Lays out the signature and the IHDR chunk by hand and stops there, with no picture data after
// it. Literals holding zero bytes are given their length, since the string would otherwise end at
// the first zero.
std::string PngOfSize(int width, int height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0d", 4) + "IHDR";
    // PNG stores numbers with the high byte first: a width of 300 becomes 00 00 01 2C.
    for (int value : {width, height}) {
        png += static_cast<char>((value >> 24) & 0xFF);
        png += static_cast<char>((value >> 16) & 0xFF);
        png += static_cast<char>((value >> 8) & 0xFF);
        png += static_cast<char>(value & 0xFF);
    }
    png += std::string("\x08\x06\0\0\0", 5);   // 8-bit RGBA
    png += std::string(4, '\0');               // the checksum nobody here reads
    return png;
}

// 64 bytes: the TrueType version mark 00 01 00 00, then zeros. The explicit length keeps the
// leading zero byte from making the string empty.
std::string FakeFontFile() { return std::string("\0\1\0\0", 4) + std::string(60, '\0'); }

HarnessOptions UiHarnessTest::Options() {
    HarnessOptions options;
    options.tempData = true;
    options.callbacks = UiCallbacks();
    return options;
}

void UiHarnessTest::SetUp() {
    PG50::TWindowManager::Destroy();   // a window manager left by an earlier test is not this test's
    harness = std::make_unique<Harness>(Options());
    PG50::TTexture::ForgetMissing();
    PG50::TFont::ResetDefaults();
    // Comes after the harness is made, because the file goes into its temporary data folder.
    harness->WriteDataFile(PG50::TFont::kFallbackFile, FakeFontFile());
}

void UiHarnessTest::TearDown() {
    // The windows go first, while the engine and backend they were opened on still exist.
    PG50::TWindowManager::Destroy();
    harness.reset();
}

std::string UiHarnessTest::Write(const std::string& name, const std::string& contents) {
    harness->WriteDataFile(name, contents);
    return name;
}

PG50::TModalWindow* UiHarnessTest::OpenModal(const std::string& name, const std::string& layout) {
    Write(name, layout);
    return Manager().DoModal(name);
}

PG50::TVec2 UiHarnessTest::CentreOf(const PG50::TWindow* window) const {
    const PG50::TRect r = window->GetScreenRect();
    // The cast before halving keeps the half pixel: edges 10 and 15 give 12.5.
    return PG50::TVec2(static_cast<float>(r.x1 + r.x2) / 2, static_cast<float>(r.y1 + r.y2) / 2);
}

void UiHarnessTest::ClickOn(const PG50::TWindow* window) {
    const PG50::TVec2 p = CentreOf(window);
    harness->Click(p.x, p.y);
}

}  // namespace vtest
