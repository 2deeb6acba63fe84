// The headless harness: boots the engine on the headless backend with a data tree and a fresh user
// folder, steps the virtual clock frame by frame, injects input and reads back what was drawn, played
// and written to the debug output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/engine.h"
#include "base/platform.h"
#include "headless/headless_backend.h"

namespace vtest {

struct HarnessOptions {
    // Where data names resolve. Empty: $VELTRANA_DATA (the built data tree). Ignored when tempData is set.
    std::string dataRoot;
    // A fresh empty data folder instead, for tests that write their own small fixtures (WriteDataFile).
    bool tempData = false;
    // The seed of the engine's generator, so a test replays the same game.
    uint64_t seed = 1;
    // Starts the main loop (display, init callback). Off: only the platform and the backend exist.
    bool startEngine = true;
    std::string commandLine;
    PG50::TEngineCallbacks callbacks;   // any of them may stay empty
    // Runs once the platform exists and before the main loop starts (a program's own configuration).
    std::function<void()> beforeStart;
    // Copies the debug lines to standard error as well (useful when a test fails).
    bool echoDebug = false;

    // The usual set-up of a unit test that writes its own fixtures: a fresh data folder, and the main
    // loop only when asked.
    static HarnessOptions Fixtures(bool startEngine = false) {
        HarnessOptions o;
        o.tempData = true;
        o.startEngine = startEngine;
        return o;
    }
};

class Harness {
public:
    static constexpr uint32_t kFrameMs = 16;

    explicit Harness(const HarnessOptions& options = {});
    ~Harness();   // stops the engine, removes the temporary folders
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static Harness* GetCurrent();

    PG50::THeadlessBackend& Backend() { return *backend_; }
    PG50::TPlatform& Platform() { return *PG50::TPlatform::GetInstance(); }
    PG50::TEngine& Engine() { return engine_; }
    bool IsEngineRunning() const { return engineStarted_; }

    const std::filesystem::path& UserDir() const { return userDir_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    // Writes a file below the data folder (tempData) or the user folder; parent folders are made.
    std::filesystem::path WriteDataFile(const std::string& name, const std::string& contents);
    std::filesystem::path WriteUserFile(const std::string& name, const std::string& contents);
    static std::string ReadFile(const std::filesystem::path& path);

    // Time. Frame() runs one frame at the current time; Step(ms) moves the clock `ms` milliseconds in
    // frames of `frameMs` (the last one shorter), running a frame after each move.
    void Frame();
    void Step(uint64_t milliseconds, uint32_t frameMs = kFrameMs);
    void RunFrames(int count, uint32_t frameMs = kFrameMs);
    uint64_t Now() const { return backend_->Now(); }

    // Input, queued on the backend and handled by the next frame. The Click and Key forms run a frame
    // after each event so windows see the press and the release in separate frames, as with a player.
    void Push(const PG50::TEvent& event) { backend_->PushEvent(event); }
    void MouseMove(float x, float y);
    void MouseDown(float x, float y, int button = 0);
    void MouseUp(float x, float y, int button = 0);
    void Click(float x, float y, int button = 0);
    void KeyDown(int key, int modifiers = 0);
    void KeyUp(int key, int modifiers = 0);
    void Key(int key, int modifiers = 0);
    void Type(const std::string& utf8);   // one kChar event per code point, one frame each
    void Wheel(int steps, float x, float y);
    void Close();                          // the player's close button
    void Activate(bool active);

    // What the backend recorded.
    std::vector<PG50::THeadlessBackend::DrawRecord> FrameDraws() const { return backend_->GetFrameDraws(); }
    // Draws of the last frame whose source ends with `suffix` ("text:Play" finds a text exactly).
    std::vector<PG50::THeadlessBackend::DrawRecord> FrameDrawsOf(const std::string& suffix) const;
    // The texts drawn in the last frame, in draw order.
    std::vector<std::string> FrameTexts() const;
    void ClearRecords() { backend_->ClearRecords(); }

    // The engine's debug output since the harness started (or ClearDebug).
    const std::vector<std::string>& DebugLines() const;
    bool DebugContains(const std::string& text) const;
    size_t DebugCount(const std::string& text) const;
    void ClearDebug();

private:
    void MakeMouseEvent(int type, float x, float y, int button);
    void MakeKeyEvent(int type, int key, int modifiers);

    HarnessOptions options_;
    std::filesystem::path userDir_;
    std::filesystem::path dataDir_;
    std::filesystem::path tempDataDir_;
    PG50::THeadlessBackend* backend_ = nullptr;   // owned by the platform
    PG50::TEngine engine_;
    bool engineStarted_ = false;
    Harness* previous_ = nullptr;
};

// A fixture for tests that want one harness each; override Options() to change what it boots.
class HarnessTest : public ::testing::Test {
protected:
    virtual HarnessOptions Options() { return {}; }
    void SetUp() override { harness = std::make_unique<Harness>(Options()); }
    void TearDown() override { harness.reset(); }

    std::unique_ptr<Harness> harness;
};

}  // namespace vtest
