-- scripts/options.lua: the options dialog; "Done" (or Escape) stores the three volume levels; the arrows
-- beside the language's name choose the language of the game's texts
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

-- The languages that ship, each named in itself, in the order the arrows step through them.
local kLanguages = { { "en", "English" }, { "de", "Deutsch" }, { "fr", "Français" }, { "es", "Español" } }

local function languageIndex()
  local current = GetLanguage and GetLanguage() or "en"
  for i, language in ipairs(kLanguages) do
    if language[1] == current then return i end
  end
  return 1
end

-- The texts change at once: the dialog opens again in the new language, and so does the main menu once
-- the dialog is done (a level behind the pause menu shows it when it is next opened).
function stepLanguage(step)
  -- A language whose table is not in the data tree is refused: the arrows step over it.
  local start = languageIndex()
  local index = start
  repeat
    index = (index - 1 + step) % #kLanguages + 1
    if index == start then return end   -- no other language ships
  until SetLanguage(kLanguages[index][1])
  gLanguageChanged = true
  SaveVolumes()
  CloseWindow()
  gCommandQueue[#gCommandQueue + 1] = function() DoModal("scripts/options.lua") end
end

function optionsDone()
  SaveVolumes()
  CloseWindow()
  if gLanguageChanged then
    gLanguageChanged = nil
    -- Only the main menu registers SetWelcomeName: it is the screen behind the dialog.
    if SetWelcomeName then gCommandQueue[#gCommandQueue + 1] = showMainMenu end
  end
end

local function arrow(name, kind, x, y, command)
  return { type = "Button", name = name, x = x, y = y, w = 36, h = 36,
    up = "ui/buttons/" .. kind .. "_normal", down = "ui/buttons/" .. kind .. "_pressed",
    hover = "ui/buttons/" .. kind .. "_hover", command = command }
end

local done = "optionsDone()"

local fullscreen, fullscreenLabel = toggle("fullscreen", 90, "options_fullscreen", "ToggleFullScreen()")
local letterbox, letterboxLabel = toggle("letterbox", 128, "options_letterbox", "ToggleLetterbox()")
local mute, muteLabel = toggle("mutebox", 166, "options_mute", "ToggleSoundMute()")
local cursor, cursorLabel = toggle("hwmousecursor", 204, "options_customCursor", "ToggleMouseCursor()")
local tutorials, tutorialsLabel = toggle("tutorialEnable", 242, "options_tutorials", "ToggleTutorials()")
local sfx, sfxSlider = slider("sfxlevelslider", 284, "options_sound")
local music, musicSlider = slider("musiclevelslider", 320, "options_music")
local voice, voiceSlider = slider("voiceoverlevelslider", 356, "options_voice")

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
    { type = "Text", name = "languageLabel", x = 56, y = 392, w = 200, h = 36, text = GetString("options_language"),
      font = "fonts/main_font.mvec", valign = "centre", color = "3a2410ff" },
    arrow("languagePrevious", "arrow_left", 260, 392, "stepLanguage(-1)"),
    { type = "Text", name = "languageName", x = 300, y = 392, w = 180, h = 36, text = kLanguages[languageIndex()][2],
      font = "fonts/main_font.mvec", align = "centre", valign = "centre", color = "3a2410ff", plain = true },
    arrow("languageNext", "arrow_right", 484, 392, "stepLanguage(1)"),
    { type = "Button", name = "done", x = "centre", y = 432, w = 190, h = 56, label = GetString("options_done"),
      font = "fonts/button_font.mvec", up = "ui/buttons/button_normal", down = "ui/buttons/button_pressed",
      hover = "ui/buttons/button_hover", command = done, focus = true },
  },
}
