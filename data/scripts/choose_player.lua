-- scripts/choose_player.lua: the player chooser, up to ten players, new player and delete player
local kShown = 10

-- The chooser hands over the current player's index, the number of players and the first ten names.
function UpdatePlayerChoices(current, count, names)
  for i = 0, kShown - 1 do
    local name = names[i + 1]
    local button = "button" .. i
    if name then
      SetText(button, escapeMarkup(name))
      SetWindowVisible(button, true)
    else
      SetWindowVisible(button, false)
    end
  end
  local currentName = names[current + 1]
  SetText("currentPlayer", currentName and GetString("player_current", currentName) or "")
  -- Ten players fill the chooser: another one could not be shown.
  SetWindowEnabled("newPlayer", count < kShown)
  -- Select and delete wait until a player is picked.
  SetWindowEnabled("selectPlayer", false)
  SetWindowEnabled("deletePlayer", false)
end

function playerPicked()
  SetWindowEnabled("selectPlayer", true)
  SetWindowEnabled("deletePlayer", true)
end

local function smallButton(name, x, label, command, focus)
  return { type = "Button", name = name, x = x, y = 432, w = 150, h = 46, label = GetString(label),
    font = "fonts/small_font.mvec", up = "ui/buttons/small_normal", down = "ui/buttons/small_pressed",
    hover = "ui/buttons/small_hover", disabled = "ui/buttons/small_disabled", command = command, focus = focus }
end

local chooser = {
  type = "ChoosePlayerWindow", name = "chooser", x = 0, y = 0, w = 700, h = 520,
  { type = "Image", name = "titleRibbon", x = "centre", y = 18, texture = "ui/dialogs/title_ribbon" },
  { type = "Text", name = "title", x = 40, y = 24, w = 620, h = 56, text = GetString("player_title"),
    font = "fonts/title_font.mvec", align = "centre", valign = "centre" },
  { type = "Text", name = "currentPlayer", x = 40, y = 86, w = 620, h = 28, text = "",
    font = "fonts/main_font.mvec", align = "centre", plain = true, color = "3a2410ff" },
  smallButton("newPlayer", 40, "player_new", "askForName()"),
  smallButton("deletePlayer", 200, "player_delete", "askToDeletePlayer()"),
  smallButton("selectPlayer", 360, "player_select", "selectChosenPlayer()", true),
  smallButton("back", 520, "common_back", "CloseWindow()"),
}
-- Two columns of five player buttons; one of them is picked at a time.
for i = 0, kShown - 1 do
  chooser[#chooser + 1] = { type = "Button", name = "button" .. i, toggle = true, group = "players",
    x = 60 + math.floor(i / 5) * 300, y = 124 + (i % 5) * 58, w = 280, h = 50, label = "",
    font = "fonts/name_font.mvec", up = "ui/buttons/small_normal", on = "ui/buttons/small_pressed",
    offhover = "ui/buttons/small_hover", onhover = "ui/buttons/small_pressed", visible = false,
    command = "playerPicked()" }
end

return {
  type = "ModalWindow", name = "choosePlayer", dim = "0a0f1c8c",
  x = "centre", y = "centre", w = 700, h = 520, background = "ui/dialogs/dialog_large",
  escape = "CloseWindow()",
  chooser,
}
