// TPlatform: configuration, time, random numbers, the string table and the engine's task list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
    // A configuration value counts as enabled when it is "1" or "true".
    bool IsEnabled(const str& name) const;

    // Display: logical size 1024 x 768; full screen and letterbox as asked. Returns false when refused.
    bool SetDisplay(int width, int height, bool fullscreen, bool letterbox, int flags);
    bool IsFullscreen() const;
    bool IsLetterbox() const { return displayMode_.letterbox; }
    void SetFullscreen(bool on);
    void SetLetterbox(bool on);
    void ShowCursor(bool show);

    // Milliseconds of engine time (the backend's clock; the headless one moves only when told).
    uint32_t GetTime() const;
    uint64_t GetTime64() const;
    // Current local time in strftime notation.
    str FormatTime(const str& format) const;

    // The one generator of the engine.
    uint32_t Rand();
    int32_t RandRange(int32_t low, int32_t high);   // both bounds included
    float RandFloat();                               // [0, 1)
    TRandom& GetRandom() { return random_; }

    TStringTable* GetStringTable() { return &strings_; }

    // The platform owns adopted tasks and runs them every frame until they end.
    void AdoptTask(TAnimTaskRef task);
    void RunTasks();
    size_t GetTaskCount() const { return tasks_.size(); }

    TBackend* GetBackend() const { return backend_.get(); }
    void SetBackend(std::unique_ptr<TBackend> backend);

private:
    TPlatform();
    std::map<std::string, std::string> config_;
    std::unique_ptr<TBackend> backend_;
    TDisplayMode displayMode_;
    TRandom random_;
    TStringTable strings_;
    std::vector<TAnimTaskRef> tasks_;
};

}  // namespace PG50
