-- scripts/title_screen.lua: the first screen, with the logo
return {
  type = "Window", name = "titleScreen", x = 0, y = 0, w = 1024, h = 768,
  { type = "Image", name = "background", x = 0, y = 0, texture = "backgrounds/intro/i_00_mainmenu" },
  { type = "Image", name = "logo", x = "centre", y = 90, texture = "ui/logo" },
  { type = "Button", name = "quit", x = "centre", y = 560, w = 220, h = 60, label = GetString("menu_quit"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "askToQuit()" },
}
