// TCustomTextEdit: typing sounds, the preset text that clears, and the window enabled by the field's text.
#include "frontend/textedit.h"

#include "base/event.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

extern "C" {
#include <lua.h>
}

using PG50::str;

namespace veltrana {

namespace {

str typingSoundName(int n) { return str::getFormatted("audio/sfx/sfx_typing_%02d.ogg?group=0", n); }

int luaGetTextEditText(lua_State* L) {
    const str& text = PG50::TWindow::FromLua<TCustomTextEdit>(L)->GetText();
    lua_pushlstring(L, text.c_str(), text.length());
    return 1;
}

}  // namespace

PG50::TWindow* TCustomTextEdit::Create() { return new TCustomTextEdit(); }

TCustomTextEdit::TCustomTextEdit() {
    writeLog("--- TCustomTextEdit Constructor ---", LOG_INFO);
    for (int n = 1; n <= kTypingSoundCount; ++n) typingSounds.AddAsset(typingSoundName(n));
    RegisterLuaFunction(kTextGetter, luaGetTextEditText);
}

TCustomTextEdit::~TCustomTextEdit() {
    writeLog("--- TCustomTextEdit Destructor ---", LOG_INFO);
    UnregisterLuaFunction(kTextGetter);
}

void TCustomTextEdit::Init(PG50::TWindowStyle& style) {
    TTextEdit::Init(style);
    initialTextCleared = !style.GetBool("clearinitial", false);
    enableWindowName = style.GetString("enablewindow", str());
}

void TCustomTextEdit::clearInitialText() {
    initialTextCleared = true;
    SetText(str());
    updateEnableWindow();
}

bool TCustomTextEdit::OnMouseUp(const PG50::TVec2& point) {
    if (!initialTextCleared) {
        clearInitialText();
        return true;
    }
    return TTextEdit::OnMouseUp(point);
}

bool TCustomTextEdit::KeyHit(int kind, int key) {
    if (!initialTextCleared) clearInitialText();
    if (kind == kKeyChar) {
        if (!TTextEdit::KeyHit(kind, key)) return false;
        if (PG50::TSoundRef sound = typingSounds.GetSound(typingSoundName(random.RandRange(1, kTypingSoundCount))))
            sound->Play(false, 0);
        updateEnableWindow();
        return true;
    }
    if (!TTextEdit::KeyHit(kind, key)) return false;
    // Backspace and Delete shorten the text; the window follows whatever the key did.
    updateEnableWindow();
    return true;
}

void TCustomTextEdit::updateEnableWindow() {
    if (enableWindowName.empty()) return;
    PG50::TWindow* target = FindParentModal()->GetChildWindow(enableWindowName, -1);
    if (!target) return;
    // The field already holds the key that was just accepted, so its length is the length after the key.
    if (GetLength() > 0)
        target->AddFlags(PG50::TWindow::kShownEnabled);
    else
        target->RemoveFlags(PG50::TWindow::kShownEnabled);
    PG50::TWindowManager::GetInstance()->InvalidateScreen();
}

}  // namespace veltrana
