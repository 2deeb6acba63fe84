-- scripts/tutor_test_tube.lua: the one-time dialog about the test tubes that win a free power-up charge;
-- under the tube it names the power-up these tubes hold (gTestTubeWeapon, 1..7), with its symbol.
local offered = tonumber(gTestTubeWeapon) or 0
local dialog = {
  type = "ModalWindow", name = "tutor_test_tube",
  x = "centre", y = "centre", w = 700, h = 520, background = "ui/dialogs/dialog_large",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
  { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56,
    text = GetString("tutor_test_tube_title"), font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Window", name = "pictureSlot", x = 36, y = 116, w = 160, h = 160,
    { type = "Image", x = "centre", y = "centre", texture = "anim/test_tube", scale = 3 },
  },
  { type = "Text", name = "body", x = 220, y = 110, w = 444, h = 300,
    text = GetString("tutor_test_tube_text"), font = "fonts/text_font.mvec", color = "5a3a1aff", wrap = true },
  { type = "Button", name = "ok", x = "centre", y = 432, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = "CloseWindow()",
    focus = true },
}
if offered >= 1 and offered <= 7 then
  table.insert(dialog, { type = "Image", name = "offerSymbol", x = 84, y = 286, w = 64, h = 64, stretch = true,
    texture = string.format("pics/weapons/weapon_icons/w%d_icon", offered), enabled = false })
  table.insert(dialog, { type = "Text", name = "offerName", x = 28, y = 356, w = 176, h = 56,
    text = GetString("weaponName" .. offered), font = "fonts/text_font.mvec", color = "5a3a1aff", align = "centre",
    valign = "centre", wrap = true })
end
return dialog
