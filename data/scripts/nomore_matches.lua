-- scripts/nomore_matches.lua: not a single move is left on the board; the items are shuffled for free
local shuffle = "CloseWindow(); doReShuffle(false)"
return {
  type = "ModalWindow", name = "noMoreMatches",
  x = "centre", y = "centre", w = 440, h = 280, background = "ui/dialogs/dialog_small",
  escape = shuffle, enter = shuffle,
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("noMoreMatches_title"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "body", x = 32, y = 76, w = -64, h = 110,
    text = GetString("noMoreMatches_text"), font = "fonts/text_font.mvec", align = "centre", color = "4a3218ff" },
  { type = "Button", name = "shuffle", x = "centre", y = -84, w = 190, h = 56, label = GetString("noMoreMatches_shuffle"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = shuffle, focus = true },
}
