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
#pragma once

#include <vector>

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

private:
    void RegisterApi();
    int topWindowId_ = 0;
    std::vector<int> context_;   // window ids, innermost last
    friend class TWindowManager;
};

}  // namespace PG50
