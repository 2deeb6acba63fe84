-- scripts/loading.lua: the loading screen; its bar follows the interface pictures as they load
return {
  type = "ModalWindow", name = "loadingScreen", x = 0, y = 0, w = 1024, h = 768, fill = "000000ff",
  { type = "Image", name = "background", x = 0, y = 0, texture = "backgrounds/intro/i_00_mainmenu" },
  { type = "Image", name = "logo", x = "centre", y = 120, texture = "ui/logo" },
  -- A light plate carries the text and the bar, so both read over the picture.
  { type = "Image", name = "plate", x = 262, y = 540, texture = "ui/loading_plate" },
  { type = "Text", name = "loadingText", x = 262, y = 556, w = 500, h = 36, text = GetString("loading_text"),
    font = "fonts/main_font.mvec", align = "centre", valign = "centre", color = "3a2410ff" },
  -- The bar fills the groove (420 x 22 at 302, 607); the frame picture over it leaves the groove open.
  { type = "Image", name = "barGroove", x = 292, y = 598, texture = "ui/loading_groove" },
  { type = "Loading", name = "loadingBar", x = 0, y = 0, w = 1024, h = 768,
    loadingbar = { x = 302, y = 607, w = 420, h = 22 } },
  { type = "Image", name = "barFrame", x = 292, y = 598, texture = "ui/loading_bar" },
}
