-- scripts/pause.lua: the pause menu over the level: go on, start over (after a question), options, a problem
-- report, or save and leave for the main menu
local resume = "CloseWindow(); SendGameMessage('pause_ended')"

-- A player on the keys or the pad finds the board's controls under the buttons, for the one used last. The
-- buttons then stand closer, so the menu grows upwards only a little and a tall board stays in sight above it;
-- a mouse player's menu stays as it was.
local device = GetInputDevice()
local pitch, height = 58, 50
if device ~= "mouse" then pitch, height = 50, 44 end

local function button(name, label, row, command, focus)
  return { type = "Button", name = name, x = "centre", y = 72 + row * pitch, w = 340, h = height,
    label = GetString(label), font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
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
  button("resume", "pause_resume", 0, resume, true),
  -- The restart question takes the menu's place; cancelling it brings the menu back.
  button("restart", "pause_restart", 1, "CloseWindow(); DoModal('scripts/restart_dialog.lua')"),
  button("options", "pause_options", 2, "showOptions()"),
  -- A folder for whoever looks into a problem; the game says where it is, and sends nothing.
  button("report", "report_button", 3, "ReportProblem()"),
  -- The level is kept: it goes on where it stopped when the player comes back.
  button("quit", "pause_quit", 4, "SendGameMessage('quit'); showMainMenu()"),
}

if device ~= "mouse" then
  -- The strip's two lines, less what the closer buttons gave back.
  local strip = 52 - 5 * (58 - pitch)
  for _, controls in ipairs({ "keys", "pad" }) do
    table.insert(menu, { type = "Text", name = "controls_" .. controls, x = 24, y = 72 + 5 * pitch, w = -48, h = 50,
      text = GetString("pause_" .. controls .. "Controls"), font = "fonts/small_font.mvec", align = "centre",
      color = "4a3218ff", device = controls })
  end
  menu.y = menu.y - strip
  menu.h = menu.h + strip
end
return menu
