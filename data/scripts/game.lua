-- scripts/game.lua: the play screen: the level's background, the top and bottom strips, and the play window
-- with its resource pictures, the lock of a time-out, the eight power-up buttons and the pause button

-- The power-up buttons sit in the bottom strip's eight places (centres 250 + 92 k, 684); the eighth is the
-- reshuffle card.
local kWeaponCount = 8
local kSlotSize = 80
local kIconSize = 64
local kBadgeSize = 26
local kArmedRim = 8   -- the ring of an armed power-up reaches this far round its slot

local function slotLeft(w) return 250 + 92 * (w - 1) - kSlotSize / 2 end
local kSlotTop = 684 - kSlotSize / 2

local function weaponCommand(w)
  if w == kWeaponCount then return "doReShuffle(true)" end
  return "weaponButtonPushed(" .. w .. ")"
end

-- A slot: the button, then the pictures over it; these take no input, so a click always reaches the button.
local function weaponSlot(w)
  local x = slotLeft(w)
  return {
    { type = "Button", name = "weapon" .. w, x = x, y = kSlotTop, w = kSlotSize, h = kSlotSize,
      up = "ui/buttons/weapon_slot_normal", down = "ui/buttons/weapon_slot_pressed",
      hover = "ui/buttons/weapon_slot_hover", disabled = "ui/buttons/weapon_slot_disabled",
      command = weaponCommand(w) },
    { type = "Image", name = "weaponIcon" .. w, x = x + (kSlotSize - kIconSize) / 2,
      y = kSlotTop + (kSlotSize - kIconSize) / 2, w = kIconSize, h = kIconSize, stretch = true,
      texture = string.format("pics/weapons/weapon_icons/w%d_icon", w), enabled = false },
    { type = "Image", name = "weaponLocked" .. w, x = x, y = kSlotTop, w = kSlotSize, h = kSlotSize,
      texture = "ui/hud/weapon_locked", enabled = false, visible = false },
    { type = "Image", name = "weaponCharge" .. w, x = x + kSlotSize - kBadgeSize, y = kSlotTop + kSlotSize - kBadgeSize,
      texture = "ui/hud/weapon_charge", enabled = false, visible = false },
    { type = "Image", name = "weaponArmed" .. w, x = x - kArmedRim, y = kSlotTop - kArmedRim,
      w = kSlotSize + 2 * kArmedRim, h = kSlotSize + 2 * kArmedRim, texture = "ui/hud/weapon_armed", enabled = false,
      visible = false },
  }
end

-- The ring round the button of a power-up that waits for its target (w), or round none (0).
function showWeaponArmed(w)
  for i = 1, kWeaponCount do SetWindowVisible("weaponArmed" .. i, i == w) end
end

-- The game shows a button's state: 0 locked, 1 usable without a charge, 2 one charge, 3 two reshuffle cards.
function enableWeapon(w, state)
  SetWindowEnabled("weapon" .. w, state ~= 0)
  SetWindowVisible("weaponLocked" .. w, state == 0)
  SetWindowVisible("weaponCharge" .. w, state >= 2)
  if w == kWeaponCount then
    SetWindowVisible("weaponCount" .. w, state == 3)
  end
end

-- After the time has run out the resources are locked and the lock is shown over the labels.
function setLockVisible(on)
  SetWindowVisible("timeLock", on)
end

local game = {
  type = "GameWindow", name = "game", x = 0, y = 0, w = 1024, h = 768,
  -- The points coin, then the four resource pictures beside their labels (the game puts the level's items in them).
  { type = "Image", name = "pointsPicPointsMenu", x = 9, y = 6, w = 40, h = 40, texture = "pics/items/points",
    enabled = false },
  { type = "Image", name = "foodPicPointsMenu", x = 219, y = 6, w = 40, h = 40, enabled = false },
  { type = "Image", name = "moneyPicPointsMenu", x = 430, y = 6, w = 40, h = 40, enabled = false },
  { type = "Image", name = "stonePicPointsMenu", x = 639, y = 6, w = 40, h = 40, enabled = false },
  { type = "Image", name = "woodPicPointsMenu", x = 842, y = 6, w = 40, h = 40, enabled = false },
  { type = "Image", name = "timeLock", x = 176, y = 11, texture = "ui/hud/lock", enabled = false, visible = false },
  { type = "Button", name = "pause", x = 952, y = 656, w = 56, h = 56,
    up = "ui/buttons/pause_normal", down = "ui/buttons/pause_pressed", hover = "ui/buttons/pause_hover",
    disabled = "ui/buttons/pause_disabled", command = "pauseButtonPressed()" },
}
for w = 1, kWeaponCount do
  for _, window in ipairs(weaponSlot(w)) do table.insert(game, window) end
end
-- The reshuffle card shows "2" on its badge while two cards are held.
table.insert(game, { type = "Text", name = "weaponCount" .. kWeaponCount,
  x = slotLeft(kWeaponCount) + kSlotSize - kBadgeSize, y = kSlotTop + kSlotSize - kBadgeSize,
  w = kBadgeSize, h = kBadgeSize, text = "2", font = "fonts/small_font.mvec", align = "centre", valign = "centre",
  color = "ffffffff", enabled = false, visible = false })

return {
  type = "Window", name = "gameScreen", x = 0, y = 0, w = 1024, h = 768,
  -- The buttons show the player's charges as soon as the screen stands.
  onopen = "setWeaponButtonVisibility(0)",
  -- The game picks the picture ("backgrounds/bg_1" .. "backgrounds/bg_21") for the level.
  { type = "Image", name = "backgroundImage", x = 0, y = 0, w = 1024, h = 768, stretch = true, enabled = false },
  { type = "Image", name = "topBar", x = 0, y = 0, texture = "ui/hud/top_bar", enabled = false },
  { type = "Image", name = "bottomBar", x = 0, y = 592, texture = "ui/hud/bottom_bar", enabled = false },
  game,
}
