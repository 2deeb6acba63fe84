// The real game started as Game starts it, in this test program, on the SDL backend and the X display of
// DISPLAY, with a new user folder of its own and a fixed seed; the test runs its frames.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/entry.h"
#include "base/engine.h"
#include "base/platform.h"

namespace e2e {

class realGame {
public:
    // What the run needs of the machine and does not find (an X server, the built data tree), or empty.
    static std::string missing() {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') return "DISPLAY (the game needs an X server)";
        if (!std::filesystem::exists(std::string(VELTRANA_E2E_DATA) + "/scripts/mainloop.lua"))
            return "the built data tree";
        return std::string();
    }
    // `configure` runs once the game's engine settings are made, before the engine starts. False when the
    // engine did not start.
    bool start(const char* userPrefix, const std::function<void()>& configure = nullptr) {
        std::string pattern = std::string("/tmp/") + userPrefix + "XXXXXX";
        if (!mkdtemp(pattern.data())) return false;
        user = pattern;
        setenv("VELTRANA_DATA", VELTRANA_E2E_DATA, 1);
        setenv("VELTRANA_USER_DIR", user.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VELTRANA_SEED", "7", 1);
        PG50::pfPGInit();
        PG50::TPlatform::GetInstance()->SetBackend(PG50::pfCreateBackend());
        veltrana::setupEngineConfig();
        if (configure) configure();
        return engine.Start("", veltrana::gameCallbacks());
    }
    void stop() {
        engine.Stop();
        std::error_code ec;
        if (!user.empty()) std::filesystem::remove_all(user, ec);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame();
    }

    PG50::TEngine engine;
    std::string user;
};

}  // namespace e2e
