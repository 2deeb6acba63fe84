// appServices: what the app hands down to the floors below it. The play window, the screens and the
// player's store ask through it whether the game window is active, which cursor to show, who the players
// are and where the preferences are kept; the settings object (app/settings.h) is the one that answers.
#pragma once

#include <cstdint>

#include "base/str.h"

namespace PG50 {
class TPrefsDB;
}

namespace veltrana {

// Whether the close button may offer to quit; cleared while a power-up charge is spent or a reshuffle runs.
extern bool exitAllowed;

// Which picture the cursor shows; the play window, world map and main menu set it.
enum CURSOR_KIND : int8_t {
    CURSOR_MENU = 0,     // menus and world map
    CURSOR_BOARD = 1,    // the play window
    CURSOR_WEAPON = 2,   // aiming a power-up
};
constexpr int kCursorKindCount = 3;

// Preference keys: "fullscreen" and "letterbox" in the shared section, the others per profile.
constexpr const char* kPrefFullscreen = "fullscreen";
constexpr const char* kPrefLetterbox = "letterbox";
constexpr const char* kPrefName = "name";
constexpr const char* kPrefSoundLevel = "soundlevel";
constexpr const char* kPrefMusicLevel = "musiclevel";
constexpr const char* kPrefVoiceOverLevel = "voiceoverlevel";
constexpr const char* kPrefSoundOff = "soundoff";
constexpr const char* kPrefHwMouseCursor = "hwmousecursor";
// The language the player chose in the options (shared by every profile); empty: the environment's.
constexpr const char* kPrefLanguage = "language";
// Levels are thousandths of full volume.
constexpr int kDefaultAudioLevel = 750;
constexpr int kFullAudioLevel = 1000;

class appServices {
public:
    // The app's services once it has made them, else a level-2 line and null.
    static appServices* GetInstance();

    // Set while the game window is not the active application window.
    virtual bool IsAppInactive() const = 0;
    // Shows the picture of `kind` from now on.
    virtual void SetCursorKind(int8_t kind) = 0;
    // Applies the current cursor picture to the overlay window and the system cursor.
    virtual void UpdateCursor() = 0;
    virtual bool IsCustomCursor() const = 0;
    // Pops every modal window that has a parent: back to the main menu.
    virtual void QuitToMainMenu() = 0;

    // The preferences store, which holds the player profiles.
    virtual PG50::TPrefsDB* GetPrefs() const = 0;
    virtual PG50::str GetUserName(int index) const = 0;
    virtual PG50::str GetCurrentUserName() const = 0;
    virtual int GetCurrentUserIndex() const = 0;
    virtual int GetNumUsers() const = 0;
    // The voice-over level of the current profile while voice-over is active, else 0.
    virtual int GetVoiceOverLevel() const = 0;
    virtual bool IsFullScreen() const = 0;
    virtual bool IsLetterbox() const = 0;

    // Sound level (thousandths) to gain: each halving of the level lowers it by 0.2, kept within 0..1.
    static float LevelToGain(int level);

protected:
    appServices() = default;
    virtual ~appServices() = default;
    // The app makes its services known once they are whole, and takes them back before they go.
    static void Register(appServices* services);
};

}  // namespace veltrana
