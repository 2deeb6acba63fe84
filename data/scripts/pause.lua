-- scripts/pause.lua: the pause menu over the level: go on, start over (after a question), options, a problem
-- report, or save and leave for the main menu
local resume = "CloseWindow(); SendGameMessage('pause_ended')"

local function button(name, label, y, command, focus)
  return { type = "Button", name = name, x = "centre", y = y, w = 340, h = 50, label = GetString(label),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = command, focus = focus }
end

-- A compact menu low on the screen, over the power-up strip: even a board of all ten rows keeps its upper rows
-- in sight.
local menu = {
  type = "ModalWindow", name = "pausemenu",
  -- Grown upward by one button's row for the problem report: its foot, and the quit button, stay where they were.
  x = "centre", y = 372, w = 460, h = 378, background = "ui/dialogs/dialog_medium",
  escape = resume,
  { type = "Text", name = "title", x = 24, y = 18, w = -48, h = 44,
    text = GetString("pause_title"), font = "fonts/title_font.mvec", align = "centre" },
  button("resume", "pause_resume", 72, resume, true),
  -- The restart question takes the menu's place; cancelling it brings the menu back.
  button("restart", "pause_restart", 130, "CloseWindow(); DoModal('scripts/restart_dialog.lua')"),
  button("options", "pause_options", 188, "showOptions()"),
  -- A folder for whoever looks into a problem; the game says where it is, and sends nothing.
  button("report", "report_button", 246, "ReportProblem()"),
  -- The level is kept: it goes on where it stopped when the player comes back.
  button("quit", "pause_quit", 304, "SendGameMessage('quit'); showMainMenu()"),
}

-- A player on the keys or the pad finds the board's controls under the buttons, for the one used last; the menu
-- grows upwards to hold them, so a mouse player's menu stays as it was.
local device = GetInputDevice()
if device ~= "mouse" then
  local strip = 52
  for _, controls in ipairs({ "keys", "pad" }) do
    table.insert(menu, { type = "Text", name = "controls_" .. controls, x = 24, y = menu.h - 24, w = -48, h = 50,
      text = GetString("pause_" .. controls .. "Controls"), font = "fonts/small_font.mvec", align = "centre",
      color = "4a3218ff", device = controls })
  end
  menu.y = menu.y - strip
  menu.h = menu.h + strip
end
return menu
