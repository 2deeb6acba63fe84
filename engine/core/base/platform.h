// TPlatform: configuration, time, random numbers, the string table and the engine's task list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "backend.h"
#include "clock.h"
#include "random.h"
#include "str.h"
#include "stringtable.h"

namespace PG50 {

class TPlatform {
public:
    // Configuration names.
    static constexpr const char* kGameName = "gamename";
    static constexpr const char* kGameVersion = "gameversion";
    static constexpr const char* kPublisherName = "publishername";
    static constexpr const char* kEncryptionKey = "encryptionkey";
    static constexpr const char* kSoftwareTextureCulling = "softwaretextureculling";
    static constexpr const char* kWindowTitle = "windowtitle";
    static constexpr const char* kCheatMode = "cheatmode";
    // "1": the engine draws a frame only when something asked for it (TEngine::SetDrawOnDemand).
    static constexpr const char* kDrawOnDemand = "drawondemand";
    // "0": the display backend draws every picture whole instead of keeping the last one and drawing only
    // where the new one differs (on by default; the environment's PG50_KEEP_PICTURE=0 also turns it off).
    static constexpr const char* kKeepPicture = "keeppicture";
    // Switches for IsEnabled/SetEnabled.
    static constexpr const char* kFullscreen = "fullscreen";
    static constexpr const char* kLetterbox = "letterbox";
    // Mouse buttons beyond the left one arrive as extended mouse events; the right button is kind 0.
    enum ExtendedMouseEvents { kMouseRightDown = 0, kMouseRightUp = 1, kMouseMiddleDown = 2, kMouseMiddleUp = 3 };

    static TPlatform* GetInstance();   // null before pfPGInit
    static void Create();              // pfPGInit
    static void Destroy();

    void SetConfig(const str& name, const str& value);
    str GetConfig(const str& name, const str& defaultValue = str()) const;
    // A configuration value counts as enabled when it is "1" or "true". kFullscreen and kLetterbox
    // answer the display's current state.
    bool IsEnabled(const str& name) const;
    // Sets a switch: kFullscreen and kLetterbox change the display, any other name its configuration value.
    void SetEnabled(const str& name, bool on);

    // Display: logical size 1024 x 768; full screen and letterbox as asked. Returns false when refused.
    bool SetDisplay(int width, int height, bool fullscreen, bool letterbox, int flags);
    bool IsFullscreen() const;
    bool IsLetterbox() const { return displayMode_.letterbox; }
    void SetFullscreen(bool on);
    void SetLetterbox(bool on);
    void ShowCursor(bool show);
    // Opens the backend's display with the mode asked so far (the engine does this when it starts).
    bool OpenDisplay();
    bool IsDisplayOpen() const { return displayOpen_; }

    // Milliseconds of engine time (the backend's clock; the headless one moves only when told).
    uint32_t GetTime() const;
    uint64_t GetTime64() const;
    // Current local time in strftime notation.
    str FormatTime(const str& format) const;
    // The same for a moment given in seconds since 1970 (UTC), shown in local time.
    str FormatTime(const str& format, int64_t secondsSinceEpoch) const;

    // The engine's generator: the one stream that decides what happens (a game reseeds it when a level
    // starts, so the level can be played again from its seed).
    uint32_t Rand();
    int32_t RandRange(int32_t low, int32_t high);   // both bounds included
    float RandFloat();                               // [0, 1)
    TRandom& GetRandom() { return random_; }
    // A second stream for looks only (which sound of a set plays, a spark's drift, a bolt's shape): drawing
    // from it never moves the stream above, so whether a picture is drawn or a sound played changes nothing
    // that happens. Seeded from the same seed as the first.
    TRandom& GetLooksRandom() { return looksRandom_; }

    TStringTable* GetStringTable() { return &strings_; }

    // The platform owns adopted tasks and runs them every frame until they end.
    void AdoptTask(TAnimTaskRef task);
    void RunTasks();
    size_t GetTaskCount() const { return tasks_.size(); }
    // Milliseconds of engine time until the first task is due (0: now or every frame), none when no task
    // can become due by itself (no tasks, or only tasks on paused clocks).
    std::optional<uint32_t> MsUntilNextTask() const;
    void ClearTasks() { tasks_.clear(); }

    TBackend* GetBackend() const { return backend_.get(); }
    void SetBackend(std::unique_ptr<TBackend> backend);
    // Hands the backend back to the caller (the harness keeps one backend for a whole test program, so
    // the textures and sounds that caches hold stay valid from one test to the next).
    std::unique_ptr<TBackend> TakeBackend() { return std::move(backend_); }
    // The display mode asked for (SetDisplay and the switches), whether or not a display is open.
    const TDisplayMode& GetDisplayMode() const { return displayMode_; }

private:
    TPlatform();
    std::map<std::string, std::string> config_;
    std::unique_ptr<TBackend> backend_;
    TDisplayMode displayMode_;
    TRandom random_;
    TRandom looksRandom_;
    TStringTable strings_;
    std::vector<TAnimTaskRef> tasks_;
    bool displayOpen_ = false;
    bool cursorShown_ = true;
    uint64_t fallbackStartMs_ = 0;   // steady clock at creation: time before a backend exists
};

}  // namespace PG50
