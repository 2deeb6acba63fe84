-- scripts/ok.lua: a message with one OK button; DisplayDialog fills in the "title" and "body" texts
return {
  type = "ModalWindow", name = "okDialog",
  x = "centre", y = "centre", w = 440, h = 280, background = "ui/dialogs/dialog_small",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    font = "fonts/title_font.mvec", align = "centre", wrap = false, shrink = true },
  { type = "Text", name = "body", x = 32, y = 72, w = -64, h = 120,
    font = "fonts/small_font.mvec", color = "4a3218ff", align = "centre" },
  { type = "Button", name = "ok", x = "centre", y = -84, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "CloseWindow()", focus = true },
}
