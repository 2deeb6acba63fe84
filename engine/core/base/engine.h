// The main loop: pfPGInit, then pfEngineExec with the game's five callbacks.
#pragma once

#include <cstdint>
#include <deque>

#include "event.h"
#include "str.h"

namespace PG50 {

using InitCallback = bool (*)(const str& commandLine);
using EventCallback = bool (*)(const TEvent& event);
using DrawCallback = void (*)();
using UpdateCallback = void (*)(float seconds);
using ShutdownCallback = void (*)();

struct TEngineCallbacks {
    InitCallback init = nullptr;
    EventCallback event = nullptr;
    DrawCallback draw = nullptr;
    UpdateCallback update = nullptr;
    ShutdownCallback shutdown = nullptr;
};

// Creates the platform object: configuration, random generator (seeded from the clock, or from
// VELTRANA_SEED), the data and user folders, the string table. Safe to call once per process run.
void pfPGInit();

// Runs the engine: opens the display, calls init, then frames until quit, then shutdown.
// The first four arguments mirror the desktop entry point and are unused here.
int pfEngineExec(void* instance, void* previousInstance, const char* commandLine, int show,
                 InitCallback init, EventCallback event, DrawCallback draw, UpdateCallback update,
                 ShutdownCallback shutdown, bool windowed);

// The same loop in pieces, for the headless harness: start, run frames, stop.
class TEngine {
public:
    static TEngine* GetInstance();   // the running engine, null when none

    bool Start(const str& commandLine, const TEngineCallbacks& callbacks);
    // One frame: events, tasks, update, draw. Returns false once quit was asked.
    bool RunFrame();
    void Stop();

    void Quit() { quit_ = true; }    // the loop ends after this frame
    bool IsQuitting() const { return quit_; }
    // Events injected by tests or tools are handled as if the backend had sent them.
    void PostEvent(const TEvent& event);
    uint64_t GetFrameCount() const { return frames_; }

private:
    void Dispatch(const TEvent& event);

    TEngineCallbacks callbacks_;
    bool quit_ = false;
    bool started_ = false;
    uint64_t lastFrameMs_ = 0;
    uint64_t frames_ = 0;
    std::deque<TEvent> posted_;
};

}  // namespace PG50
