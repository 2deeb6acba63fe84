// The main loop: start, frames, stop, and pfEngineExec that strings them together.
#include "engine.h"

#include <algorithm>
#include <csignal>
#include <optional>

#include "debug.h"
#include "platform.h"

namespace PG50 {

namespace {
TEngine* gEngine = nullptr;
// Written by the signal handler, read by the loop: nothing else may be done inside a handler.
volatile std::sig_atomic_t gStopSignal = 0;
int gLastStopSignal = 0;   // the one the loop took, for StopSignal()

volatile std::sig_atomic_t gRaiseAsked = 0;

extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }
extern "C" void OnRaiseSignal(int) { gRaiseAsked = 1; }
}

void TEngine::CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Not restarted: a wait in the backend ends at once, so the loop sees the flag without delay.
    action.sa_flags = 0;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    action.sa_handler = OnRaiseSignal;
    sigaction(SIGUSR1, &action, nullptr);
}

int TEngine::StopSignal() { return gStopSignal != 0 ? static_cast<int>(gStopSignal) : gLastStopSignal; }

TEngine* TEngine::GetInstance() { return gEngine; }

bool TEngine::Start(const str& commandLine, const TEngineCallbacks& callbacks) {
    if (started_) return true;
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform) {
        pfPGInit();
        platform = TPlatform::GetInstance();
    }
    // The program picks its backend (pfCreateBackend of the backend library it links) before the loop
    // starts; the core never names one, so it links with any.
    if (!platform->GetBackend()) {
        pfWriteDbg("!E! TEngine::Start: no backend was set up");
        return false;
    }
    if (!platform->OpenDisplay()) {
        pfWriteDbg("!E! TEngine::Start: no display, the game cannot run");
        return false;
    }
    callbacks_ = callbacks;
    // The program asks for it through its configuration; tools and tests that count draws leave it off.
    if (platform->IsEnabled(TPlatform::kDrawOnDemand)) drawOnDemand_ = true;
    quit_ = false;
    started_ = true;
    frames_ = 0;
    drawn_ = 0;
    redraw_ = true;
    redrawAt_ = 0;
    posted_.clear();
    gEngine = this;
    lastFrameMs_ = platform->GetTime64();
    if (callbacks_.init && !callbacks_.init(commandLine)) {
        pfWriteDbg("!E! TEngine::Start: the game's initialisation failed");
        Stop();
        return false;
    }
    // The screen init built is shown before any frame's work: what the first frame's update would do
    // (the pictures queued for later, say) then happens behind a picture instead of before it.
    if (drawOnDemand_) DrawFrame(*platform->GetBackend());
    return true;
}

void TEngine::DrawFrame(TBackend& backend) {
    // Cleared before drawing: a request made while the frame is drawn asks for the next one.
    redraw_ = false;
    backend.BeginFrame();
    if (callbacks_.draw) callbacks_.draw();
    backend.EndFrame();
    ++drawn_;
}

void TEngine::Dispatch(const TEvent& event) {
    // Whatever an event changes (a hover, the cursor, a pressed button) shows in the next picture.
    redraw_ = true;
    if (callbacks_.event) callbacks_.event(event);
}

void TEngine::RequestRedraw() {
    if (gEngine) gEngine->redraw_ = true;
}

void TEngine::RequestRedrawIn(uint32_t milliseconds) {
    TPlatform* platform = TPlatform::GetInstance();
    if (!gEngine || !platform) return;
    const uint64_t at = platform->GetTime64() + milliseconds;
    if (gEngine->redrawAt_ == 0 || at < gEngine->redrawAt_) gEngine->redrawAt_ = at;
}

bool TEngine::RedrawDue(TBackend& backend, uint64_t now) {
    // Asked by the backend first: its flag is cleared by asking, so it must be asked every frame.
    const bool lost = backend.TakeLostPicture();
    if (!drawOnDemand_ || redraw_ || lost) return true;
    return redrawAt_ != 0 && now >= redrawAt_;
}

uint32_t TEngine::IdleWait(uint64_t now) const {
    uint64_t wait = kMaxIdleWaitMs;
    if (redrawAt_ != 0) wait = std::min<uint64_t>(wait, redrawAt_ > now ? redrawAt_ - now : 0);
    if (const std::optional<uint32_t> task = TPlatform::GetInstance()->MsUntilNextTask())
        wait = std::min<uint64_t>(wait, *task);
    return static_cast<uint32_t>(wait);
}

bool TEngine::RunFrame() {
    if (!started_) return false;
    TPlatform* platform = TPlatform::GetInstance();
    TBackend* backend = platform ? platform->GetBackend() : nullptr;
    if (!backend) return false;

    if (TakeStopSignal()) return false;
    if (gRaiseAsked) {
        gRaiseAsked = 0;
        pfWriteDbg("TEngine: another copy of the game was started; this one comes forward");
        backend->RaiseWindow();
    }
    TEvent event;
    while (backend->PollEvent(event)) Dispatch(event);
    // Posted events wait their turn behind the backend's; the ones an event handler posts go next frame.
    std::deque<TEvent> posted;
    posted.swap(posted_);
    for (const TEvent& e : posted) Dispatch(e);

    platform->RunTasks();

    const uint64_t now = platform->GetTime64();
    const float seconds = now > lastFrameMs_ ? static_cast<float>(now - lastFrameMs_) / 1000.0f : 0.0f;
    lastFrameMs_ = now;
    if (callbacks_.update) callbacks_.update(seconds);

    const bool draw = RedrawDue(*backend, now);
    if (draw) {
        if (redrawAt_ != 0 && now >= redrawAt_) redrawAt_ = 0;
        DrawFrame(*backend);
    }
    ++frames_;
    // While something moves the frames keep their pace; a still screen sleeps until it is woken. A task that
    // runs every frame (no delay) keeps the pace too, rather than turning the wait into a spin.
    const uint32_t idle = drawOnDemand_ && !draw && !redraw_ && posted_.empty() ? IdleWait(platform->GetTime64()) : 0;
    if (idle == 0)
        backend->WaitForNextFrame();
    else
        backend->WaitForEvent(idle);
    TakeStopSignal();
    return !quit_;
}

bool TEngine::TakeStopSignal() {
    const int signal = gStopSignal;
    if (signal == 0) return false;
    gStopSignal = 0;
    gLastStopSignal = signal;
    pfWriteDbg(str::getFormatted("TEngine: signal %d asks the game to stop; it closes as at a normal quit", signal));
    quit_ = true;
    return true;
}

void TEngine::Stop() {
    if (!started_) return;
    started_ = false;
    if (callbacks_.shutdown) callbacks_.shutdown();
    posted_.clear();
    if (gEngine == this) gEngine = nullptr;
}

void TEngine::PostEvent(const TEvent& event) { posted_.push_back(event); }

int pfEngineExec(void* /*instance*/, void* /*previousInstance*/, const char* commandLine, int /*show*/,
                 InitCallback init, EventCallback event, DrawCallback draw, UpdateCallback update,
                 ShutdownCallback shutdown, bool windowed) {
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform) {
        pfPGInit();
        platform = TPlatform::GetInstance();
    }
    if (windowed) platform->SetFullscreen(false);
    TEngine::CatchStopSignals();
    TEngine engine;
    TEngineCallbacks callbacks{init, event, draw, update, shutdown};
    if (!engine.Start(commandLine ? commandLine : "", callbacks)) return 1;
    while (engine.RunFrame()) {
    }
    engine.Stop();
    return 0;
}

}  // namespace PG50
