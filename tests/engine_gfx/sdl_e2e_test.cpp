// The SDL backend on a real X display: pixels read back, input mapping, text, and the mixer on the
// dummy audio driver. Skipped when no display is available.
#include <gtest/gtest.h>

#include <SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/debug.h"
#include "base/file.h"
#include "base/platform.h"
#include "gfx/renderer.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"
#include "png_fixture.h"
#include "requirement.h"
#include "sdl/sdl_backend.h"

namespace gfxtest {
namespace {

using PG50::TColor;
using PG50::TEvent;
using PG50::TQuad;
using PG50::TRect;
using PG50::TSdlBackend;
using PG50::TVec2;

// Opens a real SDL window for each test and judges the backend by what comes out: pixels,
// translated events, text sizes and voice states. Lines logged through the debug sink collect in
// this global list, because the sink is a free function without access to the fixture. Drawing
// tests call BeginFrame, draw, read the pixels and only then call EndFrame. Input tests push SDL
// events through Pump and compare what PollEvent returns. One test hands the backend to the
// platform and draws through the core's sprites.
std::vector<std::string> gDebug;
void Capture(const PG50::str& line) { gDebug.push_back(line.std_str()); }

// SDL loads the X11 and driver libraries at run time and unloads them when it quits; leaks inside them
// would then be reported without names, and the suppressions for system libraries could not match them.
// Marking every library loaded so far as never-unloaded keeps their names for the leak report.
void PinLoadedLibraries() {
    // Each line of this file describes one mapping. The columns before the path hold no slash, so
    // the first slash starts the library's path.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
        // RTLD_NOLOAD keeps dlopen from loading anything new, so the call only adds the no-delete
        // flag to a library already in memory. A library with several mappings is simply marked
        // several times.
        dlopen(line.substr(slash).c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

struct Pixel {
    int r, g, b;
};

// Owns the backend directly instead of going through the test harness. A test may move the backend
// away, because TearDown copes with an empty pointer.
class SdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        VELTRANA_REQUIRE(display != nullptr && *display != '\0', "DISPLAY (the SDL backend needs an X server)");
        // The machines that run this have no sound card; the dummy driver gives a working silent mixer.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        gDebug.clear();
        // The sink is set before the backend exists, so lines logged while it starts and opens the
        // display are captured too.
        PG50::pfSetDebugSink(&Capture);
        backend = std::make_unique<TSdlBackend>();
        PG50::TDisplayMode mode;
        mode.letterbox = true;
        ASSERT_TRUE(backend->OpenDisplay("Veltrana test", mode));
        ASSERT_TRUE(backend->HasDisplay());
        // This has to follow OpenDisplay, since the video libraries are loaded only by then.
        PinLoadedLibraries();
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() / ("veltrana_sdl_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The backend goes before the sink is removed, so anything it logs while closing still
        // reaches Capture.
        backend.reset();
        PG50::pfSetDebugSink(nullptr);
        // The path is still empty when SetUp stopped early, for example on a failed OpenDisplay,
        // and then there is nothing to remove.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Creates missing parent folders, so names such as pics/blue.png work. The temporary stream
    // closes at the end of its statement, so the file is complete before the path is returned.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Corners run clockwise from the top left, and the texture coordinates follow the same order,
    // so the whole picture is shown upright.
    static TQuad Rect(float l, float t, float r, float b) {
        TQuad q;
        q.corners[0] = {l, t};
        q.corners[1] = {r, t};
        q.corners[2] = {r, b};
        q.corners[3] = {l, b};
        q.uv[0] = {0, 0};
        q.uv[1] = {1, 0};
        q.uv[2] = {1, 1};
        q.uv[3] = {0, 1};
        return q;
    }

    // Reads the frame drawn so far, in display pixels (the test window is exactly 1024 x 768).
    void Read() {
        ASSERT_TRUE(backend->ReadPixels(pixels, width, height));
        ASSERT_EQ(width, 1024);
        ASSERT_EQ(height, 768);
    }
    // Needs a Read or ReadPixels call first, and does not check the range. Pixels are four bytes
    // each, row by row from the top: 150,150 starts at byte (150 * 1024 + 150) * 4 = 615000. Alpha
    // is left out.
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // Events that SDL itself would queue: pushed through SDL, so its own mapping applies as it would.
    std::vector<TEvent> Pump(const std::vector<SDL_Event>& in) {
        // The event is taken by value because SDL_PushEvent wants a pointer to a non-const event.
        for (SDL_Event e : in) SDL_PushEvent(&e);
        std::vector<TEvent> out;
        TEvent event;
        while (backend->PollEvent(event)) out.push_back(event);
        return out;
    }
    // The position is in window pixels, before any scaling to the display size, and the window id
    // ties the event to the test's window.
    SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(backend->GetWindow());
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    std::unique_ptr<TSdlBackend> backend;
    std::filesystem::path dir;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(SdlTest, TexturedQuadsFillsAndClipsReachThePixels) {
    // Opaque white, so the colour passed to DrawQuad is exactly what should appear.
    const std::vector<uint8_t> white(16 * 16 * 4, 255);
    const auto texture = backend->CreateTexture(white.data(), 16, 16);
    ASSERT_NE(texture, 0u);

    backend->BeginFrame();
    backend->DrawQuad(texture, Rect(100, 100, 300, 200), TColor(1, 0, 0, 1), PG50::BlendMode::kAlpha);
    // Same texture and blend: the backend sends both in one batch, each with its own colour.
    backend->DrawQuad(texture, Rect(100, 250, 200, 300), TColor(0, 1, 0, 1), PG50::BlendMode::kAlpha);
    backend->FillRect(TRect(400, 400, 500, 500), TColor(0, 1, 0, 0.5f));
    // Additive blue over the red quad makes magenta; half-alpha tint over black makes half grey.
    backend->DrawQuad(texture, Rect(250, 100, 350, 200), TColor(0, 0, 1, 1), PG50::BlendMode::kAdditive);
    backend->DrawQuad(texture, Rect(600, 100, 700, 200), TColor(1, 1, 1, 0.5f), PG50::BlendMode::kAlpha);
    // The clip keeps only columns 800 to 900 of a quad that spans 750 to 950, so the samples at
    // 775 and 925 stay black and the one at 850 is yellow.
    const TRect clip(800, 0, 900, 768);
    backend->SetClip(&clip);
    backend->DrawQuad(texture, Rect(750, 300, 950, 400), TColor(1, 1, 0, 1), PG50::BlendMode::kAlpha);
    backend->SetClip(nullptr);
    Read();
    backend->EndFrame();

    struct Case {
        int x, y;
        Pixel want;
    };
    // The red quad ends at x = 300 and the blue one starts at 250, so 280 shows their sum and 320
    // blue alone. Half-alpha green over black gives about 0.5 * 255, or 128.
    const Case cases[] = {
        {150, 150, {255, 0, 0}},   {150, 275, {0, 255, 0}},   {280, 150, {255, 0, 255}}, {320, 150, {0, 0, 255}}, {450, 450, {0, 128, 0}},
        {650, 150, {128, 128, 128}}, {775, 350, {0, 0, 0}},   {850, 350, {255, 255, 0}}, {925, 350, {0, 0, 0}},
        {50, 50, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Pixel p = At(c.x, c.y);
        // The tolerance of 3 absorbs rounding in the blending, where a half may come out as 127 or
        // 128.
        EXPECT_NEAR(p.r, c.want.r, 3) << c.x << "," << c.y;
        EXPECT_NEAR(p.g, c.want.g, 3) << c.x << "," << c.y;
        EXPECT_NEAR(p.b, c.want.b, 3) << c.x << "," << c.y;
    }
}

// The picture kept between frames: a frame like the last draws nothing again, a small change only around
// itself; lost render targets and a window made smaller give a whole picture made again, never a stale one.
TEST_F(SdlTest, TheKeptPictureRedrawsOnlyChangesAndIsMadeAgainWholeWhenLost) {
    ASSERT_TRUE(backend->KeepsPicture());
    backend->CheckKeptPicture(true);
    int squareX = 100;
    auto frame = [&] {
        backend->BeginFrame();
        backend->FillRect(TRect(0, 0, 1024, 768), TColor(0.2f, 0.3f, 0.4f, 1));
        backend->FillRect(TRect(squareX, 100, squareX + 100, 200), TColor(1, 0, 0, 1));
        backend->EndFrame();
        return backend->LastRedrawnShare();
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        bool whole;
    };
    // The first picture is whole; where the driver draws on the processor, so are the next ones, until a
    // present has shown that the window's back buffer keeps the picture.
    EXPECT_DOUBLE_EQ(frame(), 1.0);
    uint64_t frames = 1;
    const bool software = std::any_of(gDebug.begin(), gDebug.end(),
                                      [](const std::string& line) { return line.find("on the processor") != std::string::npos; });
    for (int i = 0; software && !backend->DrawsInWindow() && i < 5; ++i, ++frames) EXPECT_DOUBLE_EQ(frame(), 1.0);
    EXPECT_EQ(backend->DrawsInWindow(), software);
    const std::vector<Step> steps = {
        {"the same frame again", [] {}, false},
        {"the square moved", [&] { squareX = 110; }, false},
        {"the window was shown anew", [&] {
             SDL_Event shown{};
             shown.type = SDL_WINDOWEVENT;
             shown.window.event = SDL_WINDOWEVENT_EXPOSED;
             shown.window.windowID = SDL_GetWindowID(backend->GetWindow());
             Pump({shown});
         }, software},   // only the window's own buffer is drawn again whole; a texture keeps its pixels
        {"the render targets were lost", [&] {
             SDL_Event lost{};
             lost.type = SDL_RENDER_TARGETS_RESET;
             Pump({lost});
         }, true},
        {"the window was made smaller", [&] {
             SDL_SetWindowSize(backend->GetWindow(), 512, 384);
             for (int i = 0; i < 20; ++i) {   // the window system answers in its own time
                 SDL_Delay(10);
                 Pump({});
                 int w = 0, h = 0;
                 SDL_GetRendererOutputSize(SDL_GetRenderer(backend->GetWindow()), &w, &h);
                 if (w == 512) break;
             }
         }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        const double share = frame();
        if (step.whole) {
            EXPECT_DOUBLE_EQ(share, 1.0);
        } else {
            EXPECT_LT(share, 0.05);
        }
    }
    EXPECT_EQ(backend->GetKeptCheck().frames, frames + steps.size());
    EXPECT_EQ(backend->GetKeptCheck().worstPixels, 0u);
    // What the window shows at its new size is the whole picture: the square and the ground round it.
    ASSERT_TRUE(backend->ReadPixels(pixels, width, height));
    ASSERT_EQ(width, 512);
    EXPECT_GT(At(80, 75).r, 200);   // the square, at half the size
    EXPECT_LT(At(10, 10).r, 80);
}

TEST_F(SdlTest, APictureWithATransparentMarginDrawsTheSamePixelsCutToItsVisiblePart) {
    // A soft disc in the middle of a 64 x 48 picture, the rest fully transparent: loaded from a file it is
    // drawn cut to its visible box; made from the same pixels in memory it is drawn whole.
    const int w = 64, h = 48;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x - 31.5f, y - 23.5f);
            if (d >= 14) continue;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 250, p[1] = static_cast<uint8_t>(4 * x), p[2] = static_cast<uint8_t>(5 * y);
            p[3] = static_cast<uint8_t>(255 * (1 - d / 14));
        }
    int lw = 0, lh = 0;
    const auto loaded = backend->LoadTexture(WriteFile("pics/puff.png", MakePngOf(w, h, rgba)), lw, lh);
    const auto made = backend->CreateTexture(rgba.data(), w, h);
    ASSERT_NE(loaded, 0u);
    ASSERT_NE(made, 0u);
    // Upright, scaled, turned and sheared about many places, in both blend modes, over a patterned ground.
    auto draw = [&](PG50::BackendTextureId texture) {
        backend->BeginFrame();
        backend->FillRect(TRect(0, 0, 1024, 768), TColor(0.1f, 0.2f, 0.3f, 1));
        backend->FillRect(TRect(300, 0, 700, 768), TColor(0.6f, 0.5f, 0.2f, 1));
        for (int i = 0; i < 40; ++i) {
            const float cx = 60.0f + 23.7f * static_cast<float>(i), cy = 100.0f + 13.3f * static_cast<float>(i % 37);
            const float angle = 0.37f * static_cast<float>(i), scale = 0.7f + 0.11f * static_cast<float>(i % 9);
            const TVec2 ax(std::cos(angle) * w * scale, std::sin(angle) * w * scale);
            const TVec2 ay(-std::sin(angle) * h * scale * 1.3f, std::cos(angle) * h * scale * 1.3f);
            TQuad q = Rect(0, 0, 1, 1);
            q.corners[0] = TVec2(cx, cy) - ax * 0.5f - ay * 0.5f;
            q.corners[1] = q.corners[0] + ax;
            q.corners[2] = q.corners[0] + ax + ay;
            q.corners[3] = q.corners[0] + ay;
            backend->DrawQuad(texture, q, TColor(1, 1, 1, 0.9f), i % 3 == 0 ? PG50::BlendMode::kAdditive : PG50::BlendMode::kAlpha);
        }
        Read();
        backend->EndFrame();
    };
    draw(made);
    const std::vector<uint8_t> whole = pixels;
    draw(loaded);
    ASSERT_EQ(whole.size(), pixels.size());
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(whole[i + c]) - int(pixels[i + c]));
            worst = std::max(worst, d);
            if (d > TSdlBackend::kBlendRounding) ++differing;
        }
    EXPECT_EQ(differing, 0u) << "by up to " << worst;
    // The discs are there at all: the middle of the first one is lit.
    EXPECT_GT(At(60, 100).r, 200);
}

TEST_F(SdlTest, PicturesLoadFromFilesAndMissingOnesGiveZeroWithALine) {
    int w = 0, h = 0;
    const auto id = backend->LoadTexture(WriteFile("pics/blue.png", MakePng(30, 20, 0, 0, 255)), w, h);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    gDebug.clear();
    // The sizes still hold 30 and 20 from the picture above, so the zero checked next proves that
    // a failed load resets the width.
    EXPECT_EQ(backend->LoadTexture((dir / "pics/none.png").string(), w, h), 0u);
    EXPECT_EQ(w, 0);
    ASSERT_EQ(gDebug.size(), 1u);
    EXPECT_NE(gDebug[0].find("none.png"), std::string::npos);
    // A file that exists but cannot be decoded must fail in the same way as a missing one.
    EXPECT_EQ(backend->LoadTexture(WriteFile("pics/bad.png", "not a png"), w, h), 0u);
    backend->DestroyTexture(id);
    backend->DestroyTexture(id);   // twice: harmless
}

TEST_F(SdlTest, SpritesDrawnThroughTheCoreLandOnTheDisplay) {
    PG50::TPlatform::Create();
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    ASSERT_NE(platform, nullptr);
    WriteFile("pics/tile.png", MakePng(40, 40, 0, 255, 0));
    WriteFile("pics/white.png", MakePng(40, 40));
    PG50::pfSetDataRoot(dir.string());
    {
        // Hand the open backend to the platform for the core's calls, and take it back afterwards.
        platform->SetBackend(std::move(backend));
        // The platform owns the backend from here on and the fixture's pointer is empty, so Read
        // and Pump cannot be used. The plain pointer stands in for it while the platform lives.
        auto* sdl = static_cast<TSdlBackend*>(platform->GetBackend());
        auto sprite = PG50::TSprite::Create(0, PG50::TTexture::Get("pics/tile"));
        ASSERT_NE(sprite->GetTexture(), nullptr);
        sprite->GetDrawSpec().SetPosition(512, 384);
        sprite->GetDrawSpec().Scale(2);
        auto child = PG50::TSprite::Create(0, PG50::TTexture::Get("pics/white"));
        child->GetDrawSpec().SetPosition(100, 0);   // 200 display pixels right of the parent, 80 wide
        child->GetDrawSpec().color = TColor(1, 0, 1, 1);
        sprite->AddChild(child);

        sdl->BeginFrame();
        PG50::TRenderer::Begin2d();
        sprite->Draw();
        PG50::TRenderer::End2d();
        ASSERT_TRUE(sdl->ReadPixels(pixels, width, height));
        sdl->EndFrame();
        // The parent is 40 * 2 = 80 pixels wide and covers 472 to 552 across and 344 to 424 down,
        // so 550,420 is just inside and 560,384 just outside. The child inherits the scale: its
        // centre is at 512 + 100 * 2 = 712.
        const Pixel centre = At(512, 384), edge = At(550, 420), outside = At(560, 384), child_ = At(712, 384);
        EXPECT_GT(centre.g, 250);
        EXPECT_GT(edge.g, 250);
        EXPECT_LT(outside.g, 5);
        EXPECT_GT(child_.r, 250);   // white tinted magenta
        EXPECT_LT(child_.g, 5);
        EXPECT_GT(child_.b, 250);
        // Both sprites hold textures, so they are released while the platform and its backend
        // still exist.
        sprite.reset();
        child.reset();
    }
    PG50::TPlatform::Destroy();
}

TEST_F(SdlTest, MousePositionsArriveInDisplayCoordinatesInBothScalingModes) {
    // Half the display size in both directions, so window position 256,192 must arrive as 512,384
    // and 128,96 as 256,192.
    SDL_SetWindowSize(backend->GetWindow(), 512, 384);
    SDL_PumpEvents();
    Pump({});   // the resize
    // The small window has the same 4:3 shape as the display, so letterboxing adds no bars and
    // both modes must give the same positions.
    for (bool letterbox : {true, false}) {
        PG50::TDisplayMode mode;
        mode.letterbox = letterbox;
        ASSERT_TRUE(backend->SetDisplayMode(mode));
        auto events = Pump({Motion(256, 192), Motion(128, 96)});
        std::vector<TEvent> moves;
        // The mode change may queue events of its own, so only the moves are compared.
        for (const TEvent& e : events) {
            if (e.type == TEvent::kMouseMove) moves.push_back(e);
        }
        ASSERT_EQ(moves.size(), 2u) << "letterbox " << letterbox;
        EXPECT_NEAR(moves[0].position.x, 512, 2) << "letterbox " << letterbox;
        EXPECT_NEAR(moves[0].position.y, 384, 2) << "letterbox " << letterbox;
        EXPECT_NEAR(moves[1].position.x, 256, 2) << "letterbox " << letterbox;
        EXPECT_NEAR(moves[1].position.y, 192, 2) << "letterbox " << letterbox;
    }
}

// A window shown again, resized or moved to a screen of another density must be drawn again (for its new
// pixels); a focus change alone needs no new picture.
TEST_F(SdlTest, WindowEventsThatLoseThePictureAskForANewOne) {
    Pump({});
    (void)backend->TakeLostPicture();
    struct Case {
        Uint8 event;
        bool lost;
    };
    const Case cases[] = {{SDL_WINDOWEVENT_EXPOSED, true},          {SDL_WINDOWEVENT_SIZE_CHANGED, true},
                          {SDL_WINDOWEVENT_DISPLAY_CHANGED, true},  {SDL_WINDOWEVENT_RESTORED, true},
                          {SDL_WINDOWEVENT_FOCUS_GAINED, false},    {SDL_WINDOWEVENT_MOVED, false}};
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(backend->GetWindow());
        e.window.event = c.event;
        Pump({e});
        EXPECT_EQ(backend->TakeLostPicture(), c.lost) << "window event " << static_cast<int>(c.event);
        EXPECT_FALSE(backend->TakeLostPicture()) << "told once";
    }
}

TEST_F(SdlTest, SystemAndKeyEventsAreTranslated) {
    std::vector<SDL_Event> in;
    SDL_Event e{};
    e.type = SDL_QUIT;
    in.push_back(e);
    // SDL_Event is a union, so it is zeroed before a different kind of event is filled in.
    // Otherwise bytes of the previous kind would show up in the new fields.
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(backend->GetWindow());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.push_back(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    in.push_back(e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    in.push_back(e);
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.mod = KMOD_LSHIFT;
    in.push_back(e);
    e.key.keysym.sym = SDLK_F3;
    e.key.keysym.mod = 0;
    in.push_back(e);
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_LEFT;
    in.push_back(e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    // Two characters in three bytes of UTF-8. The one SDL event must be split into two character
    // events at the character boundary, not at a byte.
    std::strcpy(e.text.text, "\xC3\xA4z");
    in.push_back(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(backend->GetWindow());
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.clicks = 1;
    e.button.x = 10;
    e.button.y = 20;
    in.push_back(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    in.push_back(e);

    auto out = Pump(in);
    struct Want {
        int type, param1, param2;
    };
    // One row per expected event, in the order pushed. Focus lost and gained differ in the first
    // parameter, shift sets the second one of the 'a' key, and the text input takes two rows, so
    // ten SDL events give eleven rows.
    const Want want[] = {
        {TEvent::kClose, 0, 0},        {TEvent::kActivate, 0, 0},        {TEvent::kActivate, 1, 0},
        {TEvent::kKeyDown, TEvent::kEscape, 0}, {TEvent::kKeyDown, 'a', 1}, {TEvent::kKeyDown, TEvent::kF1 + 2, 0},
        {TEvent::kKeyUp, TEvent::kLeft, 0}, {TEvent::kChar, 0, 0},        {TEvent::kChar, 0, 0},
        {TEvent::kMouseDown, 1, 1},   {TEvent::kMouseWheel, 0, -2},
    };
    // Other events SDL adds on its own (window shown, exposed) are dropped by the backend or come first.
    std::vector<TEvent> relevant;
    for (const TEvent& ev : out) {
        // These kinds can turn up at any point because of the real window and pointer, so they are
        // removed before the order is compared.
        if (ev.type != TEvent::kMouseMove && ev.type != TEvent::kMouseLeave && ev.type != TEvent::kDisplayModeChanged)
            relevant.push_back(ev);
    }
    std::string seen;
    for (const TEvent& ev : relevant) seen += std::to_string(ev.type) + "/" + std::to_string(ev.param1) + " ";
    // Adds the list of received types and first parameters to the message of any check that fails
    // below.
    SCOPED_TRACE(seen);
    // SDL reports focus changes of its own when the window appears: our sequence starts at the close.
    size_t start = 0;
    while (start < relevant.size() && relevant[start].type != TEvent::kClose) ++start;
    // If no close event came, start equals the size and the difference is 0, so the test stops
    // here before it indexes past the end.
    ASSERT_GE(relevant.size() - start, std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const TEvent& ev = relevant[start + i];
        EXPECT_EQ(ev.type, want[i].type) << i;
        EXPECT_EQ(ev.param1, want[i].param1) << i;
        EXPECT_EQ(ev.param2, want[i].param2) << i;
    }
    // Entries 7 and 8 are the two character events, counted from the close event.
    EXPECT_STREQ(relevant[start + 7].text, "\xC3\xA4");
    EXPECT_STREQ(relevant[start + 8].text, "z");
    EXPECT_NEAR(relevant[start + 9].position.x, 10, 1);
}

TEST_F(SdlTest, FullscreenSwitchReportsADisplayModeChange) {
    PG50::TDisplayMode mode;
    mode.fullscreen = true;
    mode.letterbox = true;
    ASSERT_TRUE(backend->SetDisplayMode(mode));
    EXPECT_TRUE(backend->IsFullscreen());
    auto out = Pump({});
    bool changed = false;
    // Other events may surround the change, so one match anywhere is enough. Its first parameter
    // must be 1 after switching to fullscreen.
    for (const TEvent& ev : out) changed = changed || (ev.type == TEvent::kDisplayModeChanged && ev.param1 == 1);
    EXPECT_TRUE(changed);
    mode.fullscreen = false;
    ASSERT_TRUE(backend->SetDisplayMode(mode));
    EXPECT_FALSE(backend->IsFullscreen());
}

TEST_F(SdlTest, TextIsRasterizedInWhiteWithBoldAndUnderline) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    VELTRANA_REQUIRE(std::filesystem::exists(font), "the DejaVu font");
    const auto id = backend->LoadFont(font, 24);
    ASSERT_NE(id, 0u);
    int w = 0, h = 0, bw = 0, bh = 0;
    ASSERT_TRUE(backend->MeasureText(id, "Veltrana", false, w, h));
    ASSERT_TRUE(backend->MeasureText(id, "Veltrana", true, bw, bh));
    EXPECT_GT(w, 50);
    // Bold may be as wide as regular text, but never narrower.
    EXPECT_GE(bw, w);
    EXPECT_GT(backend->FontLineHeight(id), 20);

    // Lit pixels of one line drawn at the top-left of an empty frame.
    auto lit = [&](bool bold, bool underline, int& tw, int& th) {
        // RenderText fills in the size, which the quad then uses unscaled, so one texel covers one
        // pixel. The caller's tw and th are overwritten by each run.
        const auto text = backend->RenderText(id, "IIII", bold, underline, tw, th);
        EXPECT_NE(text, 0u);
        backend->BeginFrame();
        backend->DrawQuad(text, Rect(100, 100, 100.0f + tw, 100.0f + th), TColor(1, 1, 1, 1),
                          PG50::BlendMode::kAlpha);
        Read();
        backend->EndFrame();
        backend->DestroyTexture(text);
        int count = 0;
        // Each comparison adds 0 or 1. All three channels must be above 200, so faint edge pixels
        // are left out and text in another colour than white would hardly count.
        for (int y = 100; y < 100 + th; ++y)
            for (int x = 100; x < 100 + tw; ++x) count += At(x, y).r > 200 && At(x, y).g > 200 && At(x, y).b > 200;
        return count;
    };
    int tw = 0, th = 0;
    const int plain = lit(false, false, tw, th);
    const int bold = lit(true, false, tw, th);
    const int underlined = lit(false, true, tw, th);
    EXPECT_GT(plain, 20);
    EXPECT_GT(bold, plain);
    EXPECT_GT(underlined, plain);

    int ew = 0, eh = 0;
    EXPECT_EQ(backend->RenderText(id, "", false, false, ew, eh), 0u);   // nothing to draw, no error
    EXPECT_EQ(ew, 0);
    // An empty line still has a height, so a caller can lay out blank lines.
    EXPECT_GT(eh, 0);
    EXPECT_EQ(backend->LoadFont((dir / "none.ttf").string(), 12), 0u);
    backend->DestroyFont(id);
}

TEST_F(SdlTest, MixerPlaysEffectsAndTwoStreamsAtOnce) {
    ASSERT_TRUE(backend->HasAudio());
    // The last argument asks for streaming. The mixer runs in real time, so the files last three
    // seconds to keep the voice that does not loop from ending before the checks are through.
    const auto effect = backend->LoadSound(WriteFile("fx.wav", MakeWav(3000)), false);
    const auto music = backend->LoadSound(WriteFile("music.wav", MakeWav(3000)), true);
    const auto voice = backend->LoadSound(WriteFile("voice.wav", MakeWav(3000)), true);
    ASSERT_NE(effect, 0u);
    ASSERT_NE(music, 0u);
    ASSERT_NE(voice, 0u);
    EXPECT_EQ(backend->LoadSound((dir / "none.ogg").string(), false), 0u);

    const auto a = backend->PlaySound(effect, true, 0.5f, 0);
    const auto m = backend->PlaySound(music, true, 1, 0.5f);
    const auto v = backend->PlaySound(voice, false, 1, 0);   // the stream is busy: plays decoded on a channel
    ASSERT_NE(a, 0u);
    ASSERT_NE(m, 0u);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(backend->IsVoicePlaying(a));
    EXPECT_TRUE(backend->IsVoicePlaying(m));
    EXPECT_TRUE(backend->IsVoicePlaying(v));

    backend->PauseVoice(m, true, 0);
    EXPECT_TRUE(backend->IsVoicePlaying(m));   // paused is not finished
    backend->PauseVoice(m, false, 0.2f);
    backend->SetVoiceVolume(a, 0.25f);
    backend->StopVoice(a, 0);
    // With a fade the voice counts as finished at once, although the sound may still be dying
    // away.
    backend->StopVoice(m, 0.3f);
    EXPECT_FALSE(backend->IsVoicePlaying(a));
    EXPECT_FALSE(backend->IsVoicePlaying(m));
    EXPECT_TRUE(backend->IsVoicePlaying(v));
    // Destroying a sound also ends the voice playing it, even though that voice was never stopped.
    backend->DestroySound(voice);
    EXPECT_FALSE(backend->IsVoicePlaying(v));
    // Unknown ids are ignored.
    backend->StopVoice(9999, 0);
    // An unknown sound gives voice id 0, the same value as any other failure.
    EXPECT_EQ(backend->PlaySound(9999, false, 1, 0), 0u);
}

// The window made very small, very large and full screen: the drawable decides the picture set each time,
// the pictures follow when asked and are drawn from their live pixels; full screen covers the whole screen
// (this display has no window manager) and leaving it brings the window back to its size.
TEST_F(SdlTest, TheDrawableDecidesThePictureSetThroughResizesAndFullScreen) {
    PG50::TPlatform::Create();
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    ASSERT_NE(platform, nullptr);
    WriteFile("pics/tile.png", MakePng(40, 40, 0, 255, 0));        // 1x green
    WriteFile("2x/pics/tile.png", MakePng(80, 80, 0, 0, 255));     // 2x blue: the pixels tell the set
    PG50::pfSetDataRoot(dir.string());
    platform->SetDisplay(1024, 768, false, true, 0);
    platform->SetBackend(std::move(backend));
    ASSERT_TRUE(platform->OpenDisplay());
    auto* sdl = static_cast<TSdlBackend*>(platform->GetBackend());
    // The backend belongs to the platform now: its events are read from there, until the X server has told
    // of the new size (the renderer follows the window on that event).
    auto settle = [&] {
        TEvent event;
        for (int i = 0; i < 15; ++i) {
            SDL_PumpEvents();
            while (sdl->PollEvent(event)) {
            }
            SDL_Delay(20);
        }
    };
    auto sprite = PG50::TSprite::Create(0, PG50::TTexture::Get("pics/tile"));
    ASSERT_NE(sprite->GetTexture(), nullptr);
    sprite->GetDrawSpec().SetPosition(512, 384);
    auto drawnCentre = [&](int& outWidth, int& outHeight) {
        sdl->BeginFrame();
        PG50::TRenderer::Begin2d();
        sprite->Draw();
        PG50::TRenderer::End2d();
        EXPECT_TRUE(sdl->ReadPixels(pixels, width, height));
        sdl->EndFrame();
        outWidth = width;
        outHeight = height;
        return At(width / 2, height / 2);
    };
    int shownWidth = 0, shownHeight = 0;
    drawnCentre(shownWidth, shownHeight);   // the first frame shows the window
    settle();
    struct Case {
        int width, height;
        int set;
    };
    // A window is kept to what the display takes: the sizes past it are tried only on a large enough screen
    // (the suite's own is 1280 x 1024; the 2x screen end to end has one of 2048 x 1536).
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    std::vector<Case> cases;
    for (const Case& c : {Case{2048, 1536, 2}, Case{256, 192, 1}, Case{1536, 1152, 2}, Case{1024, 768, 1}})
        if (c.width <= bounds.w && c.height <= bounds.h) cases.push_back(c);
    for (const Case& c : cases) {
        SDL_SetWindowSize(sdl->GetWindow(), c.width, c.height);
        settle();
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        int w = 0, h = 0;
        sdl->GetDrawableSize(w, h);
        EXPECT_EQ(w, c.width) << where;
        EXPECT_EQ(h, c.height) << where;
        EXPECT_EQ(PG50::TTexture::WantedPictureSet(), c.set) << where;
        PG50::TTexture::FollowDisplay();
        EXPECT_EQ(sprite->GetTexture()->GetPictureSet(), c.set) << where;
        EXPECT_EQ(sprite->GetTexture()->GetWidth(), 40) << where;
        int readWidth = 0, readHeight = 0;
        const Pixel centre = drawnCentre(readWidth, readHeight);
        EXPECT_EQ(readWidth, c.width) << where;
        if (c.set == 2) {
            EXPECT_GT(centre.b, 250) << where;
            EXPECT_LT(centre.g, 5) << where;
        } else {
            EXPECT_GT(centre.g, 250) << where;
            EXPECT_LT(centre.b, 5) << where;
        }
    }

    // Asked for more than the display takes, the window stays within it.
    SDL_SetWindowSize(sdl->GetWindow(), 4096, 3072);
    settle();
    drawnCentre(shownWidth, shownHeight);
    settle();
    sdl->GetDrawableSize(shownWidth, shownHeight);
    EXPECT_LE(shownWidth, bounds.w);
    EXPECT_LE(shownHeight, bounds.h);

    const SDL_Rect screen = bounds;
    SDL_SetWindowSize(sdl->GetWindow(), 900, 600);
    settle();
    platform->SetDisplay(1024, 768, true, true, 0);
    settle();
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl->GetWindow(), &w, &h);
    EXPECT_EQ(w, screen.w) << "full screen covers the screen";
    EXPECT_EQ(h, screen.h);
    sdl->GetDrawableSize(w, h);
    EXPECT_EQ(w, screen.w);
    EXPECT_EQ(h, screen.h);
    platform->SetDisplay(1024, 768, false, true, 0);
    settle();
    SDL_GetWindowSize(sdl->GetWindow(), &w, &h);
    EXPECT_EQ(w, 900) << "back to the window it was";
    EXPECT_EQ(h, 600);
    sprite.reset();
    PG50::TPlatform::Destroy();
}

}  // namespace
}  // namespace gfxtest
