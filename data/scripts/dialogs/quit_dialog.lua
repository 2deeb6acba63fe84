-- scripts/dialogs/quit_dialog.lua: "Leaving already?" with Quit and Stay
local function close()
  return "gQuitVerifyOpen = nil; CloseWindow()"
end
return {
  type = "ModalWindow", name = "quitVerify", dim = "0a0f1c8c",
  x = "centre", y = "centre", w = 440, h = 280, background = "ui/dialogs/dialog_small",
  escape = close(), enter = "Quit()",
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("quit_title"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "body", x = 32, y = 76, w = -64, h = 100,
    text = GetString("quit_text"), font = "fonts/text_font.mvec", align = "centre", color = "5a3a1aff" },
  { type = "Button", name = "quit", x = 24, y = -84, w = 190, h = 56, label = GetString("menu_quit"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = "Quit()", focus = true },
  { type = "Button", name = "stay", x = -214, y = -84, w = 190, h = 56, label = GetString("quit_stay"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = close() },
}
