-- scripts/start_over_dialog.lua: leave the level in progress and play it again from its start
return {
  type = "ModalWindow", name = "startOverDialog",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = "CloseWindow()",
  { type = "Text", name = "title", x = 24, y = 22, w = -24, h = 44,
    text = GetString("map_startOverTitle"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "body", x = 32, y = 84, w = -32, h = 180,
    text = GetString("map_startOverText"), font = "fonts/text_font.mvec", align = "centre" },
  { type = "Button", name = "yes", x = 40, y = -84, w = 190, h = 56, label = GetString("common_yes"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover",
    command = "resetLevelInProgress(); setPlayButton(false); gLevelInProgress = false; CloseWindow()" },
  { type = "Button", name = "no", x = -230, y = -84, w = 190, h = 56, label = GetString("common_no"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "CloseWindow()", focus = true },
}
