// The SDL2 backend: a 1024 x 768 logical display, textured quads, TTF text and mixer sound.
#include "sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/debug.h"
#include "base/display.h"
#include "base/portable.h"
#include "text/sdl_text.h"

namespace PG50 {

namespace {

// Runs the game on an SDL window, renderer and mixer, handing out its own ids for textures, fonts,
// sounds and voices, with 0 for failure. Quads gather in a batch that Flush sends to the renderer,
// so whatever changes the renderer's state or draws by another route must flush first to keep the
// drawing order. SDL events are translated into a queue that PollEvent empties. One streamed voice
// can own the mixer's music slot and the others own channels; owner records tell an old voice id
// from the one now sounding there. Pause and resume fades move forward only when PollEvent or
// WaitForNextFrame runs.
constexpr int kLogicalWidth = kDisplayWidth;
constexpr int kLogicalHeight = kDisplayHeight;
constexpr double kFramePeriodMs = 1000.0 / 60.0;

str SdlError(const char* what) { return str::getFormatted("!E! SDL: %s: %s", what, SDL_GetError()); }

Uint8 ToByte(float v) {
    // Written as a negated test so that NaN gives 0 too. 0.5 becomes 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

// Scales 0..1 to the mixer's integer range, where full volume is 128, so 0.5 gives 64. NaN and
// negative levels are silent, and levels above 1 are held at full.
int ToMixVolume(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// Rounds to whole milliseconds: 0.25 s gives 250. A fade shorter than half a millisecond becomes
// 0, which callers treat as no fade.
int ToMs(float seconds) { return seconds > 0 ? static_cast<int>(std::lround(seconds * 1000.0f)) : 0; }

// Gives 0 for a key the game has no code for, and Translate then drops the event. The result names
// the key rather than the character typed; characters arrive separately as kChar events.
int32_t MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return TEvent::kBackspace;
        case SDLK_TAB: return TEvent::kTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return TEvent::kEnter;
        case SDLK_ESCAPE: return TEvent::kEscape;
        case SDLK_DELETE: return TEvent::kDelete;
        case SDLK_LEFT: return TEvent::kLeft;
        case SDLK_RIGHT: return TEvent::kRight;
        case SDLK_UP: return TEvent::kUp;
        case SDLK_DOWN: return TEvent::kDown;
        case SDLK_HOME: return TEvent::kHome;
        case SDLK_END: return TEvent::kEnd;
        default: break;
    }
    // SDL numbers F1 to F12 consecutively, so the offset from F1 carries over.
    if (key >= SDLK_F1 && key <= SDLK_F12) return TEvent::kF1 + (key - SDLK_F1);
    if (key >= 32 && key < 127) return key;   // printable keys are their ASCII code
    return 0;
}

// Left and right keys count alike, and the bits add up: Ctrl with Shift gives 3.
int32_t MapModifiers(Uint16 mod) {
    int32_t m = 0;
    if (mod & KMOD_SHIFT) m |= 1;
    if (mod & KMOD_CTRL) m |= 2;
    if (mod & KMOD_ALT) m |= 4;
    return m;
}

// Buttons other than these three give -1, which makes Translate drop the event.
int32_t MapButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

std::unique_ptr<TBackend> pfCreateBackend() { return std::make_unique<TSdlBackend>(); }

TSdlBackend::TSdlBackend() : started_(std::chrono::steady_clock::now()) {
    // SDL would turn SIGINT and SIGTERM into a close request, which the game answers with a "really quit?"
    // dialog; a signal from the system or the terminal should end the program as usual.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) pfWriteDbg(SdlError("SDL_Init"));
    pads_ = std::make_unique<TSdlGamepads>();
    OpenAudio();
}

TSdlBackend::~TSdlBackend() {
    if (audio_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [id, sound] : sounds_) {
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
        if (sound.music) Mix_FreeMusic(sound.music);
    }
    sounds_.clear();
    if (audio_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    for (auto& [id, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture.texture);
    textures_.clear();
    DropKeptTarget();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoReady_) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    pads_.reset();
    SDL_Quit();
}

// Counts from the construction of the backend on a steady clock, so a change of the system time
// cannot make it jump.
uint64_t TSdlBackend::Milliseconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count());
}

void TSdlBackend::WaitForNextFrame() {
    UpdateRamps();
    if constexpr (pf_portable::kBrowser) return;   // the browser's own frame callback keeps the pace
    // Vsync usually paces the loop inside SDL_RenderPresent; the sleep covers drivers without it (and
    // drivers that claim vsync but do not wait), so the loop never runs faster than 60 frames a second.
    const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    double due = static_cast<double>(nextFrameDue_) / 1000.0;
    if (due == 0 || now - due > 3 * kFramePeriodMs) due = now;   // first frame, or after a long stall
    due += kFramePeriodMs;
    if (due > now) SDL_Delay(static_cast<Uint32>(due - now));
    nextFrameDue_ = static_cast<uint64_t>(due * 1000.0);
}

void TSdlBackend::WaitForEvent(uint32_t milliseconds) {
    UpdateRamps();
    if (!pending_.empty() || pf_portable::kBrowser) return;   // a page may not wait; its next frame comes anyway
    // A pause or resume fade is stepped by this loop: while one runs, wake often enough to keep it smooth.
    if (HasRamps()) milliseconds = std::min<uint32_t>(milliseconds, static_cast<uint32_t>(kFramePeriodMs));
    // SDL's wait sleeps on the display connection, so a still screen costs nothing until something happens.
    // A held pad direction repeats: wake for its next repeat.
    if (const std::optional<uint32_t> repeat = pads_->MsUntilRepeat(Milliseconds()))
        milliseconds = std::min(milliseconds, *repeat);
    SDL_Event in;
    if (SDL_WaitEventTimeout(&in, static_cast<int>(milliseconds)) == 1) TakeEvent(in);
    // The frame pacing starts again from here: a frame drawn after the wait is not held back.
    nextFrameDue_ = 0;
}

bool TSdlBackend::TakeLostPicture() {
    const bool lost = pictureLost_;
    pictureLost_ = false;
    return lost;
}

bool TSdlBackend::HasRamps() const {
    for (const auto& [id, voice] : voices_)
        if (voice.ramping && !voice.stopped) return true;
    return false;
}

// ---- display ----

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool TSdlBackend::HasWindowSystem() {
    // A driver asked for by name (offscreen, dummy, kmsdrm) is the asker's business; otherwise SDL would fall
    // back to a driver that shows nothing, and the game would run where nobody can see or close it.
    // A page always has its canvas.
    if (pf_portable::kBrowser) return true;
    return IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void TSdlBackend::RaiseWindow() {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
    pictureLost_ = true;
}

bool TSdlBackend::OpenDisplay(const std::string& title, const TDisplayMode& mode) {
    if (renderer_) return SetDisplayMode(mode);
    if (!HasWindowSystem()) {
        pfWriteDbg("!E! SDL: no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        pfWriteDbg(SdlError("no display"));
        return false;
    }
    videoReady_ = true;
    // Sprites turn and scale: linear filtering keeps their edges smooth.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const char* trim = std::getenv("PG50_TRIM_QUADS");
    trimQuads_ = !(trim && std::strcmp(trim, "0") == 0);
    // Under a window manager, showing a window that is to fill the screen waits for the manager to place it
    // (about 100 ms); a window shown at its own size does not. So the first picture is shown in a window
    // and the switch to full screen follows it (PG50_FULLSCREEN_BEFORE_SHOWN=1 makes it full screen before
    // it is shown instead).
    const char* before = std::getenv("PG50_FULLSCREEN_BEFORE_SHOWN");
    fullscreenAfterFirst_ = !(before && std::strcmp(before, "1") == 0);
    pendingFullscreen_ = mode.fullscreen && fullscreenAfterFirst_;
    if (!CreateGameWindow(title, mode.fullscreen && !fullscreenAfterFirst_)) return false;
    const Size largest = LargestWindow();
    SDL_SetWindowMaximumSize(window_, largest.w, largest.h);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        pfWriteDbg(SdlError("no accelerated renderer, drawing in software"));
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        pfWriteDbg(SdlError("SDL_CreateRenderer"));
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        pfWriteDbg(str::getFormatted("SDL: renderer %s%s", info.name, vsync_ ? ", vsync" : ", paced by sleeping"));
    }
    ReadKeepSettings();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (TTF_Init() == 0) ttfReady_ = true;
    else pfWriteDbg(SdlError("TTF_Init"));
    mode_ = mode;
    letterbox_ = mode.letterbox;
    UpdateScaling();
    SDL_StartTextInput();
    return true;
}

TSdlBackend::Size TSdlBackend::LargestWindow() const {
    // What the window system's requests can carry (X11 sizes are 16-bit), then the screens the window may
    // stand on, then what the renderer can draw into.
    constexpr int kProtocolLimit = 32767;
    Size largest{kProtocolLimit, kProtocolLimit};
    int screens = SDL_GetNumVideoDisplays();
    SDL_Rect all{0, 0, 0, 0};
    for (int i = 0; i < screens; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        SDL_UnionRect(&all, &bounds, &all);
    }
    if (all.w > 0 && all.h > 0) largest = Size{std::min(largest.w, all.w), std::min(largest.h, all.h)};
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        if (info.max_texture_width > 0) largest.w = std::min(largest.w, info.max_texture_width);
        if (info.max_texture_height > 0) largest.h = std::min(largest.h, info.max_texture_height);
    }
    return largest;
}

bool TSdlBackend::ClampWindowSize() {
    // Full screen too: a tool may resize any window, and the driver fails the same way.
    if (!window_) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Size largest = LargestWindow();
    if (w <= largest.w && h <= largest.h) {
        oversized_ = false;
        return false;
    }
    // A size nothing can show (a resize by a tool to 32767 x 32767, say) would make the window system or the
    // driver give up; the window is asked back to the largest size they take, every frame until it is.
    if (!oversized_) {
        oversized_ = true;
        pfWriteDbg(str::getFormatted("!W! SDL: the window was made %d x %d; it is kept at %d x %d, the most the "
                                     "display takes",
                                     w, h, std::min(w, largest.w), std::min(h, largest.h)));
    }
    // A full-screen window takes no size of its own: it leaves full screen for a window of the largest size
    // (switching straight back would draw at the huge size on the way), and says so as a display change.
    if (IsFullscreen()) {
        SDL_SetWindowFullscreen(window_, 0);
        TEvent event;
        event.type = TEvent::kDisplayModeChanged;
        event.param1 = 0;
        pending_.push_back(event);
    }
    SDL_SetWindowSize(window_, std::min(w, largest.w), std::min(h, largest.h));
    return true;
}

void TSdlBackend::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool TSdlBackend::SetDisplayMode(const TDisplayMode& mode) {
    if (!window_) {
        mode_ = mode;
        return false;
    }
    const bool wasFullscreen = IsFullscreen();
    if (!presented_ && fullscreenAfterFirst_) {
        // Not shown yet: the mode is taken on after the first picture (see OpenDisplay).
        pendingFullscreen_ = mode.fullscreen;
    } else if (mode.fullscreen != wasFullscreen && !SwitchFullscreen(mode.fullscreen)) {
        return false;
    }
    const bool changed = mode.fullscreen != wasFullscreen || mode.letterbox != letterbox_;
    mode_ = mode;
    letterbox_ = mode.letterbox;
    UpdateScaling();
    if (changed) {
        TEvent event;
        event.type = TEvent::kDisplayModeChanged;
        event.param1 = mode.fullscreen ? 1 : 0;
        pending_.push_back(event);
    }
    return true;
}

bool TSdlBackend::CreateGameWindow(const std::string& title, bool fullscreen) {
    // Hidden until its first picture: the game sets the player's display mode while it starts, and a window
    // switched to full screen before it is shown is made in that mode at once, without a visible switch.
    // High density: on a screen that has more pixels than points the drawable gets them all, and the
    // pictures and letters are chosen for the drawable (GetDrawableSize), not for the window's points.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kLogicalWidth, kLogicalHeight};
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made the size of the screen from the start: with no window manager to carry out the full-screen
        // request, that is the size the window keeps.
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) place = screen;
    }
    window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!window_) {
        pfWriteDbg(SdlError("SDL_CreateWindow"));
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kLogicalWidth / 4, kLogicalHeight / 4);
    return true;
}

bool TSdlBackend::SwitchFullscreen(bool on) {
    SDL_Rect screen{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool knowScreen = display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0 && screen.w > 0 && screen.h > 0;
    if (on) {
        // The full-screen state is the window manager's to carry out; with none (a bare X server, a kiosk)
        // the window would keep its size while SDL draws for the whole screen, and only a corner of the
        // game would show. So the window is first laid over the whole screen itself, the way back kept.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        if (knowScreen) {
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        pfWriteDbg(SdlError("SDL_SetWindowFullscreen"));
        if (on && windowed_.w > 0) {
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        return false;
    }
    if (!on) {
        // Back to the window it was; one made full screen at the start gets the game's own size, centred.
        SDL_Rect back{windowed_.x, windowed_.y, windowed_.w, windowed_.h};
        if (back.w <= 0 || back.h <= 0 || (knowScreen && back.w >= screen.w && back.h >= screen.h)) {
            const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
            back = SDL_Rect{centred, centred, kLogicalWidth, kLogicalHeight};
        }
        SDL_SetWindowSize(window_, back.w, back.h);
        SDL_SetWindowPosition(window_, back.x, back.y);
    }
    return true;
}

void TSdlBackend::GetDrawableSize(int& width, int& height) const {
    width = height = 0;
    // The renderer's output is the window's drawable: on a high-density screen it has more pixels than the
    // window has points, and that is what pictures and letters are made for.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
    // Shown in a window first, full screen next (see OpenDisplay): the pictures are chosen for the screen
    // the window is about to fill, so the first screen is not left with the set of the smaller window.
    SDL_Rect screen;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (pendingFullscreen_ && width > 0 && SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) == 0 &&
        screen.w > 0 && screen.h > 0) {
        int points = 0, ignored = 0;
        SDL_GetWindowSize(window_, &points, &ignored);
        // A high-density screen has more drawable pixels than points, in the same proportion as the window.
        const double density = points > 0 ? static_cast<double>(width) / points : 1.0;
        width = static_cast<int>(screen.w * density);
        height = static_cast<int>(screen.h * density);
    }
}

bool TSdlBackend::IsFullscreen() const {
    if (pendingFullscreen_) return true;
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void TSdlBackend::ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// Must run again whenever the mode or the size of the output changes: the stretch factors are
// fixed numbers computed from the size at the time of the call.
void TSdlBackend::UpdateScaling() {
    if (!renderer_) return;
    if (letterbox_) {
        // SDL keeps the aspect ratio and fills the rest with black bars; it also maps mouse events.
        SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
        return;
    }
    // Stretched: the 1024 x 768 display fills the whole window, whatever its shape.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // Each axis gets its own factor: an output of 1536 x 768 gives 1.5 across and 1 down, so quads
    // can keep using 1024 x 768 coordinates.
    SDL_RenderSetScale(renderer_, static_cast<float>(w) / kLogicalWidth, static_cast<float>(h) / kLogicalHeight);
    SDL_RenderSetViewport(renderer_, nullptr);
}

// Letterboxed positions were already mapped by SDL and pass through unchanged. Stretched ones are
// scaled by the window size, not the renderer's output size, because mouse events come in window
// units and the two differ on high-density screens. In a window 2048 wide, x = 1000 becomes 500.
TVec2 TSdlBackend::ToLogical(int x, int y) const {
    if (letterbox_ || !window_) return TVec2(static_cast<float>(x), static_cast<float>(y));
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return TVec2(static_cast<float>(x), static_cast<float>(y));
    return TVec2(static_cast<float>(x) * kLogicalWidth / static_cast<float>(w),
                 static_cast<float>(y) * kLogicalHeight / static_cast<float>(h));
}

// ---- input ----

void TSdlBackend::TakeEvent(const SDL_Event& in) {
    if (pads_->Translate(in, Milliseconds(), pending_)) return;
    TEvent out;
    if (Translate(in, out)) pending_.push_back(out);
}

bool TSdlBackend::PollEvent(TEvent& event) {
    UpdateRamps();
    if (pending_.empty()) pads_->Repeat(Milliseconds(), pending_);
    SDL_Event in;
    while (pending_.empty() && SDL_PollEvent(&in)) TakeEvent(in);
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool TSdlBackend::Translate(const SDL_Event& in, TEvent& out) {
    out = TEvent();
    switch (in.type) {
        case SDL_QUIT:
            // Closing the only window also arrives here: one close request, never two.
            out.type = TEvent::kClose;
            return true;
        case SDL_WINDOWEVENT:
            switch (in.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.type = TEvent::kActivate;
                    out.param1 = in.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
                    return true;
                case SDL_WINDOWEVENT_LEAVE:
                    out.type = TEvent::kMouseLeave;
                    out.position = mouse_;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // Moved to a screen of another density, the drawable may have other pixels for the same
                    // points: the scaling is set again and the letters are drawn for the new pixels.
                    ClampWindowSize();
                    UpdateScaling();
                    pictureLost_ = true;
                    return false;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    // The window system threw the picture away or shows it anew: it is drawn again (whole,
                    // where the window's own buffer keeps the picture).
                    pictureLost_ = true;
                    if (direct_) keptValid_ = false;
                    return false;
                default:
                    return false;
            }
        case SDL_DISPLAYEVENT:
            out.type = TEvent::kDisplayModeChanged;
            out.param1 = IsFullscreen() ? 1 : 0;
            return true;
        case SDL_RENDER_DEVICE_RESET:
            pfWriteDbg("!E! SDL: the render device was reset; pictures may have to be loaded again");
            pictureLost_ = true;
            DropKeptTarget();   // the kept picture went with the device: it is made again whole
            return false;
        case SDL_RENDER_TARGETS_RESET:
            pictureLost_ = true;
            keptValid_ = false;
            return false;
        case SDL_MOUSEMOTION:
            mouse_ = ToLogical(in.motion.x, in.motion.y);
            out.type = TEvent::kMouseMove;
            out.position = mouse_;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int32_t button = MapButton(in.button.button);
            if (button < 0) return false;
            mouse_ = ToLogical(in.button.x, in.button.y);
            out.type = in.type == SDL_MOUSEBUTTONDOWN ? TEvent::kMouseDown : TEvent::kMouseUp;
            out.param1 = button;
            out.param2 = in.button.clicks;
            out.position = mouse_;
            return true;
        }
        case SDL_MOUSEWHEEL: {
            int steps = in.wheel.y;
            if (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0) return false;
            out.type = TEvent::kMouseWheel;
            out.param2 = steps;   // positive: away from the player
            out.position = mouse_;
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int32_t key = MapKey(in.key.keysym.sym);
            if (key == 0) return false;
            out.type = in.type == SDL_KEYDOWN ? TEvent::kKeyDown : TEvent::kKeyUp;
            out.param1 = key;
            out.param2 = MapModifiers(in.key.keysym.mod);
            return true;
        }
        case SDL_TEXTINPUT: {
            // One event per character, queued here in order.
            const std::string text = in.text.text;
            for (size_t pos = 0; pos < text.size();) {
                size_t length = 1;
                const unsigned char lead = static_cast<unsigned char>(text[pos]);
                if (lead >= 0xF0) length = 4;
                else if (lead >= 0xE0) length = 3;
                else if (lead >= 0xC0) length = 2;
                length = std::min(length, text.size() - pos);
                TEvent ch;
                ch.type = TEvent::kChar;
                std::memcpy(ch.text, text.data() + pos, length);
                ch.position = mouse_;
                pending_.push_back(ch);
                pos += length;
            }
            return false;
        }
        default:
            return false;
    }
}

// ---- pictures ----

// Turns a decoded surface into a texture of ours and frees the surface.
BackendTextureId TSdlBackend::AdoptSurface(SDL_Surface* surface, int& width, int& height) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    width = surface->w;
    height = surface->h;
    const TVisibleBox visible = trimQuads_ && texture ? VisibleBoxOfSurface(surface) : TVisibleBox();
    SDL_FreeSurface(surface);
    if (!texture) {
        pfWriteDbg(SdlError("SDL_CreateTextureFromSurface"));
        width = height = 0;
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const BackendTextureId id = nextTexture_++;
    textures_[id] = Texture{texture, width, height, visible};
    CountPicture();
    return id;
}

TVisibleBox TSdlBackend::VisibleBoxOfSurface(SDL_Surface* surface) {
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) return TVisibleBox();
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return TVisibleBox();
    TVisibleBox box;
    if (SDL_LockSurface(rgba) == 0) {
        box = VisibleBoxOf(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
        SDL_UnlockSurface(rgba);
    }
    if (rgba != surface) SDL_FreeSurface(rgba);
    return box;
}

BackendTextureId TSdlBackend::LoadTexture(const std::string& path, int& width, int& height) {
    // Cleared first, so each failure below reports 0 x 0 along with id 0.
    width = height = 0;
    if (!renderer_) {
        pfWriteDbg("!E! SDL: no display to load a picture into: " + str(path));
        return 0;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        pfWriteDbg(str::getFormatted("!E! SDL: picture could not be read: %s (%s)", path.c_str(), IMG_GetError()));
        return 0;
    }
    return AdoptSurface(surface, width, height);
}

BackendTextureId TSdlBackend::CreateTexture(const uint8_t* rgba, int width, int height) {
    if (!renderer_ || !rgba || width <= 0 || height <= 0) return 0;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        pfWriteDbg(SdlError("SDL_CreateTexture"));
        return 0;
    }
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const BackendTextureId id = nextTexture_++;
    textures_[id] = Texture{texture, width, height, TVisibleBox()};
    CountPicture();
    return id;
}

void TSdlBackend::DestroyTexture(BackendTextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (batch_.vertices > 0 && batch_.texture == id) Flush();
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
    CountPicture();
}

void TSdlBackend::ReturnFreedMemoryAfterLoading() {
    // A screen's or an effect's pictures come by the dozen, in one frame or over several; the first frame
    // that makes or frees none ends the loading. A changed text makes one or two and is not worth it.
    constexpr int kLoading = 8;
    const int now = picturesThisFrame_;
    picturesThisFrame_ = 0;
    picturesSinceTrim_ += now;
    if (now > 0) return;
    const bool loaded = picturesSinceTrim_ >= kLoading;
    picturesSinceTrim_ = 0;
#ifdef __GLIBC__
    if (loaded) malloc_trim(0);
#else
    (void)loaded;
#endif
}

void TSdlBackend::BeginFrame() {
    frameBegun_ = std::chrono::steady_clock::now();
    if (!renderer_) return;
    // A window larger than the driver can draw into is not drawn at all (a software driver would try to
    // allocate it, and fail hard) until it is back within bounds. The window system's latest size is read
    // first: a resize since the frame's events would otherwise only be seen after it was drawn at that size.
    SDL_PumpEvents();
    skipFrame_ = ClampWindowSize();
    if (skipFrame_) return;
    if (!presented_) SDL_ShowWindow(window_);
    Flush();   // quads queued before the frame began are drawn now and cleared with it
    if (keep_) {
        commands_.clear();
        items_.clear();
        recordClipped_ = false;
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void TSdlBackend::DrawQuad(BackendTextureId texture, const TQuad& quad, const TColor& color, BlendMode blend) {
    if (!renderer_) return;
    const auto found = textures_.find(texture);
    if (found == textures_.end()) return;
    // The transparent margin of a particle or a glow is left out: the rasterizer would blend it for nothing.
    TQuad drawn = quad;
    if (TrimQuad(drawn, found->second.visible) == TTrim::kInvisible) return;
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (keep_) RecordQuad(texture, drawn, rgba, blend);
    else EmitQuad(texture, drawn, rgba, blend);
}

void TSdlBackend::EmitQuad(BackendTextureId texture, const TQuad& quad, const uint8_t rgba[4], BlendMode blend) {
    if (batch_.vertices > 0 && (batch_.texture != texture || batch_.blend != blend || batch_.vertices >= 4096)) Flush();
    batch_.texture = texture;
    batch_.blend = blend;
    const int base = batch_.vertices;
    // A soft round picture is drawn without the transparent corners of its box.
    TVec2 corners[8], uv[8];
    const auto found = textures_.find(texture);
    const int n = found == textures_.end() ? 0 : VisiblePolygon(quad, found->second.visible, corners, uv);
    for (int i = 0; i < n; ++i) {
        batch_.xy.push_back(drawingKept_ ? corners[i].x * keptScaleX_ : corners[i].x);
        batch_.xy.push_back(drawingKept_ ? corners[i].y * keptScaleY_ : corners[i].y);
        batch_.colors.insert(batch_.colors.end(), rgba, rgba + 4);
        batch_.uv.push_back(uv[i].x);
        batch_.uv.push_back(uv[i].y);
    }
    for (int i = 1; i + 1 < n; ++i) {
        batch_.indices.push_back(base);
        batch_.indices.push_back(base + i);
        batch_.indices.push_back(base + i + 1);
    }
    batch_.vertices += n;
}

void TSdlBackend::Flush() {
    static_assert(sizeof(SDL_Color) == 4, "colours are queued as four bytes per vertex");
    if (batch_.vertices == 0) return;
    if (skipFrame_) {
        batch_.vertices = 0;
        batch_.xy.clear();
        batch_.colors.clear();
        batch_.uv.clear();
        batch_.indices.clear();
        return;
    }
    auto it = textures_.find(batch_.texture);
    if (it != textures_.end() && renderer_) {
        SDL_SetTextureBlendMode(it->second.texture,
                                batch_.blend == BlendMode::kAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        const bool nearest = batch_.blend == BlendMode::kAlphaNearest;
        if (nearest != it->second.nearest) {
            // The scale mode is the texture's, not the draw's: the draws of it already queued go out first.
            SDL_RenderFlush(renderer_);
            SDL_SetTextureScaleMode(it->second.texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            it->second.nearest = nearest;
        }
        SDL_RenderGeometryRaw(renderer_, it->second.texture, batch_.xy.data(), 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(batch_.colors.data()), sizeof(SDL_Color),
                              batch_.uv.data(),
                              2 * sizeof(float), batch_.vertices, batch_.indices.data(),
                              static_cast<int>(batch_.indices.size()), sizeof(int));
    }
    batch_.xy.clear();
    batch_.colors.clear();
    batch_.uv.clear();
    batch_.indices.clear();
    batch_.vertices = 0;
}

void TSdlBackend::FillRect(const TRect& rect, const TColor& color) {
    if (!renderer_ || skipFrame_) return;
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (keep_) RecordFill(rect, rgba);
    else EmitFill(rect, rgba);
}

void TSdlBackend::EmitFill(const TRect& rect, const uint8_t rgba[4]) {
    Flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, rgba[0], rgba[1], rgba[2], rgba[3]);
    if (drawingKept_) {
        const SDL_FRect scaled{static_cast<float>(rect.x1) * keptScaleX_, static_cast<float>(rect.y1) * keptScaleY_,
                               static_cast<float>(rect.GetWidth()) * keptScaleX_,
                               static_cast<float>(rect.GetHeight()) * keptScaleY_};
        SDL_RenderFillRectF(renderer_, &scaled);
        return;
    }
    const SDL_Rect r{rect.x1, rect.y1, rect.GetWidth(), rect.GetHeight()};
    SDL_RenderFillRect(renderer_, &r);
}

void TSdlBackend::SetClip(const TRect* rect) {
    if (!renderer_) return;
    if (keep_) RecordClip(rect);
    else EmitClip(rect);
}

void TSdlBackend::EmitClip(const TRect* rect) {
    Flush();
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // An empty clip must hide everything; SDL reads a zero-sized rectangle as "no clipping".
    const SDL_Rect r{rect->x1, rect->y1, std::max(rect->GetWidth(), 0), std::max(rect->GetHeight(), 0)};
    if (r.w == 0 || r.h == 0) {
        const SDL_Rect outside{-16, -16, 1, 1};
        SDL_RenderSetClipRect(renderer_, &outside);
        return;
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void TSdlBackend::EndFrame() {
    if (renderer_ && skipFrame_) {
        Flush();               // drops what was queued
        pictureLost_ = true;   // drawn as soon as the window is back within bounds
    } else if (renderer_) {
        Flush();
        if (keep_) {
            ComposeKept();
            if (checkKept_) CheckKept();
            else ShowKept();
        }
        lastFrameWorkMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameBegun_).count();
        PresentPicture();
        ReturnFreedMemoryAfterLoading();
        if (!presented_) {
            // How long the player looked at nothing: start-up measurements read this line.
            presented_ = true;
            pfWriteDbg(str::getFormatted("SDL: first picture presented %llu ms after the backend started",
                                         static_cast<unsigned long long>(Milliseconds())));
            if (pendingFullscreen_) {
                pendingFullscreen_ = false;
                SwitchFullscreen(true);
                UpdateScaling();
                pictureLost_ = true;   // drawn again at the full size
            }
        }
    }
}

bool TSdlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = height = 0;
    if (!renderer_) return false;
    Flush();
    if (keep_) {
        // The frame so far is in the kept texture once it is brought up to date; shown, it is what the
        // window will show.
        ComposeKept();
        ShowKept();
    }
    return ReadOutputPixels(rgba, width, height);
}

bool TSdlBackend::ReadOutputPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Read in output pixels: drop the logical scaling for the moment.
    int lw = 0, lh = 0;
    float sx = 1, sy = 1;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
    if (!ok) pfWriteDbg(SdlError("SDL_RenderReadPixels"));
    if (lw > 0) SDL_RenderSetLogicalSize(renderer_, lw, lh);
    else {
        SDL_RenderSetScale(renderer_, sx, sy);
        SDL_RenderSetViewport(renderer_, nullptr);
    }
    return ok;
}

// ---- text ----

BackendFontId TSdlBackend::LoadFont(const std::string& path, int pixelSize) {
    if (!ttfReady_) {
        if (TTF_Init() != 0) {
            pfWriteDbg(SdlError("TTF_Init"));
            return 0;
        }
        ttfReady_ = true;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), std::max(pixelSize, 1));
    // A face that cannot be read is said once by the font that asked for it, which draws with another.
    if (!font) return 0;
    const BackendFontId id = nextFont_++;
    fonts_[id] = font;
    return id;
}

void TSdlBackend::DestroyFont(BackendFontId id) {
    auto it = fonts_.find(id);
    if (it == fonts_.end()) return;
    TTF_CloseFont(it->second);
    fonts_.erase(it);
}

bool TSdlBackend::MeasureText(BackendFontId font, const std::string& utf8, bool bold, int& width, int& height) {
    auto it = fonts_.find(font);
    return sdl_text::Measure(it == fonts_.end() ? nullptr : it->second, utf8, bold, width, height);
}

bool TSdlBackend::HasGlyphs(BackendFontId font, const std::string& utf8) {
    auto it = fonts_.find(font);
    return sdl_text::HasGlyphs(it == fonts_.end() ? nullptr : it->second, utf8);
}

int TSdlBackend::FontLineHeight(BackendFontId font) {
    auto it = fonts_.find(font);
    // The distance from one line to the next, which can differ from the text height that
    // MeasureText reports.
    return it == fonts_.end() ? 0 : TTF_FontLineSkip(it->second);
}

BackendTextureId TSdlBackend::RenderText(BackendFontId font, const std::string& utf8, bool bold, bool underline,
                                         int& width, int& height) {
    width = height = 0;
    auto it = fonts_.find(font);
    if (it == fonts_.end() || !renderer_) return 0;
    if (utf8.empty()) {
        // Returns no texture but still gives the height, so id 0 with a height above 0 means an
        // empty line rather than a failure.
        height = TTF_FontHeight(it->second);
        return 0;   // nothing to draw
    }
    int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (underline) style |= TTF_STYLE_UNDERLINE;
    TTF_SetFontStyle(it->second, style);
    // Drawn in white because DrawQuad's vertex colours multiply the texture: white times the
    // colour gives that colour, so one texture serves text of any colour.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(it->second, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        pfWriteDbg(str::getFormatted("!E! SDL: text could not be drawn (%s)", TTF_GetError()));
        return 0;
    }
    return AdoptSurface(surface, width, height);
}

// ---- sound ----

void TSdlBackend::OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        pfWriteDbg(str::getFormatted("SDL: no audio device, the game runs silent (%s)", SDL_GetError()));
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        pfWriteDbg(str::getFormatted("SDL: no audio device, the game runs silent (%s)", Mix_GetError()));
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The channel count must match kVoices, since FreeChannel tries each channel number below it.
    Mix_AllocateChannels(kVoices);
    audio_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) pfWriteDbg("SDL: audio goes to the dummy driver, the game runs silent");
}

BackendSoundId TSdlBackend::LoadSound(const std::string& path, bool stream) {
    if (!audio_) return 0;
    Sound sound;
    sound.path = path;
    sound.stream = stream;
    // A streamed sound is opened as music and read while it plays; the other kind is decoded whole
    // now. Just one of the two pointers is set here, and PlaySound may add the chunk to a streamed
    // one later.
    if (stream) {
        sound.music = Mix_LoadMUS(path.c_str());
        if (!sound.music) {
            pfWriteDbg(str::getFormatted("!E! SDL: music could not be read: %s (%s)", path.c_str(), Mix_GetError()));
            return 0;
        }
    } else {
        sound.chunk = Mix_LoadWAV(path.c_str());
        if (!sound.chunk) {
            pfWriteDbg(str::getFormatted("!E! SDL: sound could not be read: %s (%s)", path.c_str(), Mix_GetError()));
            return 0;
        }
    }
    const BackendSoundId id = nextSound_++;
    sounds_[id] = sound;
    return id;
}

void TSdlBackend::DestroySound(BackendSoundId id) {
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return;
    for (auto& [voiceId, voice] : voices_) {
        if (voice.sound != id || voice.stopped) continue;
        // Halt first: freeing music that is fading out would wait for the fade.
        if (voice.channel >= 0) Mix_HaltChannel(voice.channel);
        else if (musicOwner_ == voiceId) Mix_HaltMusic();
        voice.stopped = true;
    }
    // A streamed sound can have both, when it once had to play on a channel, so each is freed on
    // its own.
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    if (it->second.music) Mix_FreeMusic(it->second.music);
    sounds_.erase(it);
}

int TSdlBackend::FreeChannel() {
    for (int c = 0; c < kVoices; ++c) {
        // Mix_Playing also counts paused and fading channels as busy, so a paused voice does not
        // lose its channel to a new sound.
        if (!Mix_Playing(c)) return c;
    }
    return -1;
}

// Drops the records of voices that ended or were stopped. One still fading out may go too: the
// mixer finishes the fade without the record.
void TSdlBackend::ForgetFinishedVoices() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!IsVoicePlaying(it->first)) it = voices_.erase(it);
        else ++it;
    }
}

BackendVoiceId TSdlBackend::PlaySound(BackendSoundId soundId, bool loop, float volume, float fadeInSeconds) {
    if (!audio_) return 0;
    auto it = sounds_.find(soundId);
    if (it == sounds_.end()) return 0;
    Sound& sound = it->second;
    // Finished voices are not removed as they end, so the map is swept once it holds more than
    // four times the channel count.
    if (voices_.size() > 4 * kVoices) ForgetFinishedVoices();
    const BackendVoiceId id = nextVoice_++;
    Voice voice;
    voice.sound = soundId;
    voice.volume = volume;
    const int fadeMs = ToMs(fadeInSeconds);

    // The mixer streams one piece of music at a time. While one plays (or fades out), another streamed
    // sound (intro rumble, tutorial jingle) is decoded whole and plays on a channel beside it.
    if (sound.music && !Mix_PlayingMusic() && !Mix_PausedMusic()) {
        Mix_VolumeMusic(ToMixVolume(volume));
        // The mixer counts differently here and for channels below: music is told how many times
        // to play, so 1 is once, while a channel is told how often to repeat, so 0 is once. -1
        // loops in both.
        const int loops = loop ? -1 : 1;
        const int result = fadeMs > 0 ? Mix_FadeInMusic(sound.music, loops, fadeMs) : Mix_PlayMusic(sound.music, loops);
        if (result != 0) {
            pfWriteDbg(str::getFormatted("!E! SDL: music could not play: %s (%s)", sound.path.c_str(), Mix_GetError()));
            return 0;
        }
        voice.channel = -1;
        musicOwner_ = id;
        voices_[id] = voice;
        return id;
    }
    if (!sound.chunk) {
        // Decoded on first need and kept in the sound, so later plays beside other music do not
        // decode it again. DestroySound frees it.
        sound.chunk = Mix_LoadWAV(sound.path.c_str());
        if (!sound.chunk) {
            pfWriteDbg(str::getFormatted("!E! SDL: sound could not be decoded: %s (%s)", sound.path.c_str(), Mix_GetError()));
            return 0;
        }
    }
    const int channel = FreeChannel();
    if (channel < 0) {
        pfWriteDbg(str::getFormatted("!W! SDL: all %d voices busy, sound skipped: %s", kVoices, sound.path.c_str()));
        return 0;
    }
    // Set before the start, because a channel keeps the level of its last voice and a fade-in
    // rises to the level set here.
    Mix_Volume(channel, ToMixVolume(volume));
    const int loops = loop ? -1 : 0;
    const int result = fadeMs > 0 ? Mix_FadeInChannel(channel, sound.chunk, loops, fadeMs)
                                  : Mix_PlayChannel(channel, sound.chunk, loops);
    if (result < 0) {
        pfWriteDbg(str::getFormatted("!E! SDL: sound could not play: %s (%s)", sound.path.c_str(), Mix_GetError()));
        return 0;
    }
    voice.channel = channel;
    // From here on an older voice that used this channel is no longer its owner, so calls with its
    // id cannot touch the new sound.
    channelOwner_[channel] = id;
    voices_[id] = voice;
    return id;
}

// Returns the voice only while it still owns its channel or the music slot. A stopped voice counts
// as gone even if its fade-out can still be heard, so its volume can no longer be changed.
TSdlBackend::Voice* TSdlBackend::FindVoice(BackendVoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.stopped) return nullptr;
    Voice& v = it->second;
    const bool current = v.channel >= 0 ? channelOwner_[v.channel] == id : musicOwner_ == id;
    return current ? &v : nullptr;
}

void TSdlBackend::ApplyVoiceVolume(const Voice& voice, float volume) {
    if (voice.channel >= 0) Mix_Volume(voice.channel, ToMixVolume(volume));
    else Mix_VolumeMusic(ToMixVolume(volume));
}

void TSdlBackend::SetVoiceVolume(BackendVoiceId id, float volume) {
    Voice* v = FindVoice(id);
    if (!v) return;
    // Keeps the full level apart from any fade. UpdateRamps multiplies the two, so a volume change
    // in the middle of a fade takes effect at its next step.
    v->volume = volume;
    if (!v->ramping) ApplyVoiceVolume(*v, volume);   // a running fade picks the new level up
}

void TSdlBackend::PauseVoice(BackendVoiceId id, bool pause, float fadeSeconds) {
    Voice* v = FindVoice(id);
    if (!v || !IsVoicePlaying(id)) return;
    const uint64_t fadeMs = static_cast<uint64_t>(ToMs(fadeSeconds));
    const uint64_t now = Milliseconds();
    // The share of the full level heard now: 1 in normal play, 0 when paused, in between during a
    // fade. A new fade starts from it, so resuming halfway through a fade to silence goes up from
    // 0.5 without a jump.
    float current = 1;
    if (v->ramping && v->rampLength > 0) {
        const float t = std::min(1.0f, static_cast<float>(now - v->rampStart) / static_cast<float>(v->rampLength));
        current = v->rampFrom + (v->rampTo - v->rampFrom) * t;
    } else if (v->paused) {
        current = 0;
    }
    if (pause) {
        if (fadeMs == 0) {
            v->ramping = false;
            if (v->channel >= 0) Mix_Pause(v->channel);
            else Mix_PauseMusic();
            ApplyVoiceVolume(*v, v->volume);
        } else {
            // The mixer keeps playing during the fade; UpdateRamps pauses it when the factor
            // reaches 0. `paused` is set at once, so StopVoice already halts such a voice without
            // a fade.
            v->ramping = true;
            v->pauseAtEnd = true;
            v->rampFrom = current;
            v->rampTo = 0;
            v->rampStart = now;
            v->rampLength = fadeMs;
        }
        v->paused = true;
        return;
    }
    // Also right when a fading pause has not finished: the mixer is then still playing, and
    // resuming it changes nothing.
    if (v->channel >= 0) Mix_Resume(v->channel);
    else Mix_ResumeMusic();
    v->paused = false;
    if (fadeMs == 0) {
        v->ramping = false;
        ApplyVoiceVolume(*v, v->volume);
        return;
    }
    v->ramping = true;
    v->pauseAtEnd = false;
    v->rampFrom = current;
    v->rampTo = 1;
    v->rampStart = now;
    v->rampLength = fadeMs;
    // Applies the starting level at once. UpdateRamps left the full volume on the paused voice,
    // which would otherwise be heard until its next step.
    ApplyVoiceVolume(*v, v->volume * current);
}

// Moves each running fade to where it should be by now. Progress comes from the clock, not from
// the number of calls, so uneven calls change only how smooth it is.
void TSdlBackend::UpdateRamps() {
    if (!audio_) return;
    const uint64_t now = Milliseconds();
    for (auto& [id, v] : voices_) {
        if (!v.ramping || v.stopped) continue;
        const float t = v.rampLength == 0 ? 1.0f
                        : std::min(1.0f, static_cast<float>(now - v.rampStart) / static_cast<float>(v.rampLength));
        // For a fade from 1 to 0 over 200 ms, 50 ms in gives t = 0.25 and a factor of 0.75; a
        // voice at volume 0.8 is then set to 0.6.
        const float factor = v.rampFrom + (v.rampTo - v.rampFrom) * t;
        // A voice that no longer owns its channel must not set the volume there, as that would
        // change the sound now playing on it.
        if (!FindVoice(id)) {
            v.ramping = false;
            continue;
        }
        if (t >= 1) {
            v.ramping = false;
            if (v.pauseAtEnd) {
                if (v.channel >= 0) Mix_Pause(v.channel);
                else Mix_PauseMusic();
                ApplyVoiceVolume(v, v.volume);   // heard again at its level when resumed without a fade
                continue;
            }
        }
        ApplyVoiceVolume(v, v.volume * factor);
    }
}

void TSdlBackend::StopVoice(BackendVoiceId id, float fadeSeconds) {
    Voice* v = FindVoice(id);
    if (!v) return;
    const int fadeMs = ToMs(fadeSeconds);
    // A paused voice has nothing to fade: it stops at once.
    const bool fade = fadeMs > 0 && !v->paused;
    if (v->channel >= 0) {
        if (fade) Mix_FadeOutChannel(v->channel, fadeMs);
        else Mix_HaltChannel(v->channel);
    } else {
        if (fade) Mix_FadeOutMusic(fadeMs);
        else Mix_HaltMusic();
    }
    // Set at once even when a fade was started: the mixer carries the fade through by itself, and
    // the id is finished for every later call.
    v->stopped = true;
    v->ramping = false;
}

// A paused voice counts as playing, as it can be resumed. A stopped one does not, even while it
// fades out. The owner check keeps an old id from answering for a newer sound on the same channel.
bool TSdlBackend::IsVoicePlaying(BackendVoiceId id) {
    if (!audio_) return false;
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.stopped) return false;
    const Voice& v = it->second;
    if (v.channel >= 0) return channelOwner_[v.channel] == id && Mix_Playing(v.channel) != 0;
    return musicOwner_ == id && (Mix_PlayingMusic() != 0 || Mix_PausedMusic() != 0);
}

}  // namespace PG50
