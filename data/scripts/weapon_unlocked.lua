-- scripts/weapon_unlocked.lua: a power-up has just been unlocked (the map fills gWeaponUnlockedDescription
-- and gWeaponUnlockedIcon first)
return {
  type = "ModalWindow", name = "weaponUnlocked",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("weaponUnlocked_title"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Image", name = "ring", x = 40, y = 100, texture = "pics/weapons/weapon_icons/golden_ring" },
  { type = "Image", name = "weaponIcon", x = 52, y = 112, texture = gWeaponUnlockedIcon or "" },
  { type = "Text", name = "description", x = 150, y = 90, w = 370, h = 200,
    text = GetString(gWeaponUnlockedDescription or ""), font = "fonts/text_font.mvec", wrap = true,
    color = "4a3218ff" },
  { type = "Button", name = "ok", x = "centre", y = -84, w = 190, h = 56, label = GetString("weaponUnlocked_button"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "CloseWindow()", focus = true },
}
