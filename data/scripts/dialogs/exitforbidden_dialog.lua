-- scripts/dialogs/exitforbidden_dialog.lua: quitting has to wait until the board is calm again
local close = "gExitForbiddenOpen = nil; CloseWindow()"
return {
  type = "ModalWindow", name = "exitForbidden", dim = "0a0f1c8c",
  x = "centre", y = "centre", w = 440, h = 280, background = "ui/dialogs/dialog_small",
  escape = close, enter = close,
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("exitForbidden_title"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "body", x = 32, y = 76, w = -64, h = 100,
    text = GetString("exitForbidden_text"), font = "fonts/text_font.mvec", align = "centre", color = "5a3a1aff" },
  { type = "Button", name = "ok", x = "centre", y = -84, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = close, focus = true },
}
