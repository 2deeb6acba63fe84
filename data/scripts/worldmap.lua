-- scripts/worldmap.lua: the world map with its info bar, the station arrows, the Play button and the final fade
local kBarTop = 618   -- the info bar picture covers the display from here down
-- Play, Start over and the station arrows sit in the bar: the map centres the selected station and lets the
-- others fall where they will, so only the bar is a place where no station dot can be hidden by a button.

-- One resource plaque of the info bar: the resource's picture in its round place, the total beside it.
local function plaque(name, picture, x, y)
  return
    { type = "Image", name = name .. "Icon", x = x + 4, y = kBarTop + y + 4, texture = picture, scale = 0.6 },
    { type = "Text", name = name, x = x + 34, y = kBarTop + y, w = 108, h = 32, text = "0",
      font = "fonts/main_font.mvec", align = "right", valign = "centre", color = "3a2410ff" }
end

-- One level slot: the level's name above its best time.
local function levelSlot(k)
  local x = 342 + (k - 1) * 73
  return
    { type = "Text", name = "infoBar_Level" .. k .. "Text", x = x, y = kBarTop + 68, w = 68, h = 24, text = "",
      font = "fonts/small_font.mvec", align = "centre", valign = "centre", color = "3a2410ff" },
    { type = "Text", name = "infoBar_Level" .. k .. "Time", x = x, y = kBarTop + 94, w = 68, h = 30, text = "",
      font = "fonts/clock_font.mvec", align = "centre", valign = "centre", color = "3a2410ff" }
end

local function iconButton(name, kind, x, y, command, visible, size)
  return { type = "Button", name = name, x = x, y = y, w = size or 56, h = size or 56, visible = visible,
    up = "ui/buttons/" .. kind .. "_normal", down = "ui/buttons/" .. kind .. "_pressed",
    hover = "ui/buttons/" .. kind .. "_hover", disabled = "ui/buttons/" .. kind .. "_disabled", command = command }
end

-- The map tells these two what to show ------------------------------------------------------------------------

-- A level left in the middle is continued, or started over after a question.
function setPlayButton(levelInProgress)
  SetText("play", GetString(levelInProgress and "map_continue" or "map_play"))
  SetWindowVisible("startOver", levelInProgress)
end

-- Once the whole world is rebuilt the player may visit every station again.
function enablePrevNextStationButtons(on)
  SetWindowVisible("prevStation", on)
  SetWindowVisible("nextStation", on)
end

-- Leaving the level in progress asks first.
function askToStartOver()
  gConfirm = { title = "map_startOverTitle", text = GetString("map_startOverText"),
               yes = "resetLevelInProgress(); setPlayButton(false); gLevelInProgress = false; CloseWindow()" }
  DoModal("scripts/confirm_dialog.lua")
end

-- The shop and the landmark pages wait, as Play does, until the map has dealt with the last level's result.
function openShop()
  if not gWorldMapInitDone then return end
  DoModal("scripts/weapon_shop.lua")
end

function openInfoPage()
  if not gWorldMapInitDone then return end
  DoModal("scripts/info_page.lua")
end

function playPressed()
  nextLevelButtonPressed()
  -- Until the map has dealt with the last level's result, Play waits.
  if not gWorldMapInitDone then return end
  if gGameFinished and DoModal("scripts/level_chooser.lua") then return end
  stopMusic()
  swapToGame()
end

local map = {
  type = "WorldMap", name = "worldMap", x = 0, y = 0, w = 1024, h = 768,
  { type = "Image", name = "infoBar", x = 0, y = kBarTop, texture = "ui/worldmap/info_bar" },
  { type = "Text", name = "infoBar_stationName", x = 384, y = kBarTop + 18, w = 348, h = 36, text = "",
    font = "fonts/main_font.mvec", align = "centre", valign = "centre" },
  iconButton("menu", "menu", 16, 16, "showMainMenu()"),
  iconButton("info", "info", 80, 16, "openInfoPage()"),
  iconButton("shop", "shop", 144, 16, "openShop()"),
  iconButton("prevStation", "arrow_left", 344, kBarTop + 18, "prevStation()", false, 36),
  iconButton("nextStation", "arrow_right", 736, kBarTop + 18, "nextStation()", false, 36),
  { type = "Button", name = "startOver", x = 807, y = kBarTop + 86, w = 190, h = 46, label = GetString("map_startOver"),
    font = "fonts/small_font.mvec", up = "ui/buttons/small_normal", down = "ui/buttons/small_pressed",
    hover = "ui/buttons/small_hover", disabled = "ui/buttons/small_disabled", visible = false,
    command = "askToStartOver()" },
  { type = "Button", name = "play", x = 792, y = kBarTop + 16, w = 220, h = 60, label = GetString("map_play"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = "playPressed()" },
  -- The final fade to the outro: the map makes it visible and opaquer step by step.
  { type = "Image", name = "blackness", x = 0, y = 0, w = 1024, h = 768, texture = "backgrounds/outro/o_black",
    stretch = true, alpha = 0, visible = false },
}

local plaques = {
  { "PointsNumber", "pics/items/points", 14, 14 },
  { "FoodNumber", "pics/items/food_l1", 14, 52 },
  { "MoneyNumber", "pics/items/money_l1", 14, 90 },
  { "StoneNumber", "pics/items/stone_l1", 172, 14 },
  { "WoodNumber", "pics/items/wood_l1", 172, 52 },
}
-- The bar's widgets go right after its picture, under the buttons and the fade.
local at = 3
for _, p in ipairs(plaques) do
  local icon, number = plaque(p[1], p[2], p[3], p[4])
  table.insert(map, at, icon)
  table.insert(map, at + 1, number)
  at = at + 2
end
for k = 1, 6 do
  local text, time = levelSlot(k)
  table.insert(map, at, text)
  table.insert(map, at + 1, time)
  at = at + 2
end

return map
