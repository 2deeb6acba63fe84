// TSdlBackend: the desktop backend on SDL2, SDL2_image, SDL2_ttf and SDL2_mixer.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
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

private:
    BackendTextureId AdoptSurface(SDL_Surface* surface, int& width, int& height);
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
    void UpdateRamps();
    bool HasRamps() const;
    bool Translate(const SDL_Event& in, TEvent& out);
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
    TDisplayMode mode_;
    TVec2 mouse_;

    std::chrono::steady_clock::time_point started_;
    uint64_t nextFrameDue_ = 0;
    std::chrono::steady_clock::time_point frameBegun_;
    double lastFrameWorkMs_ = 0;

    std::deque<TEvent> pending_;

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
    };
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
