// THeadlessBackend: the backend of tests and tools. Nothing is shown or heard; time moves only when the
// caller advances it; every draw, fill and played sound is recorded so a test can read what the game did.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/backend.h"

namespace PG50 {

class THeadlessBackend : public TBackend {
public:
    // Text metrics are fixed numbers so layout tests give the same result everywhere.
    static constexpr float kGlyphWidth = 0.55f;       // advance per code point, times the pixel size
    static constexpr float kBoldGlyphWidth = 0.60f;   // bold runs are a little wider
    static constexpr float kLineHeight = 1.2f;        // line height, times the pixel size
    // A sound whose length cannot be read from its file plays this long.
    static constexpr uint32_t kDefaultSoundMs = 1000;

    struct DrawRecord {
        // Every member has its default below; a constructor of our own keeps the list's new records from being
        // zeroed first (a block clear per quad) before those defaults are written.
        DrawRecord() {}
        uint64_t frame = 0;             // the frame number (BeginFrame count) it was drawn in
        BackendTextureId texture = 0;
        // File path, "text:<utf8>", "pixels:WxH", or empty for texture 0. The text is kept by the backend for
        // its whole life (a record outlives its texture), so recording a quad copies no string.
        std::string_view source;
        TQuad quad;
        TColor color;
        BlendMode blend = BlendMode::kAlpha;
        std::optional<TRect> clip;      // the clip rectangle in force
    };
    struct FillRecord {
        uint64_t frame = 0;
        TRect rect;
        TColor color;
        std::optional<TRect> clip;
    };
    struct TextureInfo {
        std::string source;
        int width = 0, height = 0;
    };
    struct FontInfo {
        std::string path;
        int pixelSize = 0;
        uint32_t measured = 0;          // the measurer's handle of the face, 0 without a measurer
    };
    // Real text metrics for checks of the shipped layouts against the shipped fonts: with a measurer set,
    // fonts loaded from then on are opened, measured and given their line height by it instead of the fixed
    // numbers above. Nothing is drawn either way.
    class TFontMeasurer {
    public:
        virtual ~TFontMeasurer() = default;
        // A handle (not 0) of the face at that size, or 0 when it cannot be opened.
        virtual uint32_t Open(const std::string& path, int pixelSize) = 0;
        virtual void Close(uint32_t handle) = 0;
        virtual bool Measure(uint32_t handle, const std::string& utf8, bool bold, int& width, int& height) = 0;
        virtual int LineHeight(uint32_t handle) = 0;
        virtual bool HasGlyphs(uint32_t /*handle*/, const std::string& /*utf8*/) { return true; }
    };
    void SetFontMeasurer(std::shared_ptr<TFontMeasurer> measurer) { measurer_ = std::move(measurer); }
    struct SoundInfo {
        std::string path;
        bool stream = false;
        uint32_t durationMs = kDefaultSoundMs;
    };
    // One PlaySound call and what has happened to its voice since.
    struct VoiceRecord {
        BackendVoiceId voice = 0;
        BackendSoundId sound = 0;
        std::string path;
        bool loop = false;
        float volume = 1;               // the volume asked at play time
        float currentVolume = 1;        // after SetVoiceVolume calls
        float fadeInSeconds = 0;
        float lastFadeSeconds = 0;      // of the last pause or stop
        uint64_t startedMs = 0;         // virtual time of PlaySound
        uint32_t durationMs = kDefaultSoundMs;
        bool paused = false;
        bool stopped = false;           // StopVoice was called (it may still be fading out)
        uint64_t playedMs = 0;          // time played before the last resume
        uint64_t resumedMs = 0;         // virtual time of the last resume (or start)
        std::optional<uint64_t> stopAtMs;   // when a fading stop ends
    };

    THeadlessBackend();
    ~THeadlessBackend() override;
    THeadlessBackend(const THeadlessBackend&) = delete;
    THeadlessBackend& operator=(const THeadlessBackend&) = delete;

    // The headless backend alive now (the most recently created one), or null.
    static THeadlessBackend* GetCurrent();

    // Virtual clock.
    void Advance(uint64_t milliseconds) { now_ += milliseconds; }
    uint64_t Now() const { return now_; }
    // How far WaitForNextFrame moves the clock: 0 (the default) leaves time to the caller; tools that run the
    // whole loop through pfEngineExec set one frame's length so the game's time moves with its frames.
    void SetAutoAdvance(uint64_t milliseconds) { autoAdvance_ = milliseconds; }

    // The waits of frames that drew nothing (WaitForEvent), in milliseconds, since the last ClearRecords.
    const std::vector<uint32_t>& GetIdleWaits() const { return idleWaits_; }
    // Plays a window that was uncovered or resized: the next frame must be drawn.
    void LosePicture() { pictureLost_ = true; }

    // The drawable a test plays: a high-density screen (2048 x 1536), a small window. 1024 x 768 at first.
    void SetDrawableSize(int width, int height) {
        drawableWidth_ = width;
        drawableHeight_ = height;
    }
    void GetDrawableSize(int& width, int& height) const override {
        width = drawableWidth_;
        height = drawableHeight_;
    }

    // Input that tests and tools inject; PollEvent hands it out in order.
    void PushEvent(const TEvent& event) { events_.push_back(event); }
    size_t GetPendingEventCount() const { return events_.size(); }

    // What was drawn since the last ClearRecords.
    const std::vector<DrawRecord>& GetDraws() const { return draws_; }
    const std::vector<FillRecord>& GetFills() const { return fills_; }
    // Only the draws of the most recent frame (the last BeginFrame up to now).
    std::vector<DrawRecord> GetFrameDraws() const;
    std::vector<FillRecord> GetFrameFills() const;
    uint64_t GetFrameCount() const { return frame_; }
    bool IsInFrame() const { return inFrame_; }

    // Every PlaySound since the last ClearRecords, in order, with its voice's state. A voice's state
    // lives as long as the backend (ClearRecords only forgets the list), so pointers stay valid.
    std::vector<const VoiceRecord*> GetVoices() const;
    const VoiceRecord* FindVoice(BackendVoiceId voice) const;
    // The voices of one file (path ends with `nameSuffix`), in play order.
    std::vector<const VoiceRecord*> FindVoicesOf(const std::string& nameSuffix) const;

    // Forgets the records (draws, fills, the list of plays, queued events); loaded textures, fonts and
    // sounds and the state of every voice stay, so the engine's caches and sound instances keep working.
    void ClearRecords();
    // Whether draws and fills are recorded (on by default). A long headless run that never reads them back
    // turns recording off and spends its time on the game instead.
    void SetRecordDraws(bool on) { recordDraws_ = on; }

    // Loaded resources, for tests that check lifetimes.
    const TextureInfo* FindTexture(BackendTextureId id) const;
    size_t GetTextureCount() const { return textures_.size(); }
    const FontInfo* FindFont(BackendFontId id) const;
    const SoundInfo* FindSound(BackendSoundId id) const;
    size_t GetSoundCount() const { return sounds_.size(); }

    // Display state as the core last set it.
    bool IsDisplayOpen() const { return displayOpen_; }
    const std::string& GetTitle() const { return title_; }
    const TDisplayMode& GetDisplayMode() const { return mode_; }
    bool IsCursorShown() const { return cursorShown_; }
    // Lets a test play a machine without a sound card: HasAudio() turns false, the rest goes on silently.
    void SetAudioAvailable(bool available) { audio_ = available; }

    // The length of an Ogg Vorbis file in milliseconds (last granule position / sample rate), or nothing
    // when the file is not one that can be measured.
    static std::optional<uint32_t> ReadOggDurationMs(const std::string& path);
    // Width and height of a PNG or JPEG from its header, or nothing when the file is missing or not one.
    static bool ReadImageSize(const std::string& path, int& width, int& height);

    // TBackend.
    const char* Name() const override { return "headless"; }
    uint64_t Milliseconds() override { return now_; }
    void WaitForNextFrame() override { now_ += autoAdvance_; }
    // Records the wait; with auto-advance on and no event queued the clock moves to its end, at most one
    // frame's length, so a loop on this backend never skips the steps of its tasks.
    void WaitForEvent(uint32_t milliseconds) override;
    bool TakeLostPicture() override;
    bool OpenDisplay(const std::string& title, const TDisplayMode& mode) override;
    void SetTitle(const std::string& title) override { title_ = title; }
    bool SetDisplayMode(const TDisplayMode& mode) override;
    bool IsFullscreen() const override { return mode_.fullscreen; }
    void ShowCursor(bool show) override { cursorShown_ = show; }
    bool PollEvent(TEvent& event) override;
    BackendTextureId LoadTexture(const std::string& path, int& width, int& height) override;
    BackendTextureId CreateTexture(const uint8_t* rgba, int width, int height) override;
    void DestroyTexture(BackendTextureId id) override;
    void BeginFrame() override;
    void DrawQuad(BackendTextureId texture, const TQuad& quad, const TColor& color, BlendMode blend) override;
    void FillRect(const TRect& rect, const TColor& color) override;
    void SetClip(const TRect* rect) override;
    void EndFrame() override { inFrame_ = false; }
    BackendFontId LoadFont(const std::string& path, int pixelSize) override;
    void DestroyFont(BackendFontId id) override;
    bool MeasureText(BackendFontId font, const std::string& utf8, bool bold, int& width, int& height) override;
    int FontLineHeight(BackendFontId font) override;
    bool HasGlyphs(BackendFontId font, const std::string& utf8) override;
    BackendTextureId RenderText(BackendFontId font, const std::string& utf8, bool bold, bool underline, int& width,
                                int& height) override;
    bool HasAudio() const override { return audio_; }
    BackendSoundId LoadSound(const std::string& path, bool stream) override;
    void DestroySound(BackendSoundId id) override { sounds_.erase(id); }
    BackendVoiceId PlaySound(BackendSoundId sound, bool loop, float volume, float fadeInSeconds) override;
    void SetVoiceVolume(BackendVoiceId voice, float volume) override;
    void PauseVoice(BackendVoiceId voice, bool pause, float fadeSeconds) override;
    void StopVoice(BackendVoiceId voice, float fadeSeconds) override;
    bool IsVoicePlaying(BackendVoiceId voice) override;

private:
    VoiceRecord* Voice(BackendVoiceId voice);
    // Keeps the source of a texture not drawn before (or gone: "unknown:<id>") and returns it.
    std::string_view RecordedSource(BackendTextureId texture);
    uint64_t PlayedMs(const VoiceRecord& v) const;

    uint64_t now_ = 0;
    uint64_t autoAdvance_ = 0;
    std::vector<uint32_t> idleWaits_;
    bool pictureLost_ = false;
    int drawableWidth_ = kDisplayWidth, drawableHeight_ = kDisplayHeight;
    std::deque<TEvent> events_;

    uint64_t frame_ = 0;
    bool inFrame_ = false;
    std::optional<TRect> clip_;
    std::vector<DrawRecord> draws_;
    // The sources that draw records point at, each kept once (the set's nodes never move), and the entry of
    // each live texture by id once it has been drawn, so a quad finds its source without a search.
    std::unordered_set<std::string> recordedSources_;
    std::vector<const std::string*> sourceOfTexture_;
    std::vector<FillRecord> fills_;

    uint32_t nextTexture_ = 1, nextFont_ = 1, nextSound_ = 1, nextVoice_ = 1;
    std::map<BackendTextureId, TextureInfo> textures_;
    std::map<BackendFontId, FontInfo> fonts_;
    std::shared_ptr<TFontMeasurer> measurer_;
    std::map<BackendSoundId, SoundInfo> sounds_;
    std::map<BackendVoiceId, VoiceRecord> voices_;   // every voice ever played
    std::vector<BackendVoiceId> plays_;              // the ones played since ClearRecords

    bool recordDraws_ = true;
    bool displayOpen_ = false;
    std::string title_;
    TDisplayMode mode_;
    bool cursorShown_ = true;
    bool audio_ = true;
};

}  // namespace PG50
