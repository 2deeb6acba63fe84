-- scripts/confirm_dialog.lua: a yes/no question. gConfirm gives the title's key, the question's text and the
-- Lua that "yes" runs (it closes the dialog itself); "no" and Escape only close it.
local ask = gConfirm or {}
return {
  type = "ModalWindow", name = "confirmDialog", dim = "0a0f1c8c",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = "CloseWindow()",
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString(ask.title or ""), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "body", x = 32, y = 84, w = -64, h = 180,
    text = ask.text or "", font = "fonts/text_font.mvec", align = "centre", color = "4a3218ff" },
  { type = "Button", name = "yes", x = 40, y = -84, w = 190, h = 56, label = GetString("common_yes"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = ask.yes or "CloseWindow()" },
  { type = "Button", name = "no", x = -230, y = -84, w = 190, h = 56, label = GetString("common_no"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "CloseWindow()", focus = true },
}
