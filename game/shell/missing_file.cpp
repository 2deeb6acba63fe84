// The missing-file dialog: a layout of the game's own, kept in the program, since its files may be what is
// missing. Its words come from the string table when there is one, else in English.
#include "shell/missing_file.h"

#include <string>
#include <vector>

#include "base/file.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using PG50::str;

namespace veltrana {

namespace {

// Hands the window manager a layout script to fall back on, opens that layout on request and tells
// whether it is up. Installing comes before showMissingFile, which asks for the fallback layout
// without passing its source. Replacement words reach the script through a Lua global that the
// script clears once read. The start failure text needs neither a window manager nor the string
// table, so it can be built before either exists.
constexpr const char* kDialogName = "missingFile";

// gMissingLayout names the file; gMissingText, when set, is said instead of the usual words.
constexpr const char* kDialogSource = R"lua(
local file = gMissingLayout or "?"
local function say(key, english)
  local text = GetString and GetString(key, file) or key
  if text == key or text == "" then text = (english:gsub("%%1", file)) end
  return text
end
local text = gMissingText or say("missingFile_text",
  "A file of the game is missing or damaged: %1.\nReinstalling Veltrana brings it back. You can go on, or quit (a level in progress is kept).")
gMissingText = nil
local function button(name, x, label, command)
  return { type = "Button", name = name, x = x, y = -76, w = 200, h = 56, label = label,
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = command }
end
local goOn = button("goon", 40, say("missingFile_goOn", "Go on"), "CloseWindow()")
goOn.focus = true
return {
  type = "ModalWindow", name = "missingFile", dim = "0a0f1c8c",
  x = "centre", y = "centre", w = 600, h = 330, background = "ui/dialogs/dialog_medium", fill = "efe3c8f8",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Text", name = "body", x = 32, y = 28, w = -64, h = 200, text = text, plain = true,
    font = "fonts/text_font.mvec", align = "centre", color = "4a3218ff" },
  goOn,
  button("quit", -240, say("missingFile_quit", "Quit"), "Quit()"),
}
)lua";

PG50::TWindowManager* windows() { return PG50::TWindowManager::GetInstance(); }

}  // namespace

void installMissingFileDialog() {
    if (PG50::TWindowManager::Exists()) windows()->SetFallbackLayout(kDialogSource);
}

// The global has to be set before the layout is shown, because the script reads it while it builds
// the dialog. With an empty text the global is left alone and the script falls back to its usual
// words.
bool showMissingFile(const str& file, const str& text) {
    if (!PG50::TWindowManager::Exists()) return false;
    if (!text.empty()) windows()->GetScript()->SetGlobalString("gMissingText", text);
    return windows()->ShowFallbackLayout(file) != nullptr;
}

// The lookup goes by window name, so kDialogName and the name in the layout script must stay the
// same.
bool missingFileShown() { return PG50::TWindowManager::Exists() && windows()->FindModal(kDialogName) != nullptr; }

// One known file stands for the whole data tree: when strings/en.txt is found, only the main loop
// script is blamed, otherwise the places searched are listed, as in "a, b" for two.
str startupFailureText() {
    const std::string& root = PG50::pfGetDataRoot();
    if (PG50::pfFileExists("strings/en.txt")) {
        return str("Veltrana cannot start: its file scripts/mainloop.lua is missing or damaged (in ") + root +
               ").\nReinstalling the game brings it back.";
    }
    std::string looked;
    for (const std::string& place : PG50::pfDataPlaces()) looked += (looked.empty() ? "" : ", ") + place;
    return str("Veltrana cannot find its data folder. It looked in: ") + looked +
           ".\nReinstall the game, or set VELTRANA_DATA to the folder of its data.";
}

}  // namespace veltrana
