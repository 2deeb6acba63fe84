// Window-system helpers on top of the headless harness: the engine's callbacks feed the window manager,
// layouts and pictures are written into a fresh data folder, and the manager (with every window and its Lua
// state) is destroyed when the test ends, so no window outlives its test.
#pragma once

#include <string>

#include "base/event.h"
#include "harness.h"
#include "ui/modalwindow.h"
#include "ui/window.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace vtest {

// The engine callbacks a game passes on to the window manager (event, draw, update).
PG50::TEngineCallbacks UiCallbacks();

// Bytes of a PNG header of that size: enough for the headless backend to load it as a picture.
std::string PngOfSize(int width, int height);
// Bytes the headless backend accepts as a TrueType font.
std::string FakeFontFile();

class UiHarnessTest : public ::testing::Test {
protected:
    // A temporary data folder with the engine's fallback font, the callbacks wired to the window manager.
    virtual HarnessOptions Options();
    void SetUp() override;
    void TearDown() override;

    PG50::TWindowManager& Manager() { return *PG50::TWindowManager::GetInstance(); }
    PG50::TWindowScript& Script() { return *Manager().GetScript(); }
    // Writes a data file (a layout, a picture) and returns its data name.
    std::string Write(const std::string& name, const std::string& contents);
    // Writes `layout` as `name` and opens it with DoModal.
    PG50::TModalWindow* OpenModal(const std::string& name, const std::string& layout);
    bool Lua(const std::string& text) { return Script().DoLuaString(text, -1, 0); }
    double Global(const std::string& name) { return Script().GetGlobalNumber(name); }
    PG50::TWindow* Find(const std::string& name) { return Manager().FindWindow(name); }

    // Input through the engine's frame, as a player gives it.
    PG50::TVec2 CentreOf(const PG50::TWindow* window) const;
    void ClickOn(const PG50::TWindow* window);
    void Frame() { harness->Frame(); }

    std::unique_ptr<Harness> harness;
};

}  // namespace vtest
