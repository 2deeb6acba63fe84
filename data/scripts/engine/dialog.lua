-- scripts/engine/dialog.lua: the plain message dialog DisplayDialog opens when no layout file is named
-- (DisplayDialog{body = key, title = key}): a title, a body text and an OK button that closes it.
return {
  type = "ModalWindow", name = "messageDialog",
  x = "centre", y = "centre", w = 440, h = 280,
  background = "ui/dialogs/dialog_small", fill = "efe3c8f8",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Text", name = "title", x = 24, y = 22, w = -24, h = 44,
    font = "fonts/title_font.mvec", align = "centre", wrap = false, shrink = true },
  { type = "Text", name = "body", x = 32, y = 76, w = -32, h = 110,
    font = "fonts/text_font.mvec", color = "4a3218ff", align = "centre" },
  { type = "Button", name = "ok", x = "centre", y = -84, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = "CloseWindow()", focus = true },
}
