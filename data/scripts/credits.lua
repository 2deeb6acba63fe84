-- scripts/credits.lua: the scrolling credits, with a way back to the main menu
return {
  type = "Window", name = "creditsScreen", x = 0, y = 0, w = 1024, h = 768, escape = "showMainMenu()",
  { type = "Image", name = "background", x = 0, y = 0, texture = "backgrounds/intro/i_00_mainmenu" },
  { type = "Window", name = "shade", x = 0, y = 0, w = 1024, h = 768, fill = "141a28b0" },
  -- The scroll starts 600 pixels before the end of the text's first copy, which ends with a window's height of
  -- empty lines: with a window of 600 (27 whole lines of 22) the screen holds none of the closing lines, and
  -- the first line comes up from the bottom at once.
  { type = "CreditsWindow", name = "credits", x = 0, y = 84, w = 1024, h = 600,
    font = "fonts/credits_font.mvec", fontsize = 22, columngap = 40, columnwidth = 420,
    time = 60000, intropause = 0, fontcolor = "fff8e8ff", headercolor = "ffd24aff",
    file = GetString("credits_file") },
  { type = "Text", name = "title", x = 0, y = 24, w = 1024, h = 56, text = GetString("credits_title"),
    font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Button", name = "back", x = "centre", y = 694, w = 220, h = 60, label = GetString("common_back"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = "showMainMenu()", focus = true },
}
