-- scripts/pause.lua: the pause menu over the level: go on, start over (after a question), options, or
-- save and leave for the main menu
local resume = "CloseWindow(); SendGameMessage('pause_ended')"

local function button(name, label, y, command, focus)
  return { type = "Button", name = name, x = "centre", y = y, w = 340, h = 60, label = GetString(label),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = command, focus = focus }
end

return {
  type = "ModalWindow", name = "pausemenu",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = resume,
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("pause_title"), font = "fonts/title_font.mvec", align = "centre" },
  button("resume", "pause_resume", 84, resume, true),
  -- The restart question takes the menu's place; cancelling it brings the menu back.
  button("restart", "pause_restart", 150, "CloseWindow(); DoModal('scripts/restart_dialog.lua')"),
  button("options", "pause_options", 216, "showOptions()"),
  -- The level is kept: it goes on where it stopped when the player comes back.
  button("quit", "pause_quit", 282, "SendGameMessage('quit'); showMainMenu()"),
}
