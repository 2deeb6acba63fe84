-- scripts/info_page.lua: the landmark pages over the world map: a station's picture, its story (or what its
-- landmark still needs) and the statistics of its six levels; the arrows page through the open stations
local kText = "4a3218ff"
local kTableLeft, kTableTop, kRowH = 92, 470, 30
-- The columns of the statistics table: heading key, widget name (with the level's number 0..5), width.
local kColumns = {
  { "infoPage_level", nil, 110 },
  { "infoPage_time", "infoPage_TimePassedValue", 130 },
  { "infoPage_allItems", "infoPage_AllItemsValue", 130 },
  { "infoPage_match3", "infoPage_ItemsMatch3Value", 120 },
  { "infoPage_match4", "infoPage_ItemsMatch4Value", 120 },
  { "infoPage_match5p", "infoPage_ItemsMatch5pValue", 120 },
  { "infoPage_tries", "infoPage_LevelTriesValue", 110 },
}

-- The page shows the cost of a landmark that is still to be bought, and says "rebuilt" of one that stands.
function showStationCostRelatedStuff(notBought)
  SetWindowVisible("infoPage_costGroup", notBought)
  SetWindowVisible("infoPage_rebuilt", not notBought)
end

local function costPlaque(name, picture, x)
  return
    { type = "Image", name = name .. "Icon", x = x, y = 40, w = 32, h = 32, stretch = true, texture = picture,
      enabled = false },
    { type = "Text", name = name, x = x + 38, y = 40, w = 90, h = 32, text = "0", font = "fonts/main_font.mvec",
      valign = "centre", color = kText, enabled = false }
end

local costGroup = {
  type = "Window", name = "infoPage_costGroup", x = 360, y = 352, w = 560, h = 80, enabled = false,
  { type = "Text", name = "infoPage_costTitle", x = 0, y = 0, w = 560, h = 30, text = GetString("infoPage_cost"),
    font = "fonts/main_font.mvec", color = kText, enabled = false },
}
for i, p in ipairs({ { "FoodCostNumber", "pics/items/food_l1" }, { "MoneyCostNumber", "pics/items/money_l1" },
                     { "StoneCostNumber", "pics/items/stone_l1" }, { "WoodCostNumber", "pics/items/wood_l1" } }) do
  local icon, number = costPlaque(p[1], p[2], (i - 1) * 140)
  costGroup[#costGroup + 1] = icon
  costGroup[#costGroup + 1] = number
end

local function pageButton(name, label, x, command)
  return { type = "Button", name = name, x = x, y = 676, w = 150, h = 46, label = GetString(label),
    font = "fonts/small_font.mvec", up = "ui/buttons/small_normal", down = "ui/buttons/small_pressed",
    hover = "ui/buttons/small_hover", disabled = "ui/buttons/small_disabled", command = command }
end

local page = {
  type = "infoPageWindow", name = "infoPage", x = 0, y = 0, w = 1024, h = 768,
  { type = "Image", name = "infoPage_stationTextBackground", x = 0, y = 0, w = 1024, h = 768, stretch = true,
    enabled = false },
  { type = "Image", name = "infoPage_frame", x = 40, y = 24, w = 944, h = 720, stretch = true,
    texture = "ui/dialogs/dialog_large", enabled = false },
  { type = "Text", name = "infoPage_stationName", x = 80, y = 54, w = 864, h = 56, text = "",
    font = "fonts/title_font.mvec", align = "centre", wrap = false, shrink = true, enabled = false },
  { type = "Image", name = "infoPage_stationPic", x = 92, y = 124, w = 240, h = 240, stretch = true, enabled = false },
  { type = "Text", name = "stationlongtext", x = 360, y = 124, w = 560, h = 220, text = "",
    font = "fonts/text_font.mvec", wrap = true, color = kText, enabled = false },
  costGroup,
  { type = "Text", name = "infoPage_rebuilt", x = 360, y = 360, w = 560, h = 40, text = GetString("infoPage_rebuilt"),
    font = "fonts/main_font.mvec", color = "2a7a20ff", visible = false, enabled = false },
  pageButton("PrevStationInfoButton", "infoPage_prev", 92, "prevStationInfo()"),
  pageButton("NextStationInfoButton", "infoPage_next", 256, "nextStationInfo()"),
  { type = "Button", name = "infoPage_close", x = 712, y = 668, w = 220, h = 60, label = GetString("common_close"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "CloseWindow()", focus = true },
}

-- The statistics table: a heading row, then one row per level.
local x = kTableLeft
for _, c in ipairs(kColumns) do
  page[#page + 1] = { type = "Text", name = c[1] .. "Heading", x = x, y = kTableTop - kRowH, w = c[3], h = kRowH,
    text = GetString(c[1]), font = "fonts/main_font.mvec", align = "centre", valign = "centre", color = kText,
    enabled = false }
  for level = 0, 5 do
    page[#page + 1] = { type = "Text", name = c[2] and (c[2] .. level) or ("infoPage_levelName" .. level),
      x = x, y = kTableTop + level * kRowH, w = c[3], h = kRowH,
      text = c[2] and "" or GetString("levelChooser_level", tostring(level + 1)),
      font = "fonts/small_font.mvec", align = "centre", valign = "centre", color = kText, enabled = false }
  end
  x = x + c[3]
end

return {
  type = "ModalWindow", name = "infoPageDialog", x = 0, y = 0, w = 1024, h = 768,
  escape = "CloseWindow()",
  page,
}
