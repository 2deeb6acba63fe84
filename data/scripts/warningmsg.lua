-- scripts/warningmsg.lua: errors and warnings the game collected, shown on screen ("warningbody")
return {
  type = "ModalWindow", name = "warningMessage",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("warning_title"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "warningbody", x = 32, y = 80, w = -64, h = 220,
    text = "", font = "fonts/small_font.mvec", plain = true, color = "5a3a1aff" },
  { type = "Button", name = "ok", x = "centre", y = -84, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "CloseWindow()", focus = true },
}
