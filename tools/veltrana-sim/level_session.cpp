// levelSession: the start of a headless game up to an open play window, and the frames after it.
#include "level_session.h"

#include "base/engine.h"
#include "board/board.h"
#include "board/game.h"
#include "headless/headless_backend.h"
#include "progress/userdata.h"
#include "shell/entry.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana::sim {

namespace {

constexpr uint32_t kFrameMs = TGame::kStepMs;
// The main menu comes up behind the loading screen within a few frames; this is far more than it needs.
constexpr int kStartFrames = 2000;

PG50::TButton* firstButton(PG50::TWindow* window) {
    if (!window) return nullptr;
    if (window->IsKindOf(PG50::TButton::ClassId) && window->TakesInput()) return static_cast<PG50::TButton*>(window);
    for (size_t i = 0; i < window->GetChildCount(); ++i)
        if (PG50::TButton* button = firstButton(window->GetChild(i))) return button;
    return nullptr;
}

PG50::TEvent mouseEvent(int type, PG50::TVec2 at) {
    PG50::TEvent e;
    e.type = type;
    e.param1 = 0;
    e.position = at;
    return e;
}

PG50::TVec2 centreOf(const PG50::TWindow& window) {
    const PG50::TRect r = window.GetScreenRect();
    return PG50::TVec2(static_cast<float>(r.x1 + r.x2) / 2.0f, static_cast<float>(r.y1 + r.y2) / 2.0f);
}

// A player who has played every level before station `station`, level `level` of a fresh start.
void advancePlayerTo(userData& progress, int station, int level) {
    for (int s = 0; s < station; ++s)
        for (int l = 1; l <= kLevelsPerStation; ++l) progress.setNextLevel(static_cast<int8_t>(s), static_cast<int8_t>(l));
    for (int l = 1; l <= level; ++l) progress.setNextLevel(static_cast<int8_t>(station), static_cast<int8_t>(l));
    progress.saveUserData();
}

}  // namespace

TGame* findGame(PG50::TWindow* window) {
    if (!window) return nullptr;
    if (window->IsKindOf(PG50::pfClassIdOf(&TGame::Create))) return static_cast<TGame*>(window);
    for (size_t i = 0; i < window->GetChildCount(); ++i)
        if (TGame* game = findGame(window->GetChild(i))) return game;
    return nullptr;
}

levelSession::levelSession(const engineOptions& options) : sim_(options), engine_(std::make_unique<PG50::TEngine>()) {}

levelSession::~levelSession() {
    if (started_) engine_->Stop();
}

TGame* levelSession::openLevel(int station, int level) {
    if (!sim_.ok()) {
        error_ = sim_.error();
        return nullptr;
    }
    backend_ = PG50::THeadlessBackend::GetCurrent();
    if (!backend_ || !engine_->Start("", gameCallbacks())) {
        error_ = "the engine did not start";
        return nullptr;
    }
    started_ = true;
    windows_ = PG50::TWindowManager::GetInstance();

    // The loading screen, then the main menu with the player's progress loaded (and any message the start
    // left on screen closed).
    int startFrames = 0;
    while (startFrames < kStartFrames && (!pending_.empty() || windows_->GetModalCount() > 1 ||
                                          windows_->GetScreenWindow()->GetChildCount() == 0)) {
        frame();
        ++startFrames;
        if (pending_.empty() && windows_->GetModalCount() > 1) pressDialog(windows_->GetTopModalWindow());
    }
    userData* progress = userData::GetInstance();
    if (startFrames == kStartFrames || !progress) {
        error_ = "the main menu did not come up";
        return nullptr;
    }
    advancePlayerTo(*progress, station, level);

    sim_.startLogCapture();
    windows_->GetScript()->DoLuaString("swapToGame()", -1, 0);
    TGame* game = findGame(windows_->GetScreenWindow());
    if (!game) error_ = "the play screen did not open";
    return game;
}

void levelSession::frame() {
    if (!pending_.empty()) {
        for (const PG50::TEvent& e : pending_.front()) engine_->PostEvent(e);
        pending_.pop_front();
    }
    backend_->Advance(kFrameMs);
    engine_->RunFrame();
    // Nothing reads the draws of past frames; without this they would pile up for the whole level.
    backend_->ClearRecords();
}

void levelSession::queueClick(PG50::TVec2 at) {
    pending_.push_back({mouseEvent(PG50::TEvent::kMouseMove, at), mouseEvent(PG50::TEvent::kMouseDown, at)});
    pending_.push_back({mouseEvent(PG50::TEvent::kMouseUp, at)});
}

PG50::TModalWindow* levelSession::topDialog() const {
    if (!windows_) return nullptr;
    PG50::TModalWindow* top = windows_->GetTopModalWindow();
    return top == windows_->GetScreenWindow() ? nullptr : top;
}

bool levelSession::pressDialog(PG50::TModalWindow* dialog) {
    PG50::TButton* button = firstButton(dialog);
    if (button) queueClick(centreOf(*button));
    return button != nullptr;
}

}  // namespace veltrana::sim
