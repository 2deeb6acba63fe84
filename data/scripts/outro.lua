-- scripts/outro.lua: the story's end. The panorama of the rebuilt world, the five landmarks the outro names
-- fading in one by one over the collapsed Pisa and Big Ben, the black cover on top; then the window opens
-- scripts/game_finished_dialog.lua.
local function layer(name, picture, alpha)
  return { type = "Image", name = name, x = 0, y = 0, w = 1024, h = 768, texture = "backgrounds/outro/" .. picture,
           alpha = alpha }
end

return {
  type = "outroWindow", name = "outro", x = 0, y = 0, w = 1024, h = 768,
  layer("panorama", "o_panorama", 1),
  layer("outroPisaCollapsed", "o_pisa_collapsed", 1),
  layer("outroBigBenCollapsed", "o_bigben_collapsed", 1),
  layer("outroEasterRebuilt", "o_easter_rebuilt", 0),
  layer("outroSelimiyeRebuilt", "o_selimiye_rebuilt", 0),
  layer("outroPisaRebuilt", "o_pisa_rebuilt", 0),
  layer("outroBigBenRebuilt", "o_bigben_rebuilt", 0),
  layer("outroSydneyRebuilt", "o_sydney_rebuilt", 0),
  { type = "Text", name = "outroText", x = 112, y = 70, w = 800, h = 150, text = GetString("outroTextOpening"),
    font = "fonts/text_font.mvec", fontsize = 30, color = "3a2410ff", align = "centre", valign = "centre" },
  layer("blackBck", "o_black", 1),
}
