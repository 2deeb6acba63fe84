// A headless engine running frames, with its own data and user folders, the settings object and the
// window types of the game, the player's progress at its first-start values, and the game's log routed
// into the harness's debug lines. Tests copy the layouts they need from the source tree into their data.
#pragma once

#include <cstdlib>
#include <string>

#include "shell/menu_music.h"
#include "progress_fixture.h"
#include "app/entry.h"
#include "ui/modalwindow.h"

namespace fe_test {

// A file of the source tree (data/scripts/..., data/strings/en.txt), for copying into the test data.
using progress_test::SourceFile;

// The progress tests' fixture with the main loop running frames and the game's window types registered.
class FrontEndTest : public progress_test::ProgressTest {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions options = vtest::HarnessOptions::Fixtures(true);
        options.echoDebug = std::getenv("VELTRANA_TEST_ECHO") != nullptr;   // the debug lines on stderr too
        options.callbacks.init = [](const PG50::str&) { return true; };
        options.callbacks.event = [](const PG50::TEvent& e) {
            PG50::TWindowManager::GetInstance()->HandleEvent(e);
            return true;
        };
        options.callbacks.draw = [] { PG50::TWindowManager::GetInstance()->DrawStack(); };
        options.callbacks.update = [](float seconds) { PG50::TWindowManager::GetInstance()->Update(seconds); };
        return options;
    }

    void SetUp() override {
        veltrana::menuMusic() = veltrana::MenuMusic();
        ProgressTest::SetUp();
        Strings().Load("");
        veltrana::registerWindowTypes();
        harness->ClearDebug();
    }

    void TearDown() override {
        veltrana::menuMusic() = veltrana::MenuMusic();
        ProgressTest::TearDown();
    }

    // Every test has the string table; the rest of its data comes from WriteScreens.
    void WriteData() final {
        CopySource("strings/en.txt");
        WriteScreens();
    }
    virtual void WriteScreens() {}

    void CopySource(const std::string& dataName) { harness->WriteDataFile(dataName, SourceFile("data/" + dataName)); }
    void WritePicture(const std::string& name, int width, int height) {
        harness->WriteDataFile(name + ".png", gfxtest::MakePng(width, height));
    }
    void WriteSound(const std::string& name) { harness->WriteDataFile(name, gfxtest::MakeWav(200)); }

    static PG50::TStringTable& Strings() { return *PG50::TPlatform::GetInstance()->GetStringTable(); }
    static PG50::TWindowManager& Windows() { return *PG50::TWindowManager::GetInstance(); }
    static bool Run(const std::string& lua) { return Lua().DoLuaString(lua, -1, 0); }
    static double Number(const char* global) { return Lua().GetGlobalNumber(global, -12345); }
    static std::string String(const char* global) { return Lua().GetGlobalString(global, "<none>").std_str(); }
    static bool IsNil(const char* global) { return !Lua().HasGlobal(global); }
    static std::string TopName() { return Windows().GetTopModalWindow()->GetName().std_str(); }
    static PG50::TWindow* Find(const char* name) { return Windows().FindWindow(name); }
    static std::string Text(const char* key) { return Strings().GetString(key).std_str(); }

    size_t Plays(const std::string& sound) const { return harness->Backend().FindVoicesOf(sound).size(); }
    void Frames(int n = 1) { harness->RunFrames(n); }
};

}  // namespace fe_test
