-- scripts/dialogs/salvage_dialog.lua: the saved games were damaged (who came back, where the damaged file is),
-- cannot be opened, or a save failed; a problem report's folder is told in it too, under a title of its own. The
-- game fills in "salvagebody" (and "title" for a report). OK goes on to the name prompt when no player could be
-- restored.
local function ok()
  return "CloseWindow(); if CheckUsers then CheckUsers() end"
end
return {
  type = "ModalWindow", name = "salvageDialog",
  x = "centre", y = "centre", w = 560, h = 400, background = "ui/dialogs/dialog_medium",
  escape = ok(), enter = ok(),
  { type = "Text", name = "title", x = 24, y = 22, w = -48, h = 44,
    text = GetString("salvage_title"), font = "fonts/title_font.mvec", align = "centre" },
  { type = "Text", name = "salvagebody", x = 36, y = 84, w = -72, h = 200,
    text = "", font = "fonts/text_font.mvec", plain = true, align = "centre", color = "5a3a1aff" },
  { type = "Button", name = "ok", x = "centre", y = -84, w = 190, h = 56, label = GetString("common_ok"),
    font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
    hover = "ui/buttons/button_hover", command = ok(), focus = true },
}
