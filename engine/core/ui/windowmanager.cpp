// TWindowManager: the modal stack, event delivery, focus, drawing and what the screen shows.
#include "windowmanager.h"

#include <algorithm>
#include <cstring>

#include "base/debug.h"
#include "base/display.h"
#include "base/engine.h"
#include "base/platform.h"
#include "button.h"
#include "focus.h"
#include "gfx/renderer.h"
#include "gfx/texture.h"
#include "image.h"
#include "lettergrid.h"
#include "modalwindow.h"
#include "slider.h"
#include "text.h"
#include "textedit.h"
#include "windowscript.h"

namespace PG50 {

namespace {

// Owns the stack of modal windows and the overlays, builds layouts into them and delivers input.
// The bottom of the stack is the screen window, which stays until the manager is destroyed; hit
// tests and focus use the top one. Event handlers, Lua and drawing run inside a DispatchScope, and
// closed windows are handed to the registry rather than deleted on the spot, because callers
// further up may still be using them. Hover and capture are kept as ids and looked up again at
// each use. Changes call InvalidateScreen, and DrawStack paints the frame it asks for.
TWindowManager* gManager = nullptr;

template <class T>
TWindow* MakeWindow() {
    // The caller owns the result. One instance of this template per class lets the type table hold
    // plain function pointers.
    return new T();
}

// A window made before the manager brings it up, as the manager's first use would.
[[maybe_unused]] const bool gMakerSet = (TWindowRegistry::SetSystemMaker([] { TWindowManager::GetInstance(); }), true);

}  // namespace

// The constructor sets gManager as its first act, so a window made inside it that calls back here
// finds the manager instead of starting a second one.
TWindowManager* TWindowManager::GetInstance() {
    if (!gManager) new TWindowManager();   // the constructor publishes itself
    return gManager;
}

bool TWindowManager::Exists() { return gManager != nullptr; }

// Deleting null does nothing, and the destructor clears gManager, so a repeated call is harmless.
void TWindowManager::Destroy() { delete gManager; }

TWindowManager::TWindowManager() {
    gManager = this;   // windows made below register with it
    // Comes before any window is made, because GetLuaState goes straight through this pointer.
    script_ = std::make_unique<TWindowScript>();
    AddWindowType("Window", &MakeWindow<TWindow>);
    AddWindowType("ModalWindow", &MakeWindow<TModalWindow>);
    AddWindowType("Text", &MakeWindow<TText>);
    AddWindowType("Image", &MakeWindow<TImage>);
    AddWindowType("Button", &MakeWindow<TButton>);
    AddWindowType("Slider", &MakeWindow<TSlider>);
    AddWindowType("TextInput", &MakeWindow<TTextEdit>);
    AddWindowType("LetterGrid", &MakeWindow<TLetterGrid>);
    auto screen = std::make_unique<TModalWindow>();
    screen->SetName("screen");
    screen->SetParentRelativeRect(TRect(0, 0, kDisplayWidth, kDisplayHeight));
    // The screen is placed directly at index 0, without OpenOver or OnNewParent, as there is
    // nothing beneath it.
    modals_.push_back(std::move(screen));
}

TWindowManager::~TWindowManager() {
    registry_.BeginShutdown();   // whatever the destructors close is destroyed here, below
    // Works on a copy, because the loop and OnWindowGone both erase from overlays_.
    for (TWindow* overlay : std::vector<TWindow*>(overlays_)) {
        std::erase(overlays_, overlay);
        delete overlay;
    }
    while (!modals_.empty()) {
        std::unique_ptr<TModalWindow> modal = std::move(modals_.back());
        // Taken off the stack before it is destroyed, so code run by the destructors does not find
        // a dying window as the top modal. The newest goes first, the screen last.
        modals_.pop_back();
        modal.reset();
    }
    registry_.DestroyBuried();
    // The script outlives the windows, since unregistering their Lua functions needs its state.
    script_.reset();
    // Cleared last: a destructor above that asks for the manager gets this one and does not create
    // another.
    gManager = nullptr;
}

// --- types -------------------------------------------------------------------------------------------------

void TWindowManager::AddWindowType(const str& name, TWindowFactory factory) {
    if (name.empty() || !factory) {
        pfWriteDbg("!E! TWindowManager::AddWindowType: a type needs a name and a factory");
        return;
    }
    // A name used before is replaced, so a later registration can override a built-in type.
    types_[name] = factory;
}

bool TWindowManager::HasWindowType(const str& name) const { return types_.count(name) != 0; }

// Returns an unattached window that the caller must own, or null. The two log keys have different
// prefixes, so one message for a name does not silence the other.
TWindow* TWindowManager::CreateWindowOfType(const str& name) {
    auto it = types_.find(name);
    if (it == types_.end()) {
        LogOnce("type:" + name, "!E! TWindowManager: unknown window type '" + name + "'");
        return nullptr;
    }
    TWindow* window = it->second();
    if (!window) LogOnce("factory:" + name, "!E! TWindowManager: the factory of '" + name + "' made no window");
    return window;
}

// --- bookkeeping -------------------------------------------------------------------------------------------

void TWindowManager::OnWindowGone(TWindow* window) {
    for (auto& modal : modals_) {
        // Focus and listeners are held per modal window, so the whole stack is told, not only the
        // top.
        if (modal) modal->ForgetWindow(window);
    }
    std::erase(overlays_, window);
    if (hoverId_ == window->GetID()) hoverId_ = 0;
}

TWindow* TWindowManager::FindWindowById(int id) const { return registry_.Find(id); }

void TWindowManager::LogOnce(const str& key, const str& message) {
    // The insert succeeds only the first time a key is seen, which limits a fault that recurs to
    // one line in the log.
    if (logged_.insert(key).second) pfWriteDbg(message);
}

void TWindowManager::Bury(std::unique_ptr<TWindow> window) {
    if (!window) return;
    InvalidateScreen();   // what it covered shows again
    if (window->GetID() == hoverId_) hoverId_ = 0;
    registry_.Bury(std::move(window));
}

// --- the modal stack -----------------------------------------------------------------------------------------

TModalWindow* TWindowManager::GetScreenWindow() { return modals_.empty() ? nullptr : modals_.front().get(); }

TModalWindow* TWindowManager::GetTopModalWindow() { return modals_.empty() ? nullptr : modals_.back().get(); }

TModalWindow* TWindowManager::GetModal(size_t index) const {
    return index < modals_.size() ? modals_[index].get() : nullptr;
}

// Searching from 1 protects the screen window. With screen, A, B and C on the stack, the id of A
// buries C, then B, then A.
bool TWindowManager::PopModal(int id) {
    for (size_t i = 1; i < modals_.size(); ++i) {
        if (modals_[i]->GetID() != id) continue;
        // Dialogs opened over this one go with it, the newest first.
        while (modals_.size() > i) {
            std::unique_ptr<TWindow> modal = std::move(modals_.back());
            modals_.pop_back();
            Bury(std::move(modal));
        }
        // Capture and hover may name a window that just left. Marking the hover as stale makes the
        // next Update look at what now lies under a resting pointer.
        registry_.SetCaptureId(0);
        hoverId_ = 0;
        hoverStale_ = true;
        return true;
    }
    return false;
}

bool TWindowManager::PopModal() {
    if (modals_.size() <= 1) return false;
    return PopModal(modals_.back()->GetID());
}

TModalWindow* TWindowManager::FindModal(const str& name) const {
    // Newest first, so when two dialogs share a name the upper one is found.
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        if ((*it)->GetName() == name) return it->get();
    }
    return nullptr;
}

TWindow* TWindowManager::FindWindow(const str& name, TWindow* context) const {
    if (name.empty()) return nullptr;
    // The modal window of the asking window is searched first, so two open dialogs can use the
    // same child names without finding each other's. A closing context is ignored. After that come
    // the stack from the top down and then the overlays.
    if (context && !context->IsClosing()) {
        TModalWindow* modal = context->FindParentModal();
        if (modal->GetName() == name) return modal;
        if (TWindow* found = modal->GetChildWindow(name, -1)) return found;
    }
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        if ((*it)->GetName() == name) return it->get();
        if (TWindow* found = (*it)->GetChildWindow(name, -1)) return found;
    }
    for (TWindow* overlay : overlays_) {
        if (overlay->GetName() == name) return overlay;
        if (TWindow* found = overlay->GetChildWindow(name, -1)) return found;
    }
    return nullptr;
}

void TWindowManager::CloseWindow(TWindow* window) {
    // Closing twice is a no-op, and during shutdown the manager's destructor already destroys the
    // windows itself.
    if (!window || window->IsClosing() || registry_.IsShuttingDown()) return;
    if (window->IsModal() && !window->GetParent() && window == GetScreenWindow()) {
        pfWriteDbg("!W! TWindowManager::CloseWindow: the screen window stays open");
        return;
    }
    // Handled before the parent case below: a modal window on the stack can have a parent, but
    // that parent does not hold it as a child.
    if (window->IsModal()) {
        for (auto& modal : modals_) {
            if (modal.get() == window) {
                PopModal(window->GetID());
                return;
            }
        }
    }
    if (std::find(overlays_.begin(), overlays_.end(), window) != overlays_.end()) {
        // Orphaning first removes the list entry, mouse listeners and capture. It also gives up
        // ownership, so the unique_ptr on the next line is the sole owner.
        OrphanOverlayWindow(window);
        Bury(std::unique_ptr<TWindow>(window));
        return;
    }
    // A window that is not on the stack, not an overlay and has no parent is left untouched.
    if (TWindow* parent = window->GetParent()) {
        Bury(parent->RemoveChild(window));
    }
}

TWindow* TWindowManager::GetFocus() {
    // Every modal window remembers its own focus and only the top one's counts, so closing a
    // dialog brings back the focus of the window below.
    TModalWindow* top = GetTopModalWindow();
    return top ? top->GetFocus() : nullptr;
}

void TWindowManager::SetFocus(TWindow* window) {
    // Focus set in a modal window that is not on top waits there until that window becomes the
    // top.
    if (window) window->FindParentModal()->SetFocus(window);
}

TWindow* TWindowManager::GetHoverWindow() const { return FindWindowById(hoverId_); }

// --- overlays ----------------------------------------------------------------------------------------------

void TWindowManager::AdoptOverlayWindow(TWindow* window) {
    if (!window || std::find(overlays_.begin(), overlays_.end(), window) != overlays_.end()) return;
    overlays_.push_back(window);
    if (!window->OnNewParent()) window->RemoveFlags(TWindow::kShown);
}

// Hands ownership back to the caller without destroying the window; false means it was not an
// overlay.
bool TWindowManager::OrphanOverlayWindow(TWindow* window) {
    auto it = std::find(overlays_.begin(), overlays_.end(), window);
    if (it == overlays_.end()) return false;
    overlays_.erase(it);
    // Listener lists hold plain pointers that DeliverMouse follows, so the entry must go before
    // the caller is free to delete the window.
    for (auto& modal : modals_) modal->RemoveMouseListener(window);
    if (hoverId_ == window->GetID()) hoverId_ = 0;
    registry_.ReleaseCapture(window);
    return true;
}

// --- assets and Lua ----------------------------------------------------------------------------------------

TTextureRef TWindowManager::GetGUITexture(const str& name) {
    if (name.empty()) return nullptr;
    return assets_.GetTexture(name);
}

TWindowScript* TWindowManager::GetScript() { return script_.get(); }

lua_State* TWindowManager::GetLuaState() { return script_->GetState(); }

bool TWindowManager::DoLuaString(TWindow* window, const str& text) {
    DispatchScope scope;
    return script_->DoLuaStringFor(window, text);
}

// --- layouts -----------------------------------------------------------------------------------------------

TModalWindow* TWindowManager::PushLayout(const str& file, const char* caller) {
    TModalWindow* modal = nullptr;
    {
        // Declared before the build, so the build is torn down first, while the scope still holds.
        DispatchScope scope;
        TWindowScript::LayoutBuild build(*script_);
        TLuaTable root;
        if (build.Load(file, caller, root)) modal = PushTable(build, root, file, caller);
    }
    // The asked-for dialog is not there; the player is told which file it was, and can go on or leave.
    if (!modal) ShowFallbackLayout(file);
    // Null even when the built-in dialog came up, so callers such as DisplayDialog do not fill in
    // the wrong window.
    return modal;
}

TModalWindow* TWindowManager::ShowFallbackLayout(const str& file) {
    // The flag stops recursion: Lua run while the built-in dialog is being built may itself ask
    // for a layout that cannot be opened.
    if (fallbackLayout_.empty() || inFallback_) return nullptr;
    inFallback_ = true;
    pfWriteDbg("!E! TWindowManager: " + file + " could not be opened; the built-in dialog says so");
    TModalWindow* modal = nullptr;
    {
        DispatchScope scope;
        TWindowScript::LayoutBuild build(*script_);
        // Set before the layout text runs, so that text can read the file name.
        script_->SetGlobalString("gMissingLayout", file);
        lua_State* L = script_->GetState();
        const int top = lua_gettop(L);
        if (script_->DoLuaString(fallbackLayout_, -1, 1) && lua_type(L, -1) == LUA_TTABLE) {
            TLuaTable root(script_.get(), -1);
            // The table was taken into root while it was still on the stack. The stack is then put
            // back to its old height, and building goes on through root alone.
            lua_settop(L, top);
            modal = PushTable(build, root, "(built-in dialog)", "ShowFallbackLayout");
        }
        // Also clears whatever was left behind when the text failed or gave something other than a
        // table.
        lua_settop(L, top);
    }
    inFallback_ = false;
    return modal;
}

TModalWindow* TWindowManager::PushTable(TWindowScript::LayoutBuild& build, const TLuaTable& root, const str& file,
                                        const char* caller) {
    TWindow* window = build.Create(root, file);
    if (!window) {
        pfWriteDbg(str("!E! ") + caller + ": " + file + " was not opened");
        return nullptr;
    }
    build.BeginHooks();

    // Read before the new window is pushed, or the window would be opened over itself.
    TModalWindow* below = GetTopModalWindow();
    TModalWindow* modal = nullptr;
    if (window->IsKindOf(TModalWindow::ClassId)) {
        modal = static_cast<TModalWindow*>(window);
        modal->OpenOver(below);
        // Pushed before InitTree, so code that runs during Init already finds this window as the
        // top modal and can look it up by name.
        modals_.emplace_back(modal);
        // There is no AddChild on this path, so its OnNewParent step is done by hand.
        if (!modal->OnNewParent()) modal->RemoveFlags(TWindow::kShown);
        build.InitTree(modal, root, file, 0);
    } else {
        // Anything else is wrapped in a modal window of the display's size and the root's name.
        modal = new TModalWindow();
        // The wrapper carries the root's name so that FindModal can find it.
        modal->SetName(root.GetString("name"));
        modal->SetParentRelativeRect(TRect(0, 0, kDisplayWidth, kDisplayHeight));
        modal->OpenOver(below);
        modals_.emplace_back(modal);
        modal->AddChild(window);
        build.InitTree(window, root, file, 1);
    }
    build.EndHooks();
    // Passing true makes windows that are visible from the start count as coming up, so one that
    // wants the focus gets it now.
    ShowForDevice(modal, true);
    script_->SetTopWindow(modal);
    // Open hooks run last, when the whole tree is initialised, filtered by device and set as the
    // script's top window.
    build.RunOpenHooks();
    InvalidateScreen();
    hoverStale_ = true;
    return modal;
}

TModalWindow* TWindowManager::DoModal(const str& file) { return PushLayout(file, "DoModal"); }

TModalWindow* TWindowManager::DisplayDialog(const str& file, const str& titleKey, const str& bodyKey) {
    TModalWindow* modal = PushLayout(file, "DisplayDialog");
    if (!modal) return nullptr;
    TStringTable* strings = TPlatform::GetInstance() ? TPlatform::GetInstance()->GetStringTable() : nullptr;
    auto fill = [&](const char* child, const str& key) {
        // An empty key leaves the text that the layout itself gave.
        if (key.empty()) return;
        TWindow* window = modal->GetChildWindow(child, -1);
        if (!window || !window->IsKindOf(TText::ClassId)) {
            LogOnce(str("dialog:") + file + ":" + child,
                    str("!E! DisplayDialog: ") + file + " has no text named '" + child + "'");
            return;
        }
        // Without a string table the key itself is shown, so the dialog still says something. A
        // missing text child is logged, but the dialog stays open.
        static_cast<TText*>(window)->SetText(strings ? strings->GetString(key) : key);
    };
    fill("title", titleKey);
    fill("body", bodyKey);
    return modal;
}

TWindow* TWindowManager::BuildLayout(const str& file, TWindow* parent) {
    DispatchScope scope;
    TWindowScript::LayoutBuild build(*script_);
    if (!parent) return nullptr;
    TLuaTable root;
    if (!build.Load(file, "BuildLayout", root)) return nullptr;
    build.BeginHooks();
    // The new window joins the children the parent already has; unlike in ShowScreen, none are
    // removed.
    TWindow* window = build.Build(root, parent, file, 1);
    build.EndHooks();
    if (!window) {
        pfWriteDbg("!E! BuildLayout: " + file + " was not opened");
        return nullptr;
    }
    ShowForDevice(window, true);
    script_->SetTopWindow(window);
    build.RunOpenHooks();
    InvalidateScreen();
    hoverStale_ = true;
    return window;
}

TWindow* TWindowManager::ShowScreen(const str& file) {
    DispatchScope scope;
    TWindowScript::LayoutBuild build(*script_);
    TModalWindow* screen = GetScreenWindow();
    TLuaTable root;
    if (!build.Load(file, "ShowScreen", root)) return nullptr;
    // Checked while the old screen still stands, because once the loop below has run a failure
    // leaves nothing to go back to.
    if (!HasWindowType(root.GetString("type"))) {
        LogOnce("type:" + root.GetString("type"),
                "!E! Layout: unknown window type '" + root.GetString("type") + "' in " + file);
        pfWriteDbg("!E! ShowScreen: " + file + " was not opened; the screen stays as it was");
        return nullptr;
    }
    // The old screen goes first, so the new one's windows register their Lua functions after the old ones left.
    while (screen->GetChildCount() > 0) {
        // Buried, not deleted, since the call may come from a handler of one of these very
        // windows. Dialogs on the stack above the screen are not touched.
        Bury(screen->RemoveChild(screen->GetChild(screen->GetChildCount() - 1)));
    }
    registry_.FlushIfIdle();
    // A new screen is where the pictures follow the display (a window moved to a denser screen, a switch to
    // full screen): what the old screen held is gone, so only the pictures that stay are read again.
    TTexture::FollowDisplay();
    screen->SetVisible(true);   // a loading screen may have hidden it
    build.BeginHooks();
    TWindow* window = build.Build(root, screen, file, 1);
    build.EndHooks();
    if (!window) return nullptr;
    ShowForDevice(window, true);
    script_->SetTopWindow(window);
    build.RunOpenHooks();
    InvalidateScreen();
    hoverStale_ = true;
    return window;
}

// --- events ------------------------------------------------------------------------------------------------

TWindow* TWindowManager::HitTest(TWindow* window, const TVec2& point) const {
    if ((window->GetFlags() & TWindow::kShownEnabled) != TWindow::kShownEnabled || window->IsClosing()) return nullptr;
    const TRect r = window->GetScreenRect();
    if (!r.IsInside(static_cast<int>(point.x), static_cast<int>(point.y))) return nullptr;
    // Later children are drawn over earlier ones, so they are tried first: three children are
    // visited as 2, 1, 0. Since the parent must contain the point, a child's part outside it
    // cannot be hit, which agrees with the clipping in DrawWindow.
    for (size_t i = window->GetChildCount(); i-- > 0;) {
        if (TWindow* hit = HitTest(window->GetChild(i), point)) return hit;
    }
    return window;
}

bool TWindowManager::IsOpen(const TWindow* window) const {
    if (!window || window->IsClosing()) return false;
    // Climbs to the nearest modal window or parentless ancestor, then asks whether the manager
    // holds that one. A window that was built but not attached, or was taken out of its tree, is
    // therefore not open.
    const TWindow* root = window;
    while (root->GetParent() && !root->IsModal()) root = root->GetParent();
    for (const auto& modal : modals_) {
        if (modal.get() == root) return true;
    }
    return std::find(overlays_.begin(), overlays_.end(), root) != overlays_.end();
}

void TWindowManager::UpdateHover(const TVec2& point) {
    TModalWindow* top = GetTopModalWindow();
    TWindow* hit = top ? HitTest(top, point) : nullptr;
    const int id = hit ? hit->GetID() : 0;
    if (id == hoverId_) return;
    TWindow* old = FindWindowById(hoverId_);
    // Stored before the old window is told, so its handler already sees the new hover window. The
    // new window is not told here; it learns of the pointer through OnMouseMove.
    hoverId_ = id;
    if (old && !old->IsClosing()) old->OnMouseLeave();
}

bool TWindowManager::DeliverMouse(const TEvent& event) {
    const TVec2 point = event.position;
    TModalWindow* top = GetTopModalWindow();
    if (!top) return false;

    // Walks from `start` up to its modal window while the handlers pass the event on.
    auto bubble = [&](TWindow* start, auto&& handler) {
        // Stopping at the modal window keeps events from leaking to what lies under a dialog. If a
        // handler closes its own child window and passes the event on, the cleared parent link
        // ends the walk.
        for (TWindow* w = start; w; w = w->IsModal() ? nullptr : w->GetParent()) {
            if (handler(w, w->ScreenToWindow(point))) return true;
        }
        return false;
    };

    switch (event.type) {
        case TEvent::kMouseMove: {
            std::vector<int> told;
            std::vector<int> listeners;
            // Ids are collected before anyone is called, because a handler may add or remove
            // listeners or close windows; one that has gone is skipped at lookup.
            for (TWindow* w : top->GetMouseListeners()) listeners.push_back(w->GetID());
            for (TWindow* w : overlays_) listeners.push_back(w->GetID());
            for (int id : listeners) {
                // A window that is both a listener and an overlay is told once.
                if (std::find(told.begin(), told.end(), id) != told.end()) continue;
                told.push_back(id);
                TWindow* w = FindWindowById(id);
                if (!w || w->IsClosing() || !w->IsVisible()) continue;
                // A listener that uses the move ends it here: neither the captured window nor the
                // hover state sees it.
                if (w->OnMouseMove(w->ScreenToWindow(point))) return true;
            }
            if (TWindow* captured = FindWindowById(registry_.GetCaptureId())) {
                // During a drag the captured window gets every move that reaches this point,
                // wherever the pointer is, without passing it to its parents. Hover stays as it
                // was.
                if (!captured->IsClosing()) return captured->OnMouseMove(captured->ScreenToWindow(point));
            }
            UpdateHover(point);
            // Tested afresh, since the OnMouseLeave sent by UpdateHover may have closed or hidden
            // something.
            TWindow* hit = HitTest(top, point);
            return bubble(hit, [](TWindow* w, const TVec2& p) { return w->OnMouseMove(p); });
        }
        case TEvent::kMouseDown:
        case TEvent::kMouseUp: {
            const bool down = event.type == TEvent::kMouseDown;
            if (event.param1 != 0) {
                // Other buttons: right down 0, right up 1, middle down 2, middle up 3.
                const int base = event.param1 == 1 ? TPlatform::kMouseRightDown : TPlatform::kMouseMiddleDown;
                // A middle button release takes the middle base, 2, and adds 1, giving 3. These
                // buttons do not capture the mouse.
                const int kind = base + (down ? 0 : 1);
                return bubble(HitTest(top, point),
                              [kind](TWindow* w, const TVec2& p) { return w->OnExtendedMouseEvent(p, kind); });
            }
            if (down) {
                TWindow* hit = HitTest(top, point);
                // Walked by hand rather than with bubble, because the window that used the press
                // must be known to capture the mouse.
                for (TWindow* w = hit; w; w = w->IsModal() ? nullptr : w->GetParent()) {
                    if (w->OnMouseDown(w->ScreenToWindow(point))) {
                        registry_.SetCaptureId(w->GetID());
                        return true;
                    }
                }
                return false;
            }
            TWindow* target = FindWindowById(registry_.GetCaptureId());
            // Released before the handler runs, so a click that opens or closes windows does not
            // leave an old capture behind.
            registry_.SetCaptureId(0);
            if (!target || target->IsClosing()) target = HitTest(top, point);
            // A captured window may get a point outside its rectangle; TWindow::OnMouseUp uses
            // that to drop the click.
            return bubble(target, [](TWindow* w, const TVec2& p) { return w->OnMouseUp(p); });
        }
        case TEvent::kMouseLeave: {
            std::vector<int> ids;
            for (TWindow* w : top->GetMouseListeners()) ids.push_back(w->GetID());
            for (TWindow* w : overlays_) ids.push_back(w->GetID());
            // Added before the id is cleared, so the window under the pointer is told too. Unlike
            // a move, a leave goes to all of these windows even after one has used it.
            if (hoverId_) ids.push_back(hoverId_);
            hoverId_ = 0;
            bool used = false;
            std::vector<int> told;
            for (int id : ids) {
                if (std::find(told.begin(), told.end(), id) != told.end()) continue;
                told.push_back(id);
                TWindow* w = FindWindowById(id);
                if (w && !w->IsClosing() && w->OnMouseLeave()) used = true;
            }
            return used;
        }
        default:
            return false;
    }
}

void TWindowManager::ShowForDevice(TWindow* window, bool opening) {
    if (window->IsClosing()) return;
    if (const uint8_t devices = window->GetDevices()) {
        const bool show = (devices & static_cast<uint8_t>(device_)) != 0;
        // A window for keys and pad has the bits 6. Switching from keys to pad finds it already
        // visible, so it does not come up again and the focus is not pulled back to it.
        const bool comesUp = show && (opening || !window->IsVisible());
        window->SetVisible(show);
        if (comesUp && window->TakesFocusWhenShown()) window->FindParentModal()->SetFocus(window);
    }
    // Children are visited even under a hidden window, so their flags are right when it is shown
    // later.
    for (size_t i = 0; i < window->GetChildCount(); ++i) ShowForDevice(window->GetChild(i), opening);
}

bool TWindowManager::SetInputDevice(TInputDevice device) {
    if (device_ == device) return false;
    device_ = device;
    // Remembered so the caller can tell whether the switch moved the focus. A window that comes up
    // may take it, and HandleEvent then uses up the key.
    TWindow* focus = GetFocus();
    for (auto& modal : modals_) ShowForDevice(modal.get(), false);
    for (TWindow* overlay : overlays_) ShowForDevice(overlay, false);
    InvalidateScreen();
    hoverStale_ = true;
    return GetFocus() != focus;
}

void TWindowManager::SetFocusShown(bool shown) {
    if (focusShown_ == shown) return;
    focusShown_ = shown;
    InvalidateScreen();
}

bool TWindowManager::MoveFocus(int key, int modifiers) {
    TModalWindow* modal = GetTopModalWindow();
    if (!modal) return false;
    TWindow* focus = modal->GetFocus();
    // A focus resting on the modal window itself, or on a widget that is hidden or disabled,
    // counts as no widget focused.
    const bool onWidget = focus != modal && focus->IsFocusable() && focus->TakesInput();
    TWindow* next = nullptr;
    constexpr int kShift = 1;
    int dx = 0, dy = 0;
    switch (key) {
        case TEvent::kTab: next = pfFocusNext(modal, onWidget ? focus : nullptr, (modifiers & kShift) ? -1 : 1); break;
        case TEvent::kLeft: dx = -1; break;
        case TEvent::kRight: dx = 1; break;
        case TEvent::kUp: dy = -1; break;
        case TEvent::kDown: dy = 1; break;
        default: return false;
    }
    // An arrow with nothing focused yet starts at the first widget, as Tab does.
    if (dx != 0 || dy != 0) next = onWidget ? pfFocusToward(modal, focus, dx, dy) : pfFocusNext(modal, nullptr, 1);
    // The first press only shows where the focus already is: the player sees the glow before it moves.
    if (onWidget && !focusShown_) next = focus;
    if (!next) return onWidget;   // nothing that way: the key is still the focus's, not the screen's
    // With a button focused but no glow shown, the first Tab leaves next equal to focus: only the
    // glow appears and the key is used up. The second Tab moves on.
    if (next != focus) {
        modal->SetFocus(next);
        InvalidateScreen();
    }
    SetFocusShown(true);
    return true;
}

bool TWindowManager::DeliverKey(const TEvent& event) {
    TWindow* focus = GetFocus();
    if (!focus) return false;
    if (event.type == TEvent::kKeyDown) {
        const int key = event.param1;
        const bool presses = key == TEvent::kEnter || key == ' ';
        if (presses && focus->IsFocusable()) SetFocusShown(true);
        // The windows from the focus up to its modal window get the key first, and only an unused
        // key moves the focus. A slider or a text field can keep the arrows for itself that way.
        for (TWindow* w = focus; w; w = w->IsModal() ? nullptr : w->GetParent()) {
            if (w->KeyHit(TWindow::kKeyOther, key)) {
                // A focused slider moved by an arrow is keyboard use too.
                if (w == focus && focus->IsFocusable() && key != TEvent::kEscape) SetFocusShown(true);
                return true;
            }
        }
        return MoveFocus(key, event.param2);
    }
    if (event.type == TEvent::kChar) {
        // The length is bounded because the text may fill its buffer with no terminating zero.
        const str text(event.text, strnlen(event.text, sizeof(event.text)));
        if (text.empty()) return false;
        for (TWindow* w = focus; w; w = w->IsModal() ? nullptr : w->GetParent()) {
            if (w->OnChar(text)) return true;
        }
    }
    return false;
}

bool TWindowManager::HandleEvent(const TEvent& event) {
    // Keeps windows that a handler closes alive until the event has been delivered in full.
    DispatchScope scope;
    switch (event.type) {
        case TEvent::kMouseDown:
        case TEvent::kMouseUp:
            SetInputDevice(TInputDevice::kMouse);
            [[fallthrough]];
        case TEvent::kMouseMove:
        case TEvent::kMouseLeave:
            // Only real movement counts. A move to the same spot, or the first one after the
            // pointer came in, neither hides the focus glow nor switches away from keys or pad.
            if (event.type == TEvent::kMouseMove && pointerSeen_ && !(event.position == mouse_)) {
                SetFocusShown(false);
                SetInputDevice(TInputDevice::kMouse);
            }
            // Stored after the comparison above, which needs the previous position.
            mouse_ = event.position;
            pointerSeen_ = event.type != TEvent::kMouseLeave;
            return DeliverMouse(event);
        case TEvent::kKeyDown:
            // A key that brought up a window that took the focus has done its work: the player sees where
            // the focus went before the next key moves it.
            if (SetInputDevice((event.param2 & TEvent::kFromPad) ? TInputDevice::kPad : TInputDevice::kKeys)) {
                SetFocusShown(true);
                return true;
            }
            return DeliverKey(event);
        case TEvent::kChar:
            return DeliverKey(event);
        default:
            return false;
    }
}

// --- frame -------------------------------------------------------------------------------------------------

void TWindowManager::Update(float /*seconds*/) {
    DispatchScope scope;
    // Queued commands change windows, and a loaded picture moves a loading bar on: both show next frame.
    if (script_->RunCommandQueue() > 0) InvalidateScreen();
    // The count is compared before and after, so a frame is asked for only when a picture did
    // arrive.
    const int loaded = assets_.GetLoadedCount();
    assets_.LoadPending(kAssetsPerFrame);
    if (assets_.GetLoadedCount() != loaded) InvalidateScreen();
    // Comes after the commands, so the windows they opened or closed are already taken into
    // account.
    RefreshHover();
}

void TWindowManager::InvalidateScreen() {
    // Tells InvalidateIfChanged that it need not probe; DrawStack clears it.
    invalidated_ = true;
    TEngine::RequestRedraw();
}

void TWindowManager::RefreshHover() {
    // Windows that came up (or were uncovered) under a pointer at rest learn of it before they are first drawn,
    // so the button under it shows its hover look without waiting for the mouse to move.
    if (!hoverStale_) return;
    // Cleared before any handler runs, so a window change made by a handler can mark it again for
    // the next frame.
    hoverStale_ = false;
    // With no pointer over the display there is nothing to refresh; the next real move updates the
    // hover itself.
    if (!pointerSeen_ || registry_.GetCaptureId() != 0) return;
    TModalWindow* top = GetTopModalWindow();
    TWindow* hit = top ? HitTest(top, mouse_) : nullptr;
    UpdateHover(mouse_);
    // Only buttons are sent this made-up move; other widgets wait for a real one.
    if (hit && hit->IsKindOf(TButton::ClassId)) hit->OnMouseMove(hit->ScreenToWindow(mouse_));
}

void TWindowManager::DrawWindow(TWindow* window) {
    if (!window->IsVisible() || window->IsClosing()) return;
    const TRect& r = window->GetParentRelativeRect();
    // Offsets nest, so a window draws from its own (0, 0). The clip is pushed after the offset and
    // is therefore given in the same local coordinates.
    TRenderer::PushOffset(TVec2(static_cast<float>(r.x1), static_cast<float>(r.y1)));
    TRenderer::PushClip(TRect(0, 0, r.GetWidth(), r.GetHeight()));
    window->Draw();
    // By index: a Draw may close or add windows (closing only marks them; they go after the frame).
    for (size_t i = 0; i < window->GetChildCount(); ++i) DrawWindow(window->GetChild(i));
    // Undone in reverse order, after the children, which need both the offset and the clip of
    // their parent.
    TRenderer::PopClip();
    TRenderer::PopOffset();
}

void TWindowManager::DrawStack() {
    DispatchScope scope;
    TRenderer::Reset();   // a bracket a broken draw left open must not leak into this frame
    TRenderer::ResetPicture();
    TRenderer::Begin2d();
    DrawLayers();
    TRenderer::End2d();
    // Kept as the reference that InvalidateIfChanged compares a later probe with.
    shownPicture_ = TRenderer::GetPicture();
    invalidated_ = false;
}

// Shared by DrawStack and ProbeStack, so that their results can be compared. Drawing added to only
// one of them would make the probe differ from the shown picture.
void TWindowManager::DrawLayers() {
    for (size_t i = 0; i < modals_.size(); ++i) {
        TModalWindow* modal = modals_[i].get();
        // The dim colour covers the full screen rectangle just before its modal window is drawn,
        // so it darkens everything lower in the stack but not the dialog itself.
        if (modal->GetDim().a > 0 && modal->IsVisible() && !modal->IsClosing())
            TRenderer::FillRect(modals_[0]->GetParentRelativeRect(), modal->GetDim());
        DrawWindow(modal);
    }
    if (focusShown_) {
        TModalWindow* top = GetTopModalWindow();
        // The glow is drawn after the whole stack and outside any window's clip, so it can reach
        // past the widget's edges. Overlays still go on top of it.
        TWindow* focus = top ? top->GetFocus() : nullptr;
        if (focus && focus != top && focus->IsFocusable() && focus->TakesInput())
            pfDrawFocusGlow(focus->GetScreenRect());
    }
    for (size_t i = 0; i < overlays_.size(); ++i) DrawWindow(overlays_[i]);
}

uint64_t TWindowManager::ProbeStack() {
    DispatchScope scope;
    return TRenderer::Probe([this] { DrawLayers(); });
}

void TWindowManager::InvalidateIfChanged() {
    if (invalidated_) return;   // a picture is coming anyway
    // Finds changes that nobody announced by running the draw code as a probe and asking for a
    // frame only when the result differs.
    if (ProbeStack() != shownPicture_) InvalidateScreen();
}

}  // namespace PG50
