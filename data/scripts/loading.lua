-- scripts/loading.lua: the loading screen; its bar follows the interface pictures as they load
return {
  type = "ModalWindow", name = "loadingScreen", x = 0, y = 0, w = 1024, h = 768, fill = "000000ff",
  { type = "Image", name = "background", x = 0, y = 0, texture = "backgrounds/intro/i_00_mainmenu" },
  { type = "Image", name = "logo", x = "centre", y = 120, texture = "ui/logo" },
  -- The bar sits inside the frame picture (440 x 40 at 292, 560), which is drawn over it.
  { type = "Loading", name = "loadingBar", x = 0, y = 0, w = 1024, h = 768,
    loadingbar = { x = 296, y = 564, w = 432, h = 32 } },
  { type = "Image", name = "barFrame", x = 292, y = 560, texture = "ui/loading_bar" },
  { type = "Text", name = "loadingText", x = 0, y = 610, w = 1024, h = 40, text = GetString("loading_text"),
    font = "fonts/main_font.mvec", align = "centre" },
}
