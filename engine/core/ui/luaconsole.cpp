// TLuaConsole: the developers' Lua console, an overlay panel over the game.
#include "luaconsole.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "base/display.h"
#include "base/file.h"
#include "base/platform.h"
#include "gfx/renderer.h"
#include "script/luabind.h"
#include "text/textgraphic.h"
#include "window.h"
#include "windowmanager.h"
#include "windowscript.h"

namespace PG50 {

namespace {
// Runs typed Lua lines in the window script's state and shows their output in an overlay panel.
// HandleEvent edits the input and hands it to Execute on Enter; Execute routes print to
// ConsolePrint, so output returns through AddLine. The panel reads the console's lines and input,
// and lays them out again only after Changed. Console and panel point at each other and either may
// go first, so each clears the other's pointer. Until Init has enabled the console, events pass
// through untouched.
constexpr int kConsoleKey = TEvent::kF1 + 11;   // F12
constexpr int kBackquote = '`';
constexpr int kCtrl = 2;                        // the modifier bit of Ctrl in key events
constexpr int kFontSize = 14;
constexpr TColor kPanel(0.0f, 0.0f, 0.0f, 0.82f);
constexpr TColor kInputLine(0.10f, 0.12f, 0.18f, 0.95f);
}  // namespace

// The console's face: lines and the input, drawn while the console is open.
class TLuaConsolePanel : public TWindow {
public:
    // Both texts start with empty boxes; the first open Draw sizes them because dirty_ starts
    // true. kPlain keeps typed code containing angle brackets from being read as markup.
    explicit TLuaConsolePanel(TLuaConsole* console)
        : console_(console),
          lines_(str(), 0, 0, TTextGraphic::kPlain | TTextGraphic::kNoWrap, str(), kFontSize, TColor(0.8f, 1, 0.8f, 1)),
          input_(str(), 0, 0, TTextGraphic::kPlain | TTextGraphic::kNoWrap | TTextGraphic::kVCentre, str(), kFontSize,
                 TColor(1, 1, 1, 1)) {
        SetName("luaconsole");
        RemoveFlags(kEnabled);   // never under the mouse: clicks go to the game
    }
    // When the panel is deleted by someone other than ShutDown, this keeps the console from using
    // or deleting it again.
    ~TLuaConsolePanel() override {
        if (console_) console_->panel_ = nullptr;
    }
    const char* GetTypeName() const override { return "TLuaConsolePanel"; }
    void Detach() { console_ = nullptr; }
    void Changed() { dirty_ = true; }

    void Draw() override {
        if (!console_ || !console_->IsOpen()) return;
        const int w = GetWindowWidth(), h = GetWindowHeight();
        const int inputHeight = kFontSize + 10;
        TRenderer::FillRect(TRect(0, 0, w, h), kPanel);
        TRenderer::FillRect(TRect(0, h - inputHeight, w, h), kInputLine);
        if (dirty_) {
            // As many of the newest lines as fit above the input line.
            const int lineHeight = std::max(1, kFontSize + kFontSize / 5);
            // With h = 400 the input line takes 24 and the margin 8, leaving 368 pixels; at 16 per
            // line, 23 lines fit.
            const size_t fit = static_cast<size_t>(std::max(0, (h - inputHeight - 8) / lineHeight));
            const auto& all = console_->GetLines();
            // The comparison comes first because the sizes are unsigned and the difference would
            // wrap.
            const size_t first = all.size() > fit ? all.size() - fit : 0;
            str text;
            for (size_t i = first; i < all.size(); ++i) {
                if (i > first) text += '\n';
                text += all[i];
            }
            lines_.SetBox(w - 12, h - inputHeight - 8);
            lines_.SetText(text);
            input_.SetBox(w - 12, inputHeight);
            input_.SetText("> " + console_->GetInput() + "_");
            dirty_ = false;
        }
        lines_.Draw(TVec2(6, 4), static_cast<uint32_t>(h - inputHeight - 8));
        input_.Draw(TVec2(6, static_cast<float>(h - inputHeight)), static_cast<uint32_t>(inputHeight));
    }

private:
    TLuaConsole* console_;
    TTextGraphic lines_;
    TTextGraphic input_;
    bool dirty_ = true;
};

namespace {

// print() while a console line runs: every argument through tostring, separated by tabs.
int ConsolePrint(lua_State* L) {
    // The upvalue is the console pointer that Execute bound into the closure.
    auto* console = static_cast<TLuaConsole*>(lua_touserdata(L, lua_upvalueindex(1)));
    console->AddLine(pfPrintArguments(L));
    return 0;
}

}  // namespace

TLuaConsole::~TLuaConsole() { ShutDown(); }

// Outside cheat mode no panel is made and SetOpen and HandleEvent do nothing. A second call with a
// live panel leaves it as it is.
void TLuaConsole::Init(int width, int height) {
    TPlatform* platform = TPlatform::GetInstance();
    enabled_ = platform && platform->IsEnabled(TPlatform::kCheatMode);
    if (!enabled_ || panel_) return;
    width_ = std::clamp(width, 64, kDisplayWidth);
    height_ = std::clamp(height, 64, kDisplayHeight);
    auto* panel = new TLuaConsolePanel(this);
    // The right and bottom edges are computed from the left and top plus the size, so an odd
    // remainder shifts the panel by half a pixel instead of changing its size.
    panel->SetParentRelativeRect(
        TRect((kDisplayWidth - width_) / 2, (kDisplayHeight - height_) / 2, (kDisplayWidth - width_) / 2 + width_,
              (kDisplayHeight - height_) / 2 + height_));
    panel_ = panel;
    TWindowManager::GetInstance()->AdoptOverlayWindow(panel_);
    AddLine("Lua console: F12 or Ctrl+` closes, Enter runs a line.");
}

// Can be called repeatedly; the destructor relies on that. Detach comes before the delete so that
// the panel's destructor does not write back into the console.
void TLuaConsole::ShutDown() {
    if (panel_) {
        auto* panel = static_cast<TLuaConsolePanel*>(panel_);
        panel->Detach();
        panel_ = nullptr;
        if (TWindowManager::Exists()) TWindowManager::GetInstance()->OrphanOverlayWindow(panel);
        delete panel;
    }
    enabled_ = false;
    open_ = false;
}

void TLuaConsole::SetOpen(bool open) {
    if (!enabled_) return;
    open_ = open;
    if (panel_) static_cast<TLuaConsolePanel*>(panel_)->Changed();
}

// Works without a panel and while closed. An empty string adds one empty line, and "a\n" adds "a"
// and an empty line, because the loop also runs when start equals the text's size.
void TLuaConsole::AddLine(const str& line) {
    // A line with breaks shows as several lines.
    size_t start = 0;
    const std::string& text = line.std_str();
    do {
        const size_t end = text.find('\n', start);
        lines_.push_back(str(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        start = end == std::string::npos ? text.size() + 1 : end + 1;
    } while (start <= text.size());
    while (lines_.size() > kMaxLines) lines_.pop_front();
    if (panel_) static_cast<TLuaConsolePanel*>(panel_)->Changed();
}

void TLuaConsole::Execute(const str& line) {
    AddLine("> " + line);
    if (line.empty()) return;
    // Repeating the previous line does not add a second history entry.
    if (history_.empty() || !(history_.back() == line)) history_.push_back(line);
    if (history_.size() > kMaxHistory) history_.erase(history_.begin());
    // One past the newest entry, so the first Up fetches the line just run.
    historyPos_ = history_.size();
    if (!TWindowManager::Exists()) {
        AddLine("error: the window system is gone");
        return;
    }

    TWindowScript* script = TWindowManager::GetInstance()->GetScript();
    lua_State* L = script->GetState();
    if (!L) return;
    lua_getglobal(L, "print");
    // luaL_ref pops the saved function and keeps it in the registry. From here on every path must
    // reach the restore at the end, so an early return would leave print bound to the console.
    const int savedPrint = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, ConsolePrint, 1);
    lua_setglobal(L, "print");

    // Taken after the swap, so whatever lies above top later came from the console line.
    const int top = lua_gettop(L);
    // An expression shows its value, as in the stand-alone interpreter.
    const str expression = "return " + line;
    bool ok;
    if (luaL_loadbuffer(L, expression.c_str(), expression.size(), "=console") == 0) {
        ok = script->Call(0, LUA_MULTRET, "LuaConsole");
    } else {
        lua_pop(L, 1);
        ok = luaL_loadbuffer(L, line.c_str(), line.size(), "=console") == 0;
        if (!ok) {
            AddLine(str("error: ") + lua_tostring(L, -1));
            lua_pop(L, 1);
        } else {
            ok = script->Call(0, 0, "LuaConsole");
        }
    }
    if (ok) {
        str values;
        for (int i = top + 1; i <= lua_gettop(L); ++i) {
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            if (i > top + 1) values += '\t';
            const char* text = lua_tostring(L, -1);
            // lua_tostring gives null for a value that is neither string nor number.
            values += text ? text : "";
            lua_pop(L, 1);
        }
        if (!values.empty()) AddLine(values);
    } else if (!script->GetLastError().empty()) {
        AddLine("error: " + script->GetLastError());
    }
    // Drops the results, or anything a failed call left behind, before print is put back. This
    // also undoes an assignment to print made by the line itself.
    lua_settop(L, top);
    lua_rawgeti(L, LUA_REGISTRYINDEX, savedPrint);
    lua_setglobal(L, "print");
    luaL_unref(L, LUA_REGISTRYINDEX, savedPrint);
}

// Returning true keeps the event from the game.
bool TLuaConsole::HandleEvent(const TEvent& event) {
    if (!enabled_) return false;
    if (event.type == TEvent::kKeyDown &&
        (event.param1 == kConsoleKey || (event.param1 == kBackquote && (event.param2 & kCtrl)))) {
        SetOpen(!open_);
        // Ctrl+` can also arrive as a typed character, which would otherwise land in the input
        // just opened. F12 types nothing, so it clears the flag.
        swallowChar_ = event.param1 == kBackquote;
        return true;
    }
    if (event.type == TEvent::kChar && swallowChar_) {
        // Cleared by the next character whatever it is, so a backquote typed later is not lost.
        swallowChar_ = false;
        if (event.text[0] == kBackquote && event.text[1] == 0) return true;
    }
    if (!open_) return false;
    switch (event.type) {
        case TEvent::kKeyDown:
            switch (event.param1) {
                case TEvent::kEnter: {
                    // A copy, since input_ is emptied before the line runs.
                    const str line = input_;
                    input_ = str();
                    Execute(line);
                    break;
                }
                case TEvent::kBackspace: {
                    std::string bytes = input_.std_str();
                    // Walks the UTF-8 text to find where its last character starts, so a
                    // multi-byte one is removed whole: "aé" is 3 bytes, last ends at 1, and "a"
                    // remains.
                    size_t pos = 0, last = 0;
                    while (pos < bytes.size()) {
                        last = pos;
                        pf_utf8::next(bytes, pos);
                    }
                    if (!bytes.empty()) bytes.erase(last);
                    input_ = str(bytes);
                    break;
                }
                case TEvent::kEscape:
                    SetOpen(false);
                    break;
                case TEvent::kUp:
                    if (historyPos_ > 0) input_ = history_[--historyPos_];
                    break;
                case TEvent::kDown:
                    // With 3 entries, Down from position 1 shows entry 2; another Down moves to 3,
                    // past the end, and empties the input.
                    if (historyPos_ + 1 < history_.size()) input_ = history_[++historyPos_];
                    else {
                        historyPos_ = history_.size();
                        input_ = str();
                    }
                    break;
                default:
                    break;
            }
            // The keys above change input_ directly, so the panel has to be told here.
            if (panel_) static_cast<TLuaConsolePanel*>(panel_)->Changed();
            return true;
        case TEvent::kChar: {
            // Unsigned, because the bytes of non-ASCII characters could be negative as plain char
            // and fail the test below.
            const unsigned char first = static_cast<unsigned char>(event.text[0]);
            // Control characters are dropped; Enter and Backspace act through kKeyDown. strnlen
            // stops at the array's end if the text fills it without a terminator.
            if (first >= 32 && first != 127) input_ += str(event.text, strnlen(event.text, sizeof(event.text)));
            if (panel_) static_cast<TLuaConsolePanel*>(panel_)->Changed();
            return true;
        }
        case TEvent::kKeyUp:
            return true;
        default:
            return false;   // the mouse still reaches the game
    }
}

}  // namespace PG50
