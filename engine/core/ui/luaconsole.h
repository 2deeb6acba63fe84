// TLuaConsole: a small in-game Lua console for developers, on the window manager's Lua state. It exists
// only when the configuration flag "cheatmode" (TPlatform::kCheatMode) is enabled; otherwise it takes no
// event and draws nothing. F12, or Ctrl with the backquote key, opens and closes it; while it is open it
// takes every key and character: Enter runs the line (an expression shows its value), Up and Down walk the
// history, Escape closes it. print() inside a line writes to the console.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/str.h"

namespace PG50 {

class TWindow;

class TLuaConsole {
public:
    static constexpr size_t kMaxLines = 200;     // output lines kept
    static constexpr size_t kMaxHistory = 50;    // input lines kept

    TLuaConsole() = default;
    ~TLuaConsole();
    TLuaConsole(const TLuaConsole&) = delete;
    TLuaConsole& operator=(const TLuaConsole&) = delete;

    // Size of the console panel, centred on the display. Does nothing without cheat mode.
    void Init(int width, int height);
    // True when the console used the event (it is open, or it was the toggle key).
    bool HandleEvent(const TEvent& event);
    void ShutDown();

    bool IsEnabled() const { return enabled_; }
    bool IsOpen() const { return open_; }
    void SetOpen(bool open);
    // Runs one line as if typed and entered.
    void Execute(const str& line);
    const std::deque<str>& GetLines() const { return lines_; }
    const str& GetInput() const { return input_; }
    void AddLine(const str& line);

private:
    friend class TLuaConsolePanel;
    bool enabled_ = false;
    bool open_ = false;
    bool swallowChar_ = false;   // the character the toggle key may also produce
    int width_ = 0, height_ = 0;
    str input_;
    std::deque<str> lines_;
    std::vector<str> history_;
    size_t historyPos_ = 0;
    TWindow* panel_ = nullptr;   // an overlay window adopted by the window manager
};

}  // namespace PG50
