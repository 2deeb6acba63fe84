// TWindowRegistry: window ids, the mouse capture and the windows that wait to be destroyed.
#include "windowregistry.h"

#include <cstdlib>

#include "base/debug.h"
#include "modalwindow.h"
#include "window.h"

namespace PG50 {

namespace {

TWindowRegistry* gRegistry = nullptr;
TWindowRegistry::SystemMaker gMaker = nullptr;

}  // namespace

TWindowRegistry* TWindowRegistry::Get() {
    if (!gRegistry && gMaker) gMaker();   // the system publishes its registry as it is made
    if (!gRegistry) {
        // Only a program built without the window manager gets here: a window cannot live without one.
        pfWriteDbg("!E! TWindowRegistry: a window was made, but the program has no window system");
        std::abort();
    }
    return gRegistry;
}

bool TWindowRegistry::Exists() { return gRegistry != nullptr; }

void TWindowRegistry::SetSystemMaker(SystemMaker maker) { gMaker = maker; }

TWindowRegistry::TWindowRegistry(TWindowHost& host) : host_(host) { gRegistry = this; }

TWindowRegistry::~TWindowRegistry() {
    if (gRegistry == this) gRegistry = nullptr;
}

TWindowRegistry::DispatchScope::DispatchScope() {
    if (gRegistry) ++gRegistry->dispatchDepth_;
}

TWindowRegistry::DispatchScope::~DispatchScope() {
    if (!gRegistry) return;
    if (--gRegistry->dispatchDepth_ == 0) gRegistry->Flush();
}

int TWindowRegistry::Register(TWindow* window) {
    const int id = nextId_++;
    windows_[id] = window;
    return id;
}

void TWindowRegistry::Forget(TWindow* window) {
    windows_.erase(window->GetID());
    for (auto& dead : graveyard_) {
        if (dead && dead->IsModal()) static_cast<TModalWindow*>(dead.get())->ForgetWindow(window);
    }
    if (captureId_ == window->GetID()) captureId_ = 0;
    host_.OnWindowGone(window);
}

TWindow* TWindowRegistry::Find(int id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second;
}

void TWindowRegistry::ReleaseCapture(const TWindow* window) {
    if (window && captureId_ == window->GetID()) captureId_ = 0;
}

void TWindowRegistry::Bury(std::unique_ptr<TWindow> window) {
    if (!window) return;
    window->closing_ = true;
    if (dispatchDepth_ > 0) {
        graveyard_.push_back(std::move(window));
    } else {
        DispatchScope scope;   // what its destructor closes waits until it is gone
        window.reset();
    }
}

void TWindowRegistry::Flush() {
    if (shuttingDown_) return;
    ++dispatchDepth_;
    DestroyBuried();
    --dispatchDepth_;
}

void TWindowRegistry::FlushIfIdle() {
    // Only the caller's own scope is open: no handler of a buried window is on the stack.
    if (dispatchDepth_ <= 1 && !shuttingDown_) {
        --dispatchDepth_;
        Flush();
        ++dispatchDepth_;
    }
}

void TWindowRegistry::BeginShutdown() {
    shuttingDown_ = true;
    ++dispatchDepth_;   // whatever the host's destructors close is destroyed in DestroyBuried
}

void TWindowRegistry::DestroyBuried() {
    // What the destructors bury lands in a fresh graveyard, destroyed by the next round.
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<TWindow>> dead;
        dead.swap(graveyard_);
        // Newest first: a dialog opened over another goes before the one below it.
        while (!dead.empty()) dead.pop_back();
    }
}

}  // namespace PG50
