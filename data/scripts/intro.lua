-- scripts/intro.lua: the story before the first world map. The window plays it step by step and hands
-- over to the map; "introEnd" lets the player skip to the map (the window hides it for the last fade).
return {
  type = "introWindow", name = "intro", x = 0, y = 0, w = 1024, h = 768,
  { type = "Text", name = "introText", x = 112, y = 84, w = 800, h = 150, text = GetString("introTextOpening"),
    font = "fonts/text_font.mvec", fontsize = 28, color = "fff8e8ff", align = "centre", valign = "centre" },
  { type = "Button", name = "introEnd", x = -196, y = -76, w = 180, h = 56, label = GetString("intro_skip"),
    font = "fonts/button_font.mvec", up = "ui/buttons/small_normal", down = "ui/buttons/small_pressed",
    hover = "ui/buttons/small_hover", disabled = "ui/buttons/small_disabled", command = "SendGameMessage('quit')" },
}
