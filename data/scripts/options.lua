-- scripts/options.lua: the options dialog; "Done" (or Escape) stores the three volume levels
local function toggle(name, y, label, command)
  return
    { type = "Button", name = name, x = 56, y = y, w = 36, h = 36, toggle = true,
      off = "ui/checkbox/off", on = "ui/checkbox/on", offhover = "ui/checkbox/off_hover", onhover = "ui/checkbox/on_hover",
      command = command },
    { type = "Text", name = name .. "Label", x = 104, y = y, w = 540, h = 36, text = GetString(label),
      font = "fonts/main_font.mvec", valign = "centre", color = "3a2410ff" }
end

local function slider(name, y, label)
  return
    { type = "Text", name = name .. "Label", x = 56, y = y, w = 200, h = 32, text = GetString(label),
      font = "fonts/main_font.mvec", valign = "centre", color = "3a2410ff" },
    { type = "Slider", name = name, x = 260, y = y + 5, w = 260, h = 22,
      track = "ui/slider/track", knob = "ui/slider/knob" }
end

local done = "SaveVolumes(); CloseWindow()"

local fullscreen, fullscreenLabel = toggle("fullscreen", 96, "options_fullscreen", "ToggleFullScreen()")
local letterbox, letterboxLabel = toggle("letterbox", 138, "options_letterbox", "ToggleLetterbox()")
local mute, muteLabel = toggle("mutebox", 180, "options_mute", "ToggleSoundMute()")
local cursor, cursorLabel = toggle("hwmousecursor", 222, "options_customCursor", "ToggleMouseCursor()")
local tutorials, tutorialsLabel = toggle("tutorialEnable", 264, "options_tutorials", "ToggleTutorials()")
local sfx, sfxSlider = slider("sfxlevelslider", 310, "options_sound")
local music, musicSlider = slider("musiclevelslider", 352, "options_music")
local voice, voiceSlider = slider("voiceoverlevelslider", 394, "options_voice")

return {
  type = "ModalWindow", name = "optionsDialog", dim = "0a0f1c8c",
  x = "centre", y = "centre", w = 700, h = 520, background = "ui/dialogs/dialog_large",
  escape = done, enter = done,
  { type = "OptionsWindow", name = "options", x = 0, y = 0, w = 700, h = 520,
    { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
    { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56, text = GetString("options_title"),
      font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
    fullscreen, fullscreenLabel, letterbox, letterboxLabel, mute, muteLabel,
    cursor, cursorLabel, tutorials, tutorialsLabel,
    sfx, sfxSlider, music, musicSlider, voice, voiceSlider,
    { type = "Button", name = "done", x = "centre", y = 432, w = 190, h = 56, label = GetString("options_done"),
      font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
      hover = "ui/buttons/button_hover", command = done, focus = true },
  },
}
