// TBackend: the four things a backend gives the core: time, input, pixels and sound.
// The core never asks which backend runs; SDL's drivers follow the same idea.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display.h"
#include "event.h"
#include "pgmath.h"

namespace PG50 {

using BackendTextureId = uint32_t;   // 0 = none
using BackendFontId = uint32_t;      // 0 = none
using BackendSoundId = uint32_t;     // 0 = none
using BackendVoiceId = uint32_t;     // 0 = none

// kAlphaNearest blends as kAlpha but reads the picture's nearest texel instead of filtering four: for big soft
// pictures whose texels change slowly (cloud puffs, smoke) the two look the same, and on a software rasterizer
// the filter is a fifth of what such a sprite costs.
enum class BlendMode : uint8_t { kAlpha, kAdditive, kAlphaNearest };

struct TQuad {
    TVec2 corners[4];   // top-left, top-right, bottom-right, bottom-left, in display coordinates
    TVec2 uv[4];        // texture coordinates 0..1 of the same corners

    // The smallest upright box round the corners.
    struct Box {
        float minX, minY, maxX, maxY;
    };
    Box Bounds() const {
        Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const TVec2& c : corners) {
            b.minX = c.x < b.minX ? c.x : b.minX;
            b.maxX = c.x > b.maxX ? c.x : b.maxX;
            b.minY = c.y < b.minY ? c.y : b.minY;
            b.maxY = c.y > b.maxY ? c.y : b.maxY;
        }
        return b;
    }
};

struct TDisplayMode {
    int width = kDisplayWidth, height = kDisplayHeight;   // the logical display
    bool fullscreen = false;
    bool letterbox = false;
};

class TBackend {
public:
    virtual ~TBackend() = default;
    virtual const char* Name() const = 0;

    // Time: milliseconds since the backend started; monotonic.
    virtual uint64_t Milliseconds() = 0;
    // Waits until the next frame is due (vsync or a sleep); never spins. Headless returns at once.
    virtual void WaitForNextFrame() = 0;
    // After a frame that drew nothing: waits until an input event is waiting or `milliseconds` have passed,
    // whichever comes first; never spins.
    virtual void WaitForEvent(uint32_t milliseconds) = 0;
    // True once after the display lost its picture (uncovered, resized, restored, switched): the engine then
    // draws the next frame whether or not anything changed.
    virtual bool TakeLostPicture() { return false; }

    // Brings the window to the front, restored when it was minimised (a second copy of the game asked for it).
    virtual void RaiseWindow() {}

    // What the pixels go through, for a problem report: "name: value" lines (the SDL backend gives its video
    // driver, renderer and GL strings).
    virtual std::string DescribeDisplay() const { return std::string("backend: ") + Name() + "\n"; }

    // Display.
    virtual bool OpenDisplay(const std::string& title, const TDisplayMode& mode) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual bool SetDisplayMode(const TDisplayMode& mode) = 0;
    virtual bool IsFullscreen() const = 0;
    // The pixels the display is drawn into: the window's drawable, which a high-density screen or a large full
    // screen makes bigger than the 1024 x 768 layout (and a small window smaller). 0 x 0 without a display.
    virtual void GetDrawableSize(int& width, int& height) const {
        width = kDisplayWidth;
        height = kDisplayHeight;
    }
    virtual void ShowCursor(bool show) = 0;

    // Input: false when no event is waiting.
    virtual bool PollEvent(TEvent& event) = 0;

    // Pixels. Textures are decoded by the backend from a file path; width and height are returned.
    virtual BackendTextureId LoadTexture(const std::string& path, int& width, int& height) = 0;
    // A texture from RGBA8 pixels (text, generated pictures).
    virtual BackendTextureId CreateTexture(const uint8_t* rgba, int width, int height) = 0;
    virtual void DestroyTexture(BackendTextureId id) = 0;
    virtual void BeginFrame() = 0;
    virtual void DrawQuad(BackendTextureId texture, const TQuad& quad, const TColor& color, BlendMode blend) = 0;
    virtual void FillRect(const TRect& rect, const TColor& color) = 0;
    virtual void SetClip(const TRect* rect) = 0;   // null: no clipping
    virtual void EndFrame() = 0;

    // Text rasterization.
    virtual BackendFontId LoadFont(const std::string& path, int pixelSize) = 0;
    virtual void DestroyFont(BackendFontId id) = 0;
    // Width and height of one line of UTF-8 text; bold and underline as asked.
    virtual bool MeasureText(BackendFontId font, const std::string& utf8, bool bold, int& width, int& height) = 0;
    virtual int FontLineHeight(BackendFontId font) = 0;
    // Whether the face has a glyph for every character of the text (a font with a fallback face uses that one
    // for text it cannot show). A backend that cannot tell says yes.
    virtual bool HasGlyphs(BackendFontId /*font*/, const std::string& /*utf8*/) { return true; }
    // One line of text as a white texture with alpha (tinted when drawn).
    virtual BackendTextureId RenderText(BackendFontId font, const std::string& utf8, bool bold, bool underline,
                                        int& width, int& height) = 0;

    // Sound. Without an audio device every call succeeds silently after one log line.
    virtual bool HasAudio() const = 0;
    virtual BackendSoundId LoadSound(const std::string& path, bool stream) = 0;
    virtual void DestroySound(BackendSoundId id) = 0;
    virtual BackendVoiceId PlaySound(BackendSoundId sound, bool loop, float volume, float fadeInSeconds) = 0;
    virtual void SetVoiceVolume(BackendVoiceId voice, float volume) = 0;
    virtual void PauseVoice(BackendVoiceId voice, bool pause, float fadeSeconds) = 0;
    virtual void StopVoice(BackendVoiceId voice, float fadeSeconds) = 0;
    virtual bool IsVoicePlaying(BackendVoiceId voice) = 0;   // false once finished or stopped

    // A number no other backend of this run has. Pictures and sounds remember it, so that a handle from a
    // backend that has gone is never used with a new backend that happens to sit at the same address.
    uint64_t GetSerial() const { return serial_; }

private:
    static inline uint64_t nextSerial_ = 0;
    uint64_t serial_ = ++nextSerial_;
};

// Each backend library defines this; the program links exactly one backend.
std::unique_ptr<TBackend> pfCreateBackend();

}  // namespace PG50
