// TWindowManager: the window system. It owns the screen window, the modal stack and the overlay windows,
// the window types layouts create by name, the Lua state of the interface (which also builds the layouts,
// see windowscript.h), the window registry (windowregistry.h) and the interface assets. It is the
// TWindowHost windows ask for what lies outside their own tree.
//
// A frame: the game's event callback hands events to HandleEvent (mouse events go to the mouse listeners
// and overlays, then to the window under the mouse in the top modal window, bubbling up; keys go to the
// focused window, bubbling up); the engine's tasks run the window animations; Update runs the Lua command
// queue and loads queued interface assets; DrawStack draws the screen window, the modal windows from the
// bottom up and the overlays, each window before its children.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/event.h"
#include "base/str.h"
#include "gfx/assetmap.h"
#include "window.h"
#include "windowregistry.h"
#include "windowscript.h"

namespace PG50 {

class TModalWindow;
class TWindowScript;

class TWindowManager final : public TWindowHost {
public:
    static constexpr int kAssetsPerFrame = 4;   // queued interface assets loaded by each Update
    static constexpr int kMaxLayoutDepth = 32;  // nesting of a layout beyond this is refused
    static constexpr int kMaxNestedBuilds = 8;  // layouts that open layouts while they are built (a loop)

    // The manager, made on first use (the platform must exist).
    static TWindowManager* GetInstance();
    // Destroys every window and the Lua state (end of the run, or between tests).
    static void Destroy();
    static bool Exists();

    // Layout types. A later registration of a name replaces the earlier one.
    void AddWindowType(const str& name, TWindowFactory factory);
    bool HasWindowType(const str& name) const;
    // A new window of the type, or null (logged once per unknown name).
    TWindow* CreateWindowOfType(const str& name);

    TWindowScript* GetScript();
    lua_State* GetLuaState() override;
    // Runs `text` in the interface's Lua state with `window` as context (null: none).
    bool DoLuaString(TWindow* window, const str& text) override;

    // Frame.
    bool HandleEvent(const TEvent& event);   // true when a window used the event
    void Update(float seconds);
    void DrawStack();

    // Layouts. Each returns the window built, or null (the failure is logged; nothing is opened).
    TModalWindow* DoModal(const str& file);
    TModalWindow* DisplayDialog(const str& file, const str& titleKey, const str& bodyKey);
    TWindow* ShowScreen(const str& file);
    // The dialog shown instead of a modal layout that cannot be opened (missing, unreadable or broken), so the
    // player learns which file it was and keeps a way on: Lua source of a layout (a chunk that returns the
    // table), run with the global gMissingLayout naming the file. Empty (the default): nothing is shown.
    void SetFallbackLayout(const str& source) { fallbackLayout_ = source; }
    // Shows the fallback dialog for `file` (a script that could not be run, say); null without one.
    TModalWindow* ShowFallbackLayout(const str& file);
    // Builds a layout under `parent` (not a modal window of its own); null when it fails.
    TWindow* BuildLayout(const str& file, TWindow* parent);

    // The modal stack. The screen window is its bottom and is never popped.
    TModalWindow* GetScreenWindow() override;
    TModalWindow* GetTopModalWindow();
    size_t GetModalCount() const { return modals_.size(); }   // including the screen window
    TModalWindow* GetModal(size_t index) const;                // 0 = the screen window
    // Pops the modal window with that id and every one above it; false when no such modal is open (or it
    // is the screen window).
    bool PopModal(int id);
    bool PopModal();   // the top one
    TModalWindow* FindModal(const str& name) const;
    // Any open window by name: the modal windows from the top (and their children), then the overlays.
    TWindow* FindWindow(const str& name, TWindow* context = nullptr) const;
    TWindow* FindWindowById(int id) const;
    // On the modal stack or among the overlays, and not closing.
    bool IsOpen(const TWindow* window) const;

    // Closes a window (see TWindow::Close).
    void CloseWindow(TWindow* window) override;

    // Focus: the focused window of the top modal window.
    TWindow* GetFocus();
    void SetFocus(TWindow* window);
    // The focus glow shows from the first key or pad press that moves or uses the focus until the mouse moves
    // again, so a player who only uses the mouse never sees it. Tab and the arrows that no window uses move the
    // focus among the top modal window's widgets (see ui/focus.h).
    bool IsFocusShown() const { return focusShown_; }
    void SetFocusShown(bool shown);
    // What the player used last: a mouse event, a key, or a key from a game controller. Windows whose layout
    // names devices show only while the last one is among them (and a new layout starts so). True when the
    // change moved the focus (a window that came up took it).
    TInputDevice GetInputDevice() const { return device_; }
    bool SetInputDevice(TInputDevice device);
    // The window the mouse is over (the innermost one that takes input), null when none.
    TWindow* GetHoverWindow() const;

    // Asks for the screen to be drawn again: the engine's loop, when it draws on demand, draws the next frame
    // only when something asked. IsScreenInvalidated tells whether anything did since the last DrawStack.
    void InvalidateScreen();
    bool IsScreenInvalidated() const { return invalidated_; }
    // Asks for a picture only when the screen would look different from the one shown last: a window that
    // animates by itself calls it from its animation step instead of InvalidateScreen, so a step that moved
    // nothing costs no picture. It draws the stack without drawing (TRenderer::Probe), a few microseconds.
    void InvalidateIfChanged();
    // The picture number (TRenderer::GetPicture) the stack would draw now, and the one it drew last.
    uint64_t ProbeStack();
    uint64_t GetShownPicture() const { return shownPicture_; }

    // Overlays: drawn above every modal window, given every mouse move; the manager owns them until orphaned.
    void AdoptOverlayWindow(TWindow* window);
    // Hands an overlay back to the caller (who deletes it); false when it is not adopted.
    bool OrphanOverlayWindow(TWindow* window);
    const std::vector<TWindow*>& GetOverlayWindows() const { return overlays_; }

    // Interface assets: pictures named by layouts and the ones PreloadAssets queued.
    TAssetMap& GetGUIAssets() { return assets_; }
    TTextureRef GetGUITexture(const str& name) override;
    // Loaded / asked for, 0..1 (1 when nothing was asked for).
    float GetGUIAssetsAmountLoaded() const { return assets_.GetAmountLoaded(); }

    // Logs `message` once per `key` for the manager's life (unknown types and window names).
    void LogOnce(const str& key, const str& message);

    // Windows closed inside a handler wait here; destroyed when no handler runs.
    size_t GetPendingDestroyCount() const { return registry_.GetPendingDestroyCount(); }
    // Guards a stretch of code that runs handlers (events, animations, Lua): closing is deferred inside.
    using DispatchScope = TWindowRegistry::DispatchScope;

    // The registry tells of every window destroyed.
    void OnWindowGone(TWindow* window) override;

private:
    TWindowManager();
    ~TWindowManager();

    TModalWindow* PushLayout(const str& file, const char* caller);
    TModalWindow* PushTable(TWindowScript::LayoutBuild& build, const TLuaTable& root, const str& file,
                            const char* caller);
    void Bury(std::unique_ptr<TWindow> window);
    void DrawWindow(TWindow* window);
    void DrawLayers();
    TWindow* HitTest(TWindow* window, const TVec2& screenPoint) const;
    bool DeliverMouse(const TEvent& event);
    bool DeliverKey(const TEvent& event);
    bool MoveFocus(int key, int modifiers);
    // Shows or hides the windows of a tree that name devices; one that comes up with "focus" takes the focus
    // (as does every shown one of a layout just opened).
    void ShowForDevice(TWindow* window, bool opening);
    void UpdateHover(const TVec2& point);
    void RefreshHover();

    TWindowRegistry registry_{*this};   // first made, last gone: every window below registers with it
    std::map<str, TWindowFactory> types_;
    std::unique_ptr<TWindowScript> script_;
    std::vector<std::unique_ptr<TModalWindow>> modals_;
    str fallbackLayout_;      // Lua source of the dialog shown for a layout that cannot be opened
    bool inFallback_ = false;
    std::vector<TWindow*> overlays_;   // owned (deleted by the manager unless orphaned)
    std::set<str> logged_;
    TAssetMap assets_{true};
    bool invalidated_ = false;
    uint64_t shownPicture_ = 0;
    int hoverId_ = 0;
    TVec2 mouse_;
    bool pointerSeen_ = false;         // the pointer is over the display (a mouse event came, it has not left)
    bool hoverStale_ = false;
    bool focusShown_ = false;
    TInputDevice device_ = TInputDevice::kMouse;          // windows opened or closed since the last look at what lies under it
};

}  // namespace PG50
