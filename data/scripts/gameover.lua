-- scripts/gameover.lua: the level's result over the play screen. The screen's pause and reshuffle buttons are
-- shown here too, switched off by the game, so nothing of the finished level can be pressed any more.

local function row(name, label, y)
  return
    { type = "Text", name = name .. "Label", x = 70, y = y, w = 360, h = 34, text = GetString(label),
      font = "fonts/text_font.mvec", color = "4a3218ff", valign = "centre" },
    { type = "Text", name = name .. "Value", x = 440, y = y, w = 190, h = 34, text = "0",
      font = "fonts/clock_font.mvec", color = "4a3218ff", align = "right", valign = "centre" }
end

local panel = {
  type = "Window", name = "resultPanel", x = 162, y = 124, w = 700, h = 520, background = "ui/dialogs/dialog_large",
  { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
  { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56,
    text = GetString("result_title"), font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Text", name = "bestTimeBitmap", x = 40, y = 96, w = 620, h = 32, text = GetString("result_bestTime"),
    font = "fonts/button_font.mvec", color = "c8901cff", align = "centre", valign = "centre", visible = false },
  { type = "Button", name = "continue", x = "centre", y = 432, w = 220, h = 60, label = GetString("result_continue"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "swapToWorldMap()", focus = true },
}
local rows = {
  { "TimePassed", "result_timePassed" }, { "AllItems", "result_allItems" }, { "ItemsMatch3", "result_match3" },
  { "ItemsMatch4", "result_match4" }, { "ItemsMatch5p", "result_match5p" }, { "LevelTries", "result_levelTries" },
}
for i, r in ipairs(rows) do
  local label, value = row(r[1], r[2], 136 + (i - 1) * 46)
  table.insert(panel, label)
  table.insert(panel, value)
end

return {
  type = "ModalWindow", name = "GameOverDialog", x = 0, y = 0, w = 1024, h = 768,
  enter = "swapToWorldMap()",
  { type = "Button", name = "pause", x = 952, y = 656, w = 56, h = 56,
    up = "ui/buttons/pause_normal", down = "ui/buttons/pause_pressed", hover = "ui/buttons/pause_hover",
    disabled = "ui/buttons/pause_disabled" },
  { type = "Button", name = "reShuffle", x = 854, y = 644, w = 80, h = 80,
    up = "ui/buttons/weapon_slot_normal", down = "ui/buttons/weapon_slot_pressed",
    hover = "ui/buttons/weapon_slot_hover", disabled = "ui/buttons/weapon_slot_disabled" },
  panel,
}
