// The game's callbacks on the headless engine: start-up, the close button and the warning dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "ui_harness.h"
#include "base/platform.h"
#include "app/entry.h"
#include "shell/log.h"
#include "app/settings.h"
#include "prefs/prefsdb.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using namespace veltrana;
namespace fs = std::filesystem;

namespace {

// Boots the game as the program does: engine configuration first, then the loop with the game's callbacks.
class GameShellTest : public ::testing::Test {
protected:
    // Takes the options by value and overwrites the start flag, command line, callbacks and start
    // hook, so a preset value for one of these is lost. It has to stay void, because ASSERT_TRUE
    // returns from the function it stands in.
    void Boot(vtest::HarnessOptions options, const char* commandLine = "") {
        options.startEngine = true;
        options.commandLine = commandLine;
        options.callbacks = gameCallbacks();
        options.beforeStart = setupEngineConfig;
        harness = std::make_unique<vtest::Harness>(options);
        ASSERT_TRUE(harness->IsEngineRunning());
        harness->RunFrames(2);
    }
    // Puts back state that outlives a single test: the window manager, the log state and
    // exitAllowed. Without the last line, the test that forbids closing would leave it forbidden
    // for the tests after it.
    void TearDown() override {
        harness.reset();
        PG50::TWindowManager::Destroy();
        resetLogState();
        exitAllowed = true;
    }
    PG50::TWindowManager& windows() { return *PG50::TWindowManager::GetInstance(); }
    // Counts through the whole stack of modals and not just the top one, since several dialogs of
    // the same name can stand at once.
    size_t modalsNamed(const char* name) {
        size_t count = 0;
        for (size_t i = 0; i < windows().GetModalCount(); ++i)
            if (windows().GetModal(i)->GetName() == name) ++count;
        return count;
    }
    std::string body(const char* dialog) {
        PG50::TModalWindow* modal = windows().FindModal(dialog);
        // A missing dialog or body gives a marker text, so a failed comparison says what was
        // absent instead of following a null pointer. The IsKindOf check below guards the cast to
        // TText.
        if (!modal) return "<no dialog>";
        auto* text = modal->GetChildWindow("warningbody", -1);
        if (!text || !text->IsKindOf(PG50::TText::ClassId)) return "<no body>";
        return static_cast<PG50::TText*>(text)->GetText().std_str();
    }

    std::unique_ptr<vtest::Harness> harness;
};

}  // namespace

TEST_F(GameShellTest, StartsWithTheConfigurationAndTitle) {
    Boot({});
    PG50::TPlatform& platform = harness->Platform();
    EXPECT_EQ(platform.GetConfig(PG50::TPlatform::kGameName), "Veltrana");
    EXPECT_EQ(platform.GetConfig(PG50::TPlatform::kPublisherName), "Kestrova");
    EXPECT_EQ(platform.GetConfig(PG50::TPlatform::kSoftwareTextureCulling), "1");
    EXPECT_EQ(platform.GetConfig(PG50::TPlatform::kEncryptionKey).length(), 12u);
    EXPECT_EQ(platform.GetConfig(PG50::TPlatform::kWindowTitle), "Veltrana");
    EXPECT_GT(harness->FrameDraws().size(), 0u) << "the first screen draws something";
}

TEST_F(GameShellTest, CloseAsksOnceAndForbiddenCloseExplains) {
    Boot({}, "-loglevel 1");
    harness->Close();
    harness->Step(3000);   // the question may wait for the loading screen to finish
    EXPECT_EQ(modalsNamed("quitVerify"), 1u);
    harness->Close();   // pressed again while the question stands: still one dialog
    harness->Step(500);
    EXPECT_EQ(modalsNamed("quitVerify"), 1u);
    EXPECT_TRUE(harness->DebugContains("Main::pfEvent: Close pressed, enabled"));

    // The dialog is removed directly, without an answer from the player, so the script's own flag
    // for an open question has to be cleared by hand before the next close.
    windows().PopModal(windows().FindModal("quitVerify")->GetID());
    windows().GetScript()->DoLuaString("gQuitVerifyOpen = nil");
    // The same close event now takes the other branch: an explanation instead of a question. In
    // neither case does the engine start to quit by itself.
    exitAllowed = false;
    harness->Close();
    harness->Step(500);
    EXPECT_EQ(modalsNamed("quitVerify"), 0u);
    EXPECT_EQ(modalsNamed("exitForbidden"), 1u);
    EXPECT_TRUE(harness->DebugContains("Main::pfEvent: Close pressed, disabled, exit Forbidden window"));
    EXPECT_FALSE(harness->Engine().IsQuitting());
}

TEST_F(GameShellTest, ErrorsCollectIntoOneDialogAndDialogsAreLimited) {
    Boot({}, "-loglevel 3");
    writeLog("!E! First::error: one", LOG_ERROR);
    writeLog("!E! Second::error: two", LOG_ERROR);
    showPendingMessages();
    EXPECT_EQ(modalsNamed("warningMessage"), 1u);
    // Errors written before a show are joined in the order they came, one to a line, in a single
    // dialog.
    EXPECT_EQ(body("warningMessage"), "!E! First::error: one\n!E! Second::error: two");
    windows().PopModal();

    writeLog("!E! Third::error: three", LOG_ERROR);   // after a Draw: alone in the next dialog
    showPendingMessages();
    EXPECT_EQ(body("warningMessage"), "!E! Third::error: three");
    windows().PopModal();

    showPendingMessages();   // nothing pending: no dialog
    EXPECT_EQ(modalsNamed("warningMessage"), 0u);

    for (int i = 0; i < 30; ++i) {
        writeLog("!E! Again::error: again", LOG_ERROR);
        showPendingMessages();
    }
    // 2 shown above, 21 in a run at most.
    EXPECT_EQ(modalsNamed("warningMessage"), 19u);

    // Warnings are not held by the error limit, so this one still opens a dialog and the stack
    // grows from 19 to 20.
    writeLog("!W! a warning has no limit", LOG_WARNING);
    showPendingMessages();
    EXPECT_EQ(modalsNamed("warningMessage"), 20u);
}

TEST_F(GameShellTest, MissingMainScriptShowsAnErrorScreen) {
    // The harness is built here and not through Boot, which would replace the start hook this test
    // depends on.
    vtest::HarnessOptions options = vtest::HarnessOptions::Fixtures();
    options.beforeStart = [] {
        // A data tree with its font but without any script.
        vtest::Harness::GetCurrent()->WriteDataFile("fonts/DejaVuSans.ttf", vtest::FakeFontFile());
        // This hook takes the place of the one Boot installs, so it must make the configuration
        // call itself.
        setupEngineConfig();
    };
    options.startEngine = true;
    options.callbacks = gameCallbacks();
    // Setting the variable to any value, even an empty one, turns the echo on; only its presence
    // is tested.
    options.echoDebug = getenv("VELTRANA_ECHO") != nullptr;
    harness = std::make_unique<vtest::Harness>(options);
    harness->RunFrames(2);
    EXPECT_TRUE(harness->DebugContains("scripts/mainloop.lua"));
    std::string shown;
    for (const std::string& text : harness->FrameTexts()) shown += text + " ";
    EXPECT_NE(shown.find("mainloop.lua"), std::string::npos) << "an error message instead of a black screen: " << shown;
}

TEST_F(GameShellTest, F11AndAltEnterSwitchFullScreenAndAnOpenOptionsDialogFollows) {
    Boot({}, "-loglevel 1");
    harness->Step(3000);   // past the loading screen
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    // The later checks are relative to this value, so the test holds whether the engine starts
    // windowed or full screen.
    const bool first = platform->IsFullscreen();
    // Counts on from F1, which relies on the function key codes being consecutive: F1 + 10 is F11.
    constexpr int kF11 = PG50::TEvent::kF1 + 10;
    constexpr int kAlt = 4;

    harness->Key(kF11);
    EXPECT_EQ(platform->IsFullscreen(), !first);
    harness->Key(PG50::TEvent::kEnter, kAlt);
    EXPECT_EQ(platform->IsFullscreen(), first);
    harness->Key(PG50::TEvent::kEnter);   // Enter alone is a dialog's key, not the display's
    EXPECT_EQ(platform->IsFullscreen(), first);

    // The options dialog shows the state as it is when it opens, and follows a switch made while it is open.
    harness->Key(kF11);
    windows().GetScript()->DoLuaString("showOptions()");
    harness->RunFrames(1);
    // Looks the button up afresh on each call, so no pointer is kept across a switch of the
    // display.
    auto toggle = [this] { return static_cast<PG50::TButton*>(windows().FindWindow("fullscreen", nullptr)); };
    ASSERT_NE(toggle(), nullptr);
    EXPECT_EQ(toggle()->GetOn(), !first);
    harness->Key(kF11);
    EXPECT_EQ(platform->IsFullscreen(), first);
    EXPECT_EQ(toggle()->GetOn(), first);
    // The default of -1 matches neither state, so a preference that was never written fails the
    // check. It is read from the shared user, not from a player's own settings.
    EXPECT_EQ(TSettings::GetInstance()->GetPrefs()->GetInt("fullscreen", -1, PG50::TPrefsDB::kSharedUser),
              first ? 1 : 0);
}
