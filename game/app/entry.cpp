// Engine configuration and the five engine callbacks.
#include "app/entry.h"

#include "base/platform.h"
#include "shell/menu_music.h"
#include "frontend/options.h"
#include "frontend/store_notice.h"
#include "app/problem_report.h"
#include "app/settings.h"
#include "play/game.h"
#include "sound/sound.h"
#include "progress/userdata.h"
#include "shell/analytics.h"
#include "shell/log.h"
#include "shell/missing_file.h"

using PG50::str;
using PG50::TPlatform;

#ifndef VELTRANA_ENCRYPTION_KEY
#error "VELTRANA_ENCRYPTION_KEY comes from the build settings"
#endif

namespace veltrana {

void setupEngineConfig() {
    allTimeSpent = 0;
    exitAllowed = true;
    menuMusic() = MenuMusic();
    TPlatform* platform = TPlatform::GetInstance();
    platform->SetConfig(TPlatform::kGameName, "Veltrana");
    platform->SetConfig(TPlatform::kSoftwareTextureCulling, "1");
    platform->SetConfig(TPlatform::kEncryptionKey, VELTRANA_ENCRYPTION_KEY);
    platform->SetConfig(TPlatform::kPublisherName, "Kestrova");
}

void applyLogOptions(const str& commandLine) {
    if (commandLine.empty()) return;
    static const str kLogLevelOption = "-loglevel ";
    size_t at = commandLine.find(kLogLevelOption);
    if (at != str::npos) {
        // One character only: "-loglevel 12" is level 1.
        str digit = commandLine.substr(at + kLogLevelOption.length(), 1);
        LOGLEVEL level;
        if (level.set(static_cast<int>(digit.to_uint()))) setLogLevel(level);
    }
    if (commandLine.find("-ownlogfile") != str::npos) openOwnLogFiles();
}

}  // namespace veltrana

// ---------------------------------------------------------------------------------------------------
// The engine callbacks.

#include "base/engine.h"
#include "base/stringtable.h"
#include "ui/luaconsole.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana {
namespace {

constexpr int kConsoleWidth = 768;
constexpr int kConsoleHeight = 576;

PG50::TLuaConsole& luaConsole() {
    static PG50::TLuaConsole console;
    return console;
}

PG50::TWindowManager* windows() { return PG50::TWindowManager::GetInstance(); }

// Without the main script there is no screen: say what went wrong instead of showing a black window.
// Built here rather than from a layout, since the data tree itself may be what is missing.
void showStartupError() {
    PG50::TStringTable* strings = TPlatform::GetInstance()->GetStringTable();
    str text = strings->HasString("startupFailed_text")
                   ? strings->GetString("startupFailed_title") + "\n\n" + strings->GetString("startupFailed_text")
                   : startupFailureText();
    writeLog("!E! Main::pfInit: " + text, LOG_ERROR);
    auto* message = new PG50::TText();
    message->SetParentRelativeRect(PG50::TRect(112, 284, 912, 484));
    message->SetTextFlags(PG50::TTextGraphic::kAlignCentre | PG50::TTextGraphic::kVCentre);
    message->SetText(text);
    windows()->GetScreenWindow()->AddChild(message);
    // Over it, the way out: the dialog says the same and its Quit ends the game.
    showMissingFile("scripts/mainloop.lua", text);
}

}  // namespace

bool pfInit(const str& commandLine) {
    applyLogOptions(commandLine);
    TPlatform* platform = TPlatform::GetInstance();
    platform->SetConfig(TPlatform::kWindowTitle, platform->GetStringTable()->GetString("windowtitle", "", "", "", "", ""));
    initSessionAnalytics();
    settingsStartup();
    startProblemReports();
    registerWindowTypes();
    installMissingFileDialog();
    if (!windows()->GetScript()->RunScript("scripts/mainloop.lua")) {
        writeLog("!E! Main::pfInit: scripts/mainloop.lua could not be run", LOG_ERROR);
        showStartupError();
    }
    luaConsole().Init(kConsoleWidth, kConsoleHeight);
    cursorStartup();
    return true;
}

void pfDraw() { windows()->DrawStack(); }

void pfUpdate(float seconds) {
    windows()->Update(seconds);
    // A save that failed is told as soon as it happens, over whatever screen is up.
    showSaveFailureNotice();
}

void pfShutdown() {
    // Before anything is taken down: when the game closes (the quit question, a signal), the level on the screen
    // is stored as save-and-quit stores it. A loop stopped without a quit (a tool's run that has ended) keeps
    // nothing the player did not ask to keep.
    if (PG50::TEngine* engine = PG50::TEngine::GetInstance(); engine && engine->IsQuitting()) keepRunningLevel();
    MenuMusic& music = menuMusic();
    if (music.instance && music.instance->IsPlaying()) music.instance->Kill(0.5f);
    music.instance.reset();
    luaConsole().ShutDown();
    stopProblemReports();
    TSettings::DestroyInstance();
    PG50::TSoundManager::Shutdown();
}

PG50::TEngineCallbacks gameCallbacks() {
    PG50::TEngineCallbacks callbacks;
    callbacks.init = pfInit;
    callbacks.event = Main::pfEvent;
    callbacks.draw = pfDraw;
    callbacks.update = pfUpdate;
    callbacks.shutdown = pfShutdown;
    return callbacks;
}

}  // namespace veltrana

namespace {

// F11, and Alt+Enter as in most games on Linux, switch full screen on and off wherever the player is.
bool isFullScreenKey(const PG50::TEvent& event) {
    if (event.type != PG50::TEvent::kKeyDown) return false;
    constexpr int32_t kF11 = PG50::TEvent::kF1 + 10;
    constexpr int32_t kAlt = 4;
    return event.param1 == kF11 || (event.param1 == PG50::TEvent::kEnter && (event.param2 & kAlt) != 0);
}

// An options dialog that is open shows the display's new state.
void showDisplayStateInOptions() {
    PG50::TWindow* window = veltrana::windows()->FindWindow("options", nullptr);
    if (window && window->IsKindOf(PG50::pfClassIdOf(&veltrana::TOptions::Create)))
        static_cast<veltrana::TOptions*>(window)->showToggleStates();
}

}  // namespace

bool Main::pfEvent(const PG50::TEvent& received) {
    using veltrana::LOG_INFO;
    if (isFullScreenKey(received)) {
        if (veltrana::TSettings* settings = veltrana::TSettings::GetInstance()) {
            const bool accepted = settings->ToggleFullScreen();
            veltrana::writeLog(accepted ? "Main::pfEvent: full screen switched by key"
                                        : "!E! Main::pfEvent: the display refused to switch full screen",
                               accepted ? LOG_INFO : veltrana::LOG_ERROR);
            showDisplayStateInOptions();
        }
        return true;   // the key is the game's own; no window sees it
    }
    // A running level keeps every input it gets in its replay, as the replay will give it back.
    PG50::TEvent event = received;
    veltrana::TGame* level = veltrana::TGame::runningLevel();
    if (level) level->inputRecorder().input(event, level);
    switch (event.type) {
    case PG50::TEvent::kActivate:
        if (veltrana::TSettings* settings = veltrana::TSettings::GetInstance())
            settings->appInactive = event.param1 != 1;
        break;
    case PG50::TEvent::kClose:
        if (veltrana::missingFileShown()) {
            // Asked again while the game says a file is missing: the player wants out, and gets out.
            veltrana::writeLog("Main::pfEvent: Close pressed over the missing-file dialog, quitting", LOG_INFO);
            if (PG50::TEngine* engine = PG50::TEngine::GetInstance()) engine->Quit();
        } else if (veltrana::exitAllowed) {
            veltrana::writeLog("Main::pfEvent: Close pressed, enabled", LOG_INFO);
            if (!veltrana::windows()->GetScript()->RunScript("scripts/quitverify.lua"))
                veltrana::showMissingFile("scripts/quitverify.lua");
        } else {
            veltrana::writeLog("Main::pfEvent: Close pressed, disabled, exit Forbidden window", LOG_INFO);
            if (!veltrana::windows()->GetScript()->RunScript("scripts/exitforbidden_script.lua"))
                veltrana::showMissingFile("scripts/exitforbidden_script.lua");
        }
        break;   // the close request goes on to the window manager like every other event
    case PG50::TEvent::kDisplayModeChanged:
        if (veltrana::TSettings* settings = veltrana::TSettings::GetInstance()) settings->StoreFullscreenState();
        showDisplayStateInOptions();
        break;
    case PG50::TEvent::kPadRemoved:
        // The player's hands just left the game: a running level waits for them in the pause menu.
        if (veltrana::TGame* game = veltrana::TGame::runningLevel()) {
            veltrana::writeLog("Main::pfEvent: the game controller was unplugged during a level", LOG_INFO);
            game->pauseButtonPressed();
        }
        break;
    default:
        break;
    }
    if (level) level->inputRecorder().beginDispatch();
    if (!veltrana::luaConsole().HandleEvent(event)) veltrana::windows()->HandleEvent(event);
    // The level may have closed meanwhile (quit to the menu): only one still on the screen is told.
    if (level && veltrana::TGame::runningLevel() == level) level->inputRecorder().endDispatch();
    return true;
}
