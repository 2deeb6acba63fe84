// TSettings: the one settings object. It owns the preferences store and through it the player profiles,
// applies display mode, volumes and cursor to the engine, and offers them to the menus' Lua scripts.
#pragma once

#include "base/str.h"
#include "shell/app_services.h"

namespace PG50 {
class TPrefsDB;
}

namespace veltrana {

class TCustomCursor;

class TSettings : public appServices {
public:
    static void CreateInstance();    // replaces an existing instance
    static void DestroyInstance();
    static TSettings* GetInstance(); // before CreateInstance: a level-2 line and null

    // Display mode, volumes and the cursor overlay from the stored preferences.
    void InitGameToSettings();
    // Makes profile `index` current: a negative index picks the first profile when there is one, an index
    // at or beyond the number of profiles changes nothing.
    void SetCurrentUser(int index);
    void ApplyVolumes();
    // Applies cursorSet to the overlay window and the system cursor.
    void UpdateCursor() override;
    void SetCursorKind(int8_t kind) override;
    bool IsCustomCursor() const override;
    bool IsAppInactive() const override { return appInactive; }
    void StoreFullscreenState();

    PG50::str GetUserName(int index) const override;
    PG50::str GetCurrentUserName() const override;
    int GetCurrentUserIndex() const override;
    int GetNumUsers() const override;
    // The voice-over level of the current profile while voice-over is active, else 0.
    int GetVoiceOverLevel() const override;
    bool IsFullScreen() const override;
    bool IsLetterbox() const override;
    PG50::TPrefsDB* GetPrefs() const override { return prefs; }
    TCustomCursor* GetCursorWindow() const { return cursorWindow; }
    int GetGameMode() const { return gameMode; }

    // The operations behind the Lua functions of the same names.
    bool CheatsEnabled() const;
    bool ToggleFullScreen();
    bool ToggleLetterbox();
    void ToggleMouseCursor();
    void ToggleTutorials();
    void ToggleSoundMute();
    // The language of the texts: a table that ships ("en", "de", ...), or "" for the environment's choice.
    // Anything else is refused with a line, stored nowhere and changes nothing. The texts of every window
    // opened from now on are in the new language.
    bool SetLanguage(const PG50::str& language);
    PG50::str GetLanguage() const;
    // The stored choice, loaded over the environment's at start-up (a damaged value is logged and ignored).
    void ApplyLanguage();
    void SetCurrentGameMode(int mode);
    // A new profile with this name and the current player's audio settings, made current with fresh progress.
    void CreateNewUser(const PG50::str& name);
    void ChangeCurrentUserName(const PG50::str& name);
    // Deletes a profile; the one before it (or the last one) becomes current.
    void DeleteUser(int index);
    bool IsNameInUse(const PG50::str& name) const;
    // Pops every modal window that has a parent: back to the main menu.
    void QuitToMainMenu() override;
    bool IsVoiceOverActive() const;

    // Set while the game window is not the active application window.
    bool appInactive = false;

private:
    TSettings();
    ~TSettings() override;
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    void RegisterLuaFunctions();
    void UnregisterLuaFunctions();
    // Switches the custom cursor on for a new profile and records whether that worked.
    void SwitchCustomCursorOn(const char* failureLine);

    bool initialising = true;
    TCustomCursor* cursorWindow = nullptr;
    PG50::TPrefsDB* prefs = nullptr;
    int gameMode = 0;

    static TSettings* instance;
};

// pfInit's settings step: the settings object, display mode, volumes and the cursor overlay.
void settingsStartup();
// pfInit's cursor step, after the main-loop script: the three cursor pictures and the profile's choice of
// the custom cursor.
void cursorStartup();

}  // namespace veltrana
