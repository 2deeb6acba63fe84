// The main loop: pfPGInit, then pfEngineExec with the game's five callbacks.
#pragma once

#include <cstdint>
#include <deque>

#include "event.h"
#include "str.h"

namespace PG50 {

class TBackend;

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
    // SIGTERM, SIGINT and SIGHUP end the loop as Quit() does (after the current frame, then shutdown), so a
    // session that ends or a Ctrl+C keeps what the game keeps at a normal close. The handler only sets a
    // flag; the loop looks at it each frame. pfEngineExec asks for this; tests and tools that want it call it.
    static void CatchStopSignals();
    // The signal that asked the loop to stop, 0 when none has come.
    static int StopSignal();
    // SIGUSR1 brings the window forward: a second copy of the game sends it to the first (pfRaiseFirstCopy).
    // Events injected by tests or tools are handled as if the backend had sent them.
    void PostEvent(const TEvent& event);
    uint64_t GetFrameCount() const { return frames_; }      // frames run (RunFrame calls)
    uint64_t GetDrawnFrameCount() const { return drawn_; }  // frames drawn and presented

    // Drawing on demand. Off (the default), every frame is drawn. On, Start draws the screen init built at
    // once (before the first frame's events, tasks and update), and a frame is drawn only when it was
    // asked for: an event arrived, something called RequestRedraw (the window manager's InvalidateScreen
    // does), a time asked for with RequestRedrawIn has come, or the backend lost its picture (exposed,
    // resized). A frame that draws nothing waits for the next event, task or asked-for time instead of the
    // next frame, so a screen where nothing moves costs no drawing.
    void SetDrawOnDemand(bool on) { drawOnDemand_ = on; }
    bool IsDrawOnDemand() const { return drawOnDemand_; }
    // Asks the running engine (if any) to draw the next frame; safe to call while a frame is drawn (that
    // asks for the one after it).
    static void RequestRedraw();
    // Asks for a frame no later than `milliseconds` of engine time from now (a picture's next animation frame).
    static void RequestRedrawIn(uint32_t milliseconds);
    bool IsRedrawRequested() const { return redraw_; }
    // The longest a frame that draws nothing waits, whatever is scheduled.
    static constexpr uint32_t kMaxIdleWaitMs = 1000;

private:
    // Turns a signal that has come into a quit; true when the loop is to end.
    bool TakeStopSignal();
    void Dispatch(const TEvent& event);
    bool RedrawDue(TBackend& backend, uint64_t now);
    void DrawFrame(TBackend& backend);
    uint32_t IdleWait(uint64_t now) const;

    TEngineCallbacks callbacks_;
    bool quit_ = false;
    bool started_ = false;
    uint64_t lastFrameMs_ = 0;
    uint64_t frames_ = 0;
    uint64_t drawn_ = 0;
    bool drawOnDemand_ = false;
    bool redraw_ = true;            // the first frame is always drawn
    uint64_t redrawAt_ = 0;         // engine time of an asked-for frame, 0: none
    std::deque<TEvent> posted_;
};

}  // namespace PG50
