-- scripts/enter_name.lua: a new player types a name; an empty, too long or taken name is refused here
local first = GetNumUsers() == 0
return {
  type = "ModalWindow", name = "enterName", dim = "0a0f1c8c",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = "cancelPlayerName()", enter = "submitPlayerName()",
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString(first and "player_firstTitle" or "player_nameTitle"), font = "fonts/title_font.mvec",
    align = "centre" },
  { type = "Text", name = "prompt", x = 40, y = 78, w = -80, h = 80,
    text = first and (GetString("player_firstText") .. "\n" .. GetString("player_namePrompt")) or GetString("player_namePrompt"),
    font = "fonts/text_font.mvec", align = "centre", color = "4a3218ff", device = "mouse,keys" },
  -- With a game controller the prompt gives way to a grid of letters to type the name with.
  { type = "LetterGrid", name = "letters", x = 40, y = 72, w = -80, h = 94, field = "nameEdit", columns = 10,
    font = "fonts/name_font.mvec", fontsize = 18, textcolor = "fff8e8ff", done = GetString("common_ok"),
    space = "\226\144\163", delete = "\226\140\171", device = "pad", focus = true },   -- U+2423, U+232B
  { type = "TextEdit", name = "nameEdit", x = "centre", y = 170, w = 320, h = 46, box = "ui/textfield",
    text = GetString("player_defaultName"), maxlength = kMaxNameLength, clearinitial = true,
    enablewindow = "enterok", font = "fonts/name_font.mvec", textcolor = "3a2410ff", focus = true },
  { type = "Text", name = "entererror", x = 40, y = 226, w = -80, h = 60, text = "",
    font = "fonts/small_font.mvec", align = "centre", color = "b00000ff", visible = false },
  -- Without any player the name must be given: OK stands alone in the middle, Cancel is not offered.
  { type = "Button", name = "enterok", x = first and "centre" or 60, y = -84, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = "submitPlayerName()" },
  { type = "Button", name = "entercancel", x = -250, y = -84, w = 190, h = 56, label = GetString("common_cancel"),
    visible = not first,
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = "cancelPlayerName()" },
}
