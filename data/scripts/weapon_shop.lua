-- scripts/weapon_shop.lua: the power-up shop over the world map; points buy one charge of an unlocked power-up
-- The map publishes what the shop shows: gWUnlockArray (per power-up 2 locked, 0 holds its charge, 1 can be
-- bought), gWCostArray (the prices) and gUserWeaponPoints.
local kWeapons = 7
local kCardW, kCardH, kGap = 180, 222, 12
local kLeft, kTop = 32, 126

local function cardPlace(w)
  local column, row = (w - 1) % 4, math.floor((w - 1) / 4)
  return kLeft + column * (kCardW + kGap), kTop + row * (kCardH + kGap)
end

-- What the shop shows, from the map's data: the points, and per power-up its lock, its charge and whether it
-- can be bought now.
function refreshShop()
  local points = gUserWeaponPoints or 0
  SetText("shopPoints", GetString("shop_points", FormatNumber(points)))
  for w = 1, kWeapons do
    local state = gWUnlockArray and gWUnlockArray[w] or 2
    local cost = gWCostArray and gWCostArray[w] or 0
    local affordable = points >= cost
    SetWindowEnabled("shopBuy" .. w, state == 1 and affordable)
    SetWindowVisible("shopLocked" .. w, state == 2)
    SetWindowVisible("shopCharge" .. w, state == 0)
    local status = ""
    if state == 2 then status = GetString("shop_locked")
    elseif state == 0 then status = GetString("shop_owned")
    elseif not affordable then status = GetString("shop_tooExpensive") end
    SetText("shopStatus" .. w, status)
  end
end

-- The game calls this after a purchase (gUserWeaponPoints is already the new total).
function weaponBought(w)
  if gWUnlockArray then gWUnlockArray[w] = 0 end
  refreshShop()
end

local function card(w)
  local x, y = cardPlace(w)
  local cost = gWCostArray and gWCostArray[w] or 0
  return { type = "Window", name = "shopCard" .. w, x = x, y = y, w = kCardW, h = kCardH,
    background = "ui/dialogs/panel",
    { type = "Image", name = "shopRing" .. w, x = (kCardW - 88) / 2, y = 6,
      texture = "pics/weapons/weapon_icons/golden_ring", enabled = false },
    { type = "Image", name = "shopIcon" .. w, x = (kCardW - 64) / 2, y = 18,
      texture = string.format("pics/weapons/weapon_icons/w%d_icon", w), enabled = false },
    { type = "Image", name = "shopLocked" .. w, x = (kCardW - 80) / 2, y = 10, w = 80, h = 80, stretch = true,
      texture = "ui/hud/weapon_locked", enabled = false, visible = false },
    { type = "Image", name = "shopCharge" .. w, x = (kCardW + 64) / 2 - 20, y = 70,
      texture = "ui/hud/weapon_charge", enabled = false, visible = false },
    { type = "Text", name = "shopName" .. w, x = 6, y = 95, w = kCardW - 12, h = 27,
      text = GetString("weaponName" .. w), font = "fonts/main_font.mvec", align = "centre", wrap = false,
      shrink = true, color = "ffffffff", enabled = false },
    { type = "Text", name = "shopPrice" .. w, x = 6, y = 122, w = kCardW - 12, h = 22,
      text = GetString("shop_price", FormatNumber(cost)), font = "fonts/small_font.mvec", align = "centre",
      valign = "centre", color = "ffe9a0ff", enabled = false },
    { type = "Text", name = "shopStatus" .. w, x = 6, y = 144, w = kCardW - 12, h = 22, text = "",
      font = "fonts/small_font.mvec", align = "centre", valign = "centre", wrap = false, shrink = true,
      color = "f0f0f0ff", enabled = false },
    { type = "Button", name = "shopBuy" .. w, x = (kCardW - 150) / 2, y = 170, w = 150, h = 46,
      label = GetString("shop_buy"), font = "fonts/small_font.mvec", up = "ui/buttons/small_normal",
      down = "ui/buttons/small_pressed", hover = "ui/buttons/small_hover", disabled = "ui/buttons/small_disabled",
      command = "buyWeaponPushed(" .. w .. ")" },
  }
end

local shop = {
  type = "weaponBuyMenuWindow", name = "weaponBuyMenu", x = 0, y = 0, w = 820, h = 610,
  { type = "Image", name = "shopTitleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon",
    enabled = false },
  { type = "Text", name = "shopTitle", x = 60, y = 24, w = 700, h = 56, text = GetString("shop_title"),
    font = "fonts/title_font.mvec", align = "centre", valign = "centre", enabled = false },
  { type = "Text", name = "shopPoints", x = 60, y = 86, w = 700, h = 30, text = "",
    font = "fonts/main_font.mvec", align = "centre", valign = "centre", color = "4a3218ff", enabled = false },
  { type = "Button", name = "shopClose", x = -76, y = 20, w = 56, h = 56, up = "ui/buttons/close_normal",
    down = "ui/buttons/close_pressed", hover = "ui/buttons/close_hover", disabled = "ui/buttons/close_disabled",
    command = "CloseWindow()" },
}
for w = 1, kWeapons do shop[#shop + 1] = card(w) end
-- The eighth place of the grid explains the one-charge rule.
local noteX, noteY = cardPlace(kWeapons + 1)
shop[#shop + 1] = { type = "Text", name = "shopNote", x = noteX + 6, y = noteY + 10, w = kCardW - 12,
  h = kCardH - 20, text = GetString("shop_note"), font = "fonts/small_font.mvec", wrap = true,
  color = "4a3218ff", enabled = false }

return {
  type = "ModalWindow", name = "weaponShop",
  x = "centre", y = "centre", w = 820, h = 610, background = "ui/dialogs/dialog_large",
  escape = "CloseWindow()", onopen = "refreshShop()",
  shop,
}
