-- scripts/restart_dialog.lua: the pause menu's restart asks first: this level again, back to the world map,
-- or not at all (back to the pause menu)
local cancel = "CloseWindow(); restartButtonPressed(2)"

local function button(name, label, x, command, focus)
  return { type = "Button", name = name, x = x, y = -84, w = 150, h = 46, label = GetString(label),
    font = "fonts/small_font.mvec", up = "ui/buttons/small_normal", down = "ui/buttons/small_pressed",
    hover = "ui/buttons/small_hover", disabled = "ui/buttons/small_disabled", command = command, focus = focus }
end

return {
  type = "ModalWindow", name = "restartDialog",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = cancel,
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("restart_title"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "body", x = 32, y = 84, w = -64, h = 180,
    text = GetString("restart_text"), font = "fonts/text_font.mvec", align = "centre", color = "4a3218ff" },
  button("restartLevel", "restart_level", 30, "CloseWindow(); SendGameMessage('pause_ended'); restartButtonPressed(0)"),
  button("restartMap", "restart_map", 205, "restartButtonPressed(1)"),
  button("cancel", "common_cancel", 380, cancel, true),
}
