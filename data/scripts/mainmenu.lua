-- scripts/mainmenu.lua: the title screen with the welcome line and the menu buttons
local function menuButton(name, y, label, command, focus)
  return { type = "Button", name = name, x = "centre", y = y, w = 260, h = 60, label = GetString(label),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", disabled = "ui/buttons/button_disabled", command = command, focus = focus }
end

return {
  type = "MainMenu", name = "mainMenu", x = 0, y = 0, w = 1024, h = 768, escape = "askToQuit()",
  { type = "Image", name = "background", x = 0, y = 0, texture = "backgrounds/intro/i_00_mainmenu" },
  { type = "Image", name = "logo", x = "centre", y = 36, texture = "ui/logo" },
  { type = "Text", name = "welcome", x = 0, y = 276, w = 1024, h = 44, text = "",
    font = "fonts/name_font.mvec", align = "centre", valign = "centre", visible = false },
  menuButton("play", 336, "menu_play", "startPlaying()", true),
  menuButton("options", 406, "menu_options", "showOptions()"),
  menuButton("changePlayer", 476, "menu_changePlayer", "showChoosePlayer()"),
  menuButton("credits", 546, "menu_credits", "showCredits()"),
  menuButton("quit", 616, "menu_quit", "askToQuit()"),
}
