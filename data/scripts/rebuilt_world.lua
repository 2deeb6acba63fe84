-- scripts/rebuilt_world.lua: the plain screen after the last landmark, where the game has no outro
return {
  type = "Window", name = "rebuiltWorld", x = 0, y = 0, w = 1024, h = 768,
  { type = "Image", name = "background", x = 0, y = 0, texture = "backgrounds/intro/i_02_map" },
  { type = "Image", name = "panel", x = 112, y = 220, w = 800, h = 300, texture = "ui/dialogs/panel", stretch = true },
  { type = "Text", name = "title", x = 112, y = 240, w = 800, h = 60, text = GetString("gameFinished_title"),
    font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Text", name = "body", x = 152, y = 320, w = 720, h = 120, text = GetString("rebuilt_text"),
    font = "fonts/text_font.mvec", align = "centre" },
  { type = "Button", name = "back", x = "centre", y = 450, w = 220, h = 60, label = GetString("gameFinished_button"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "showMainMenu()", focus = true },
}
