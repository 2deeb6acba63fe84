// TWindowRegistry: the bookkeeping every window takes part in, whatever owns it. It hands out window ids
// (so a handler can hold an id and find out later whether its window is still there), remembers the window
// a mouse press went to (it keeps the mouse until the release), and keeps the windows closed while a
// handler runs until no handler is on the stack any more.
//
// TWindowHost: what a window asks of the window system around it (the screen window, closing, interface
// pictures, the interface's Lua state). The window manager is the host; windows reach it through the
// registry, so they need nothing of the manager itself.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/str.h"
#include "gfx/texture.h"

struct lua_State;

namespace PG50 {

class TWindow;
class TModalWindow;

class TWindowHost {
public:
    virtual TModalWindow* GetScreenWindow() = 0;
    virtual void CloseWindow(TWindow* window) = 0;
    virtual TTextureRef GetGUITexture(const str& name) = 0;
    // Runs `text` in the interface's Lua state with `window` as context.
    virtual bool DoLuaString(TWindow* window, const str& text) = 0;
    virtual lua_State* GetLuaState() = 0;
    // A window is being destroyed: whatever the host keeps of it (focus, listeners, hover) goes.
    virtual void OnWindowGone(TWindow* window) = 0;

protected:
    ~TWindowHost() = default;
};

class TWindowRegistry {
public:
    // The registry of the running window system, made with the system on first use.
    static TWindowRegistry* Get();
    static bool Exists();
    // Makes the window system; the window manager installs it so windows made before it bring it up.
    using SystemMaker = void (*)();
    static void SetSystemMaker(SystemMaker maker);

    // The host publishes its registry for its own life.
    explicit TWindowRegistry(TWindowHost& host);
    ~TWindowRegistry();
    TWindowRegistry(const TWindowRegistry&) = delete;
    TWindowRegistry& operator=(const TWindowRegistry&) = delete;

    TWindowHost& GetHost() const { return host_; }

    // Ids: every live window by id; ids are never given twice in the registry's life.
    int Register(TWindow* window);
    void Forget(TWindow* window);
    TWindow* Find(int id) const;

    // The window a mouse press went to; it gets the moves and the release. 0: none.
    int GetCaptureId() const { return captureId_; }
    void SetCaptureId(int id) { captureId_ = id; }
    // A window that stops taking input no longer holds the mouse.
    void ReleaseCapture(const TWindow* window);

    // Deferred destruction. Bury marks the window closing and destroys it now, or, while a handler runs,
    // once none does.
    void Bury(std::unique_ptr<TWindow> window);
    size_t GetPendingDestroyCount() const { return graveyard_.size(); }
    // Destroys the buried windows when only the caller's own scope is open (no handler of theirs can run).
    void FlushIfIdle();
    // From here on nothing is buried or flushed; the host destroys what is left itself (end of the run).
    void BeginShutdown();
    bool IsShuttingDown() const { return shuttingDown_; }
    // Destroys what is buried, newest first (the end of the run, after BeginShutdown, and each flush).
    void DestroyBuried();

    // Guards a stretch of code that runs handlers (events, animations, Lua): closing is deferred inside.
    class DispatchScope {
    public:
        DispatchScope();
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;
    };

private:
    void Flush();

    TWindowHost& host_;
    std::map<int, TWindow*> windows_;
    std::vector<std::unique_ptr<TWindow>> graveyard_;
    int nextId_ = 1;
    int dispatchDepth_ = 0;
    int captureId_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace PG50
