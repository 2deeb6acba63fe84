-- scripts/items_in_style_02.lua: one kind of item has reached its next look (gLevel 2 or 3, gItemType 1..4)
local kItemPictures = { "food", "money", "stone", "wood" }
local level = tonumber(gLevel) or 2
local itemType = tonumber(gItemType) or 1
local picture = "pics/items/" .. (kItemPictures[itemType] or "food") .. "_l" .. level

return {
  type = "ModalWindow", name = "items_in_style_02",
  x = "centre", y = "centre", w = 700, h = 520, background = "ui/dialogs/dialog_large",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
  { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56,
    text = GetString("itemsInStyle02_title"), font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Window", name = "pictureSlot", x = 36, y = 116, w = 160, h = 160,
    { type = "Image", name = "oldLook", x = 20, y = 20, texture = "pics/items/" .. (kItemPictures[itemType] or "food")
      .. "_l" .. (level - 1), scale = 1.5 },
    { type = "Image", name = "newLook", x = 90, y = 90, texture = picture, scale = 1.5 },
  },
  { type = "Text", name = "body", x = 220, y = 110, w = 444, h = 300,
    text = GetString("itemsInStyle02_text_" .. level .. "_" .. itemType), font = "fonts/text_font.mvec", color = "5a3a1aff", wrap = true },
  { type = "Button", name = "ok", x = "centre", y = 432, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "CloseWindow()", focus = true },
}
