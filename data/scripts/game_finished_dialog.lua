-- scripts/game_finished_dialog.lua: the player's all-time statistics after the outro. The outro fills the
-- value texts; the button leads back to the main menu.
local function row(name, label, y)
  return
    { type = "Text", name = name .. "Label", x = 70, y = y, w = 360, h = 34, text = GetString(label),
      font = "fonts/text_font.mvec", color = "4a3218ff", valign = "centre" },
    { type = "Text", name = name .. "Value", x = 440, y = y, w = 190, h = 34, text = "0",
      font = "fonts/clock_font.mvec", color = "4a3218ff", align = "right", valign = "centre" }
end

local dialog = {
  type = "ModalWindow", name = "gameFinished", x = "centre", y = "centre", w = 700, h = 560,
  background = "ui/dialogs/dialog_large", enter = "showMainMenu()", escape = "showMainMenu()",
  { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
  { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56,
    text = GetString("gameFinished_title"), font = "fonts/title_font.mvec", fontsize = 28, align = "centre",
    valign = "centre" },
  { type = "Text", name = "text", x = 60, y = 92, w = 580, h = 60, text = GetString("gameFinished_text"),
    font = "fonts/text_font.mvec", color = "4a3218ff", align = "centre" },
  { type = "Button", name = "back", x = "centre", y = 474, w = 260, h = 60, label = GetString("gameFinished_button"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "showMainMenu()", focus = true },
}
local rows = {
  { "TimePassed", "gameFinished_totalTime" }, { "AllItems", "gameFinished_allItems" },
  { "ItemsMatch3", "gameFinished_match3" }, { "ItemsMatch4", "gameFinished_match4" },
  { "ItemsMatch5p", "gameFinished_match5p" }, { "LevelTries", "gameFinished_levelTries" },
}
for i, r in ipairs(rows) do
  local label, value = row(r[1], r[2], 160 + (i - 1) * 48)
  table.insert(dialog, label)
  table.insert(dialog, value)
end
return dialog
