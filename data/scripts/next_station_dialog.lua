-- scripts/next_station_dialog.lua: after a station's sixth level, the landmark rebuilt or what is missing
-- The map fills gNextStationImage, gNextBuildingName, gNextStationDescription and, for each resource that is
-- short, gFoodNbr, gMoneyNbr, gStoneNbr or gWoodNbr before it opens this dialog.
gNextStationDialogClosed = 0
local built = gNextStationDescription == "nextStation_BuildingBuiltText"

local close = table.concat({
  "gNextStationDialogClosed = 1",
  "gFoodNbr, gMoneyNbr, gStoneNbr, gWoodNbr = nil, nil, nil, nil",
  "nextStationDialogClosed()",
  "CloseWindow()",
}, "; ")

local dialog = {
  type = "ModalWindow", name = "nextStationDialog",
  x = "centre", y = "centre", w = 700, h = 520, background = "ui/dialogs/dialog_large",
  escape = close, enter = close,
  { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
  { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56,
    text = GetString(built and "nextStation_builtTitle" or "nextStation_notYetTitle"),
    font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Image", name = "buildingIcon", x = 40, y = 110, w = 200, h = 200, stretch = true,
    texture = gNextStationImage or "" },
  { type = "Text", name = "buildingName", x = 40, y = 316, w = 200, h = 60, text = GetString(gNextBuildingName or ""),
    font = "fonts/main_font.mvec", align = "centre", color = "4a3218ff" },
  { type = "Text", name = "description", x = 264, y = 110, w = 400, h = 150,
    text = GetString(gNextStationDescription or ""), font = "fonts/text_font.mvec", wrap = true, color = "4a3218ff" },
  { type = "Button", name = "ok", x = "centre", y = 432, w = 190, h = 56, label = GetString("common_continue"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = close, focus = true },
}

-- What is still missing, one line per resource that is short.
local missing = {
  { "missingFood", "nextStation_missingFood", gFoodNbr },
  { "missingMoney", "nextStation_missingMoney", gMoneyNbr },
  { "missingStone", "nextStation_missingStone", gStoneNbr },
  { "missingWood", "nextStation_missingWood", gWoodNbr },
}
local y = 268
for _, m in ipairs(missing) do
  if not built and m[3] then
    dialog[#dialog + 1] = { type = "Text", name = m[1], x = 284, y = y, w = 380, h = 32,
      text = GetString(m[2], FormatNumber(m[3])), font = "fonts/main_font.mvec", color = "b00000ff" }
    y = y + 34
  end
end

return dialog
