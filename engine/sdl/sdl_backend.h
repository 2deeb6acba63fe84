// TSdlBackend: the desktop backend on SDL2, SDL2_image, SDL2_ttf and SDL2_mixer.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/backend.h"
#include "gfx/damage.h"
#include "gfx/quadtrim.h"
#include "sdl_gamepad.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;
struct Mix_Chunk;
struct _Mix_Music;
typedef struct _TTF_Font TTF_Font;
union SDL_Event;

namespace PG50 {

class TSdlBackend : public TBackend {
public:
    static constexpr int kVoices = 32;   // mixer channels: effects, voices and music that could not stream

    TSdlBackend();
    ~TSdlBackend() override;
    TSdlBackend(const TSdlBackend&) = delete;
    TSdlBackend& operator=(const TSdlBackend&) = delete;

    const char* Name() const override { return "sdl"; }

    uint64_t Milliseconds() override;
    void WaitForNextFrame() override;
    void WaitForEvent(uint32_t milliseconds) override;
    bool TakeLostPicture() override;

    void RaiseWindow() override;
    std::string DescribeDisplay() const override;
    // A display a window can be shown on.
    static bool HasWindowSystem();
    // The largest window the display and the renderer accept, and the window brought back within it.
    struct Size {
        int w, h;
    };
    Size LargestWindow() const;
    // True when the window was too large (it is asked back to the largest size; this frame is not drawn).
    bool ClampWindowSize();
    bool OpenDisplay(const std::string& title, const TDisplayMode& mode) override;
    void SetTitle(const std::string& title) override;
    bool SetDisplayMode(const TDisplayMode& mode) override;
    bool IsFullscreen() const override;
    void GetDrawableSize(int& width, int& height) const override;
    void ShowCursor(bool show) override;

    bool PollEvent(TEvent& event) override;

    BackendTextureId LoadTexture(const std::string& path, int& width, int& height) override;
    BackendTextureId CreateTexture(const uint8_t* rgba, int width, int height) override;
    void DestroyTexture(BackendTextureId id) override;
    void BeginFrame() override;
    void DrawQuad(BackendTextureId texture, const TQuad& quad, const TColor& color, BlendMode blend) override;
    void FillRect(const TRect& rect, const TColor& color) override;
    void SetClip(const TRect* rect) override;
    void EndFrame() override;

    BackendFontId LoadFont(const std::string& path, int pixelSize) override;
    void DestroyFont(BackendFontId id) override;
    bool MeasureText(BackendFontId font, const std::string& utf8, bool bold, int& width, int& height) override;
    bool HasGlyphs(BackendFontId font, const std::string& utf8) override;
    int FontLineHeight(BackendFontId font) override;
    BackendTextureId RenderText(BackendFontId font, const std::string& utf8, bool bold, bool underline, int& width,
                                int& height) override;

    bool HasAudio() const override { return audio_; }
    BackendSoundId LoadSound(const std::string& path, bool stream) override;
    void DestroySound(BackendSoundId id) override;
    BackendVoiceId PlaySound(BackendSoundId sound, bool loop, float volume, float fadeInSeconds) override;
    void SetVoiceVolume(BackendVoiceId voice, float volume) override;
    void PauseVoice(BackendVoiceId voice, bool pause, float fadeSeconds) override;
    void StopVoice(BackendVoiceId voice, float fadeSeconds) override;
    bool IsVoicePlaying(BackendVoiceId voice) override;

    // Extras for tests and tools (not part of TBackend).
    bool HasDisplay() const { return renderer_ != nullptr; }
    SDL_Window* GetWindow() const { return window_; }
    bool IsLetterbox() const { return letterbox_; }
    bool HasVsync() const { return vsync_; }
    // The frame drawn so far, before EndFrame presents it: RGBA8, output pixels.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Time spent in the last frame between BeginFrame and the end of EndFrame's work, without the wait.
    double LastFrameWorkMs() const { return lastFrameWorkMs_; }
    // Whether the picture is kept between frames (sdl_kept_picture.cpp), and what the last frame drew again:
    // its share of the display's pixels, 0..1.
    bool KeepsPicture() const { return keep_; }
    // Whether the kept picture is the window's own back buffer (a driver found to keep it between presents),
    // so that only the changed rectangles are drawn and nothing is copied.
    bool DrawsInWindow() const { return keep_ && direct_ && directProven_; }
    double LastRedrawnShare() const { return lastRedrawnShare_; }
    // The check of the kept picture against the same frame drawn whole (PG50_CHECK_KEPT_PICTURE=1): frames
    // compared, and the worst one's pixels that differ by more than the blend's rounding, and by how much.
    struct KeptCheck {
        uint64_t frames = 0;
        uint64_t worstPixels = 0;
        int worstDifference = 0;
    };
    const KeptCheck& GetKeptCheck() const { return keptCheck_; }
    // Starts the counts afresh, and turns the check on or off from here (while the picture is kept).
    void CheckKeptPicture(bool on) {
        keptCheck_ = KeptCheck();
        checkKept_ = on && keep_;
    }
    static constexpr int kBlendRounding = 2;   // a channel may differ by this much between two ways to draw

private:
    BackendTextureId AdoptSurface(SDL_Surface* surface, int& width, int& height);
    bool ReadOutputPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    void EmitQuad(BackendTextureId texture, const TQuad& quad, const uint8_t rgba[4], BlendMode blend);
    void EmitFill(const TRect& rect, const uint8_t rgba[4]);
    void EmitClip(const TRect* rect);

    // ---- the kept picture (sdl_kept_picture.cpp) ----
    // A frame's draws are recorded; at its end only the rectangles where it differs from the last picture
    // are drawn again, into a texture of the window's size that keeps the picture, which is then copied to
    // the window. The background, the panels and everything else that stands still cost nothing.
    struct Command {
        bool fill = false;
        BackendTextureId texture = 0;
        BlendMode blend = BlendMode::kAlpha;
        TQuad quad;
        TRect rect;                  // a fill's rectangle
        uint8_t rgba[4] = {};
        bool clipped = false;
        TRect clip;                  // logical display coordinates; empty hides the command
    };
    void ReadKeepSettings();
    void RecordQuad(BackendTextureId texture, const TQuad& quad, const uint8_t rgba[4], BlendMode blend);
    void RecordFill(const TRect& rect, const uint8_t rgba[4]);
    void RecordClip(const TRect* rect);
    void Remember(const Command& command, const TRect& bounds);
    bool EnsureKeptTarget();
    void DropKeptTarget();
    // Brings the kept texture up to the recorded frame.
    void ComposeKept();
    SDL_Rect WindowMapping(float& sx, float& sy) const;
    TRect WindowScissor(const TRect& clip) const;
    void ReplayRegion(const TRect& region, const SDL_Rect& viewport);
    void ReplayWhole();
    // Copies the kept texture to the window, pixel for pixel.
    void ShowKept();
    // Whether the OpenGL driver is one that draws on the processor (whose present copies the back buffer).
    bool SoftwareGl() const;
    // Presents the frame; the first picture drawn into the window finds out whether the back buffer is kept.
    void PresentPicture();
    // The picture goes to a texture from here on, drawn whole at the next frame.
    void StopDrawingInWindow(const char* why);
    // Puts pixels read back from the window (RGBA8, output pixels) onto it again.
    void PutOutputPixels(const std::vector<uint8_t>& rgba, int width, int height);
    void SetOutputPixels();
    // With PG50_CHECK_KEPT_PICTURE set, each frame is also drawn whole and the two are compared.
    void CheckKept();

    bool keep_ = false;
    // While the kept texture is drawn: quads and fills are scaled here, as SDL scales them for the window.
    bool drawingKept_ = false;
    float keptScaleX_ = 1, keptScaleY_ = 1;
    bool checkKept_ = false;
    SDL_Texture* kept_ = nullptr;
    int keptWidth_ = 0, keptHeight_ = 0;
    bool keptValid_ = false;          // the kept texture holds the picture of shownItems_
    // The kept picture is the window's back buffer (no texture, no copy): asked for on a software driver,
    // and proven by the first picture's present.
    bool direct_ = false;
    bool directProven_ = false;
    int directProbes_ = 0;
    int keptViewport_[4] = {};        // the window mapping the kept picture was drawn with
    std::vector<Command> commands_;
    std::vector<TDrawItem> items_;
    std::vector<TDrawItem> shownItems_;
    bool recordClipped_ = false;
    TRect recordClip_;
    double lastRedrawnShare_ = 0;
    KeptCheck keptCheck_;
    struct Sound {
        std::string path;
        bool stream = false;
        Mix_Chunk* chunk = nullptr;     // decoded sound (an effect, or a stream that had to play beside music)
        _Mix_Music* music = nullptr;    // streamed sound
    };
    struct Voice {
        BackendSoundId sound = 0;
        int channel = -1;               // -1: the music stream
        float volume = 1;               // the core's effective volume
        bool stopped = false;
        bool paused = false;
        // A fade of a pause or resume, run by the frame loop: the mixer has none for pausing.
        bool ramping = false;
        bool pauseAtEnd = false;
        float rampFrom = 0, rampTo = 0;
        uint64_t rampStart = 0, rampLength = 0;
    };

    // Quads of one texture and blend mode in a row go to SDL as one geometry call.
    void Flush();
    void OpenAudio();
    void UpdateScaling();
    // The window of the game, and its switch to and from full screen (which also works with no window manager).
    bool CreateGameWindow(const std::string& title, bool fullscreen);
    bool SwitchFullscreen(bool on);
    void UpdateRamps();
    bool HasRamps() const;
    bool Translate(const SDL_Event& in, TEvent& out);
    void TakeEvent(const SDL_Event& in);   // a pad's events or one translated event onto the queue
    TVec2 ToLogical(int x, int y) const;
    void ApplyVoiceVolume(const Voice& voice, float volume);
    int FreeChannel();
    Voice* FindVoice(BackendVoiceId id);
    void ForgetFinishedVoices();

    SDL_Window* window_ = nullptr;
    bool skipFrame_ = false;   // the window is too large to draw into this frame
    bool oversized_ = false;   // and has been asked back to a size the display takes
    SDL_Renderer* renderer_ = nullptr;
    bool videoReady_ = false;
    bool vsync_ = false;
    bool letterbox_ = false;
    bool pictureLost_ = false;
    bool presented_ = false;
    // Loading a screen's pictures leaves their decoded files freed in the heap, where the C library keeps
    // them; at the first frame after the loading the freed memory is handed back to the system.
    int picturesThisFrame_ = 0;      // pictures made or freed since the last frame ended
    int picturesSinceTrim_ = 0;      // made or freed in the frames since the last one that made none
    void CountPicture() { ++picturesThisFrame_; }
    void ReturnFreedMemoryAfterLoading();
    bool fullscreenAfterFirst_ = true;
    bool pendingFullscreen_ = false;   // full screen asked for, taken on after the first picture
    TDisplayMode mode_;
    struct WindowPlace {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;   // where the window was before full screen
    TVec2 mouse_;

    std::chrono::steady_clock::time_point started_;
    uint64_t nextFrameDue_ = 0;
    std::chrono::steady_clock::time_point frameBegun_;
    double lastFrameWorkMs_ = 0;

    std::deque<TEvent> pending_;
    std::unique_ptr<TSdlGamepads> pads_;

    struct Batch {
        BackendTextureId texture = 0;
        BlendMode blend = BlendMode::kAlpha;
        std::vector<float> xy;       // two floats per vertex
        std::vector<uint8_t> colors; // r, g, b, a per vertex (the layout of SDL_Color)
        std::vector<float> uv;
        std::vector<int> indices;
        int vertices = 0;
    } batch_;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        TVisibleBox visible;   // where its texels can show
        bool nearest = false;  // its scale mode now, which SDL applies to every draw not yet flushed
    };
    static TVisibleBox VisibleBoxOfSurface(SDL_Surface* surface);
    bool trimQuads_ = true;   // PG50_TRIM_QUADS=0 draws every quad whole, to compare
    std::unordered_map<BackendTextureId, Texture> textures_;
    BackendTextureId nextTexture_ = 1;

    bool ttfReady_ = false;
    std::unordered_map<BackendFontId, TTF_Font*> fonts_;
    BackendFontId nextFont_ = 1;

    bool audio_ = false;
    std::unordered_map<BackendSoundId, Sound> sounds_;
    BackendSoundId nextSound_ = 1;
    std::unordered_map<BackendVoiceId, Voice> voices_;
    BackendVoiceId nextVoice_ = 1;
    BackendVoiceId channelOwner_[kVoices] = {};
    BackendVoiceId musicOwner_ = 0;
};

}  // namespace PG50
