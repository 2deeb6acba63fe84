-- scripts/level_chooser.lua: once the world is rebuilt, Play on the map opens this list of the station's six
-- levels with their best times; a level's button makes it the next one and starts it
local kText = "4a3218ff"
local kRowTop, kRowH = 126, 56

-- The chosen level is set by the chooser itself; then the map's music stops and the level starts.
function playChosenLevel(level)
  levelChoosen(level)
  CloseWindow("levelChooser")
  stopMusic()
  swapToGame()
end

local chooser = {
  type = "levelChooserMenu", name = "levelChooserMenu", x = 0, y = 0, w = 700, h = 560,
  { type = "Text", name = "chooserTitle", x = 40, y = 20, w = 620, h = 50, text = GetString("levelChooser_title"),
    font = "fonts/title_font.mvec", align = "centre", valign = "centre", enabled = false },
  { type = "Text", name = "stationName", x = 40, y = 72, w = 620, h = 36, text = "", font = "fonts/main_font.mvec",
    align = "centre", valign = "centre", color = kText, enabled = false },
  { type = "Text", name = "bestTimeHeading", x = 300, y = kRowTop - 24, w = 140, h = 22,
    text = GetString("levelChooser_bestTime"), font = "fonts/small_font.mvec", align = "centre", color = kText,
    enabled = false },
  { type = "Button", name = "chooserClose", x = -76, y = 18, w = 56, h = 56, up = "ui/buttons/close_normal",
    down = "ui/buttons/close_pressed", hover = "ui/buttons/close_hover", disabled = "ui/buttons/close_disabled",
    command = "CloseWindow()" },
}
for k = 1, 6 do
  local y = kRowTop + (k - 1) * kRowH
  chooser[#chooser + 1] = { type = "Text", name = "levelName" .. k, x = 80, y = y, w = 200, h = 46,
    text = GetString("levelChooser_level", tostring(k)), font = "fonts/main_font.mvec", valign = "centre",
    color = kText, enabled = false }
  chooser[#chooser + 1] = { type = "Text", name = "bestTimeValue" .. k, x = 300, y = y, w = 140, h = 46, text = "",
    font = "fonts/clock_font.mvec", align = "centre", valign = "centre", color = kText, enabled = false }
  chooser[#chooser + 1] = { type = "Button", name = "playLevel" .. k, x = 470, y = y, w = 150, h = 46,
    label = GetString("levelChooser_play"), font = "fonts/small_font.mvec", up = "ui/buttons/small_normal",
    down = "ui/buttons/small_pressed", hover = "ui/buttons/small_hover", disabled = "ui/buttons/small_disabled",
    command = "playChosenLevel(" .. (k - 1) .. ")", focus = k == 1 }
end

return {
  type = "ModalWindow", name = "levelChooser",
  x = "centre", y = "centre", w = 700, h = 560, background = "ui/dialogs/dialog_large",
  escape = "CloseWindow()",
  chooser,
}
