-- scripts/tutor_worldmap_0.lua: the one-time dialog about the world map, its stations and the Play button
return {
  type = "ModalWindow", name = "tutor_worldmap_0",
  x = "centre", y = "centre", w = 700, h = 520, background = "ui/dialogs/dialog_large",
  escape = "CloseWindow()", enter = "CloseWindow()",
  { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
  { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56,
    text = GetString("tutor_worldmap_0_title"), font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Window", name = "pictureSlot", x = 36, y = 116, w = 160, h = 160,
    { type = "Image", x = "centre", y = "centre", texture = "pics/worldmap/dot_default", scale = 3 },
  },
  { type = "Text", name = "body", x = 220, y = 110, w = 444, h = 300,
    text = GetString("tutor_worldmap_0_text"), font = "fonts/text_font.mvec", color = "5a3a1aff", wrap = true },
  { type = "Button", name = "ok", x = "centre", y = 432, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = "CloseWindow()",
    focus = true },
}
