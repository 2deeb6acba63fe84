// TWindowScript: the window manager's Lua state, with the engine's Lua API for layouts and dialogs:
//   DoModal(file)                      builds the layout in `file` as a modal window over the top one
//   DisplayDialog{file, body = key, title = key}   the same, then the children "body" and "title" get
//                                      the string-table texts of those keys (file defaults to
//                                      "scripts/engine/dialog.lua")
//   PopModal([id])                     pops the top modal window (or the one with that id, and those above it)
//   CloseWindow([name])                closes the calling window's modal window (or the window of that name)
//   ShowScreen(file)                   the layout becomes the content of the screen window, under every modal
//   SetBitmap(name, texture, scale)    gives the image `name` a picture
//   SetWindowVisible(name, on), SetWindowEnabled(name, on), SetText(name, text)
//   GetString(key, p1, ..., p5)        the string table
//   PreloadAssets{names}               queues interface pictures and sounds (loaded a few per frame)
//   Quit()                             the main loop ends after this frame
//   gCommandQueue                      a table of functions; each frame the manager runs and empties it
// Names are looked up in the calling window's modal window first, then in every modal window from the top.
//
// It also builds the layouts: a layout file returns a window table, whose "type" names a window type of the
// window manager and whose array part holds the child windows' tables (see TWindow::Init for the keys).
#pragma once

#include <vector>

#include "script/luatable.h"
#include "script/script.h"

namespace PG50 {

class TWindow;

class TWindowScript : public TScript {
public:
    static constexpr const char* kCommandQueue = "gCommandQueue";

    TWindowScript();
    ~TWindowScript() override;

    // The root window of the layout built most recently that is still open; else the top modal window.
    TWindow* GetTopWindow() const;
    void SetTopWindow(TWindow* window);

    // The window on whose behalf Lua runs now (a button's command, TWindowManager::DoLuaString); null
    // for plain snippets.
    TWindow* GetContextWindow() const;
    // Runs `text` with `window` as context.
    bool DoLuaStringFor(TWindow* window, const str& text);

    // Runs the functions queued in gCommandQueue before this call; ones they queue wait for the next frame.
    // Returns how many ran.
    int RunCommandQueue();

    // One build of a layout (the window manager's DoModal, ShowScreen and BuildLayout). It counts the builds
    // running inside one another, for as long as it lives: a layout that opens itself would never end. The
    // windows initialised between BeginHooks and EndHooks hand it their "onopen", which RunOpenHooks runs.
    class LayoutBuild {
    public:
        explicit LayoutBuild(TWindowScript& script);
        ~LayoutBuild();
        LayoutBuild(const LayoutBuild&) = delete;
        LayoutBuild& operator=(const LayoutBuild&) = delete;

        // Runs the layout file for its table; false (logged, naming `caller`) when it returns none or the
        // builds nest too deep.
        bool Load(const str& file, const char* caller, TLuaTable& out);
        // A new window of the table's "type", not initialised; null (logged once) for a missing or unknown type.
        TWindow* Create(const TLuaTable& table, const str& file);
        void BeginHooks();
        void EndHooks();
        // Initialises `window` from `table` and builds its children under it; `depth` counts the nesting.
        void InitTree(TWindow* window, const TLuaTable& table, const str& file, int depth);
        // Creates the window of `table`, adds it under `parent` and initialises it; null when it fails.
        TWindow* Build(const TLuaTable& table, TWindow* parent, const str& file, int depth);
        // The hooks collected, in build order: a string is Lua with its window as context, a function is
        // called with no arguments. Windows closed meanwhile are skipped.
        void RunOpenHooks();

    private:
        struct OpenHook {
            int windowId;
            TLuaTable table;
        };
        TWindowScript& script_;
        std::vector<OpenHook> hooks_;
        LayoutBuild* outer_ = nullptr;   // the build that collected before this one began
        bool collecting_ = false;
    };

private:
    void RegisterApi();
    int topWindowId_ = 0;
    int buildDepth_ = 0;                  // layouts being built inside one another
    LayoutBuild* collector_ = nullptr;    // the build whose windows hand over their "onopen" now
    std::vector<int> context_;   // window ids, innermost last
};

}  // namespace PG50
