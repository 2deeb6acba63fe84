-- scripts/mainloop.lua: the flow between the game's screens; the shell runs it once at start-up

gCommandQueue = gCommandQueue or {}

-- A player's name is at most this many letters (the name field stops there too).
kMaxNameLength = 20

-- The pictures of the menus and the map, loaded behind the loading screen a few per frame.
local kInterfaceAssets = {
  "backgrounds/intro/i_00_mainmenu", "ui/logo", "ui/loading_bar", "ui/loading_groove", "ui/loading_plate",
  "ui/buttons/button_normal", "ui/buttons/button_pressed", "ui/buttons/button_hover", "ui/buttons/button_disabled",
  "ui/buttons/small_normal", "ui/buttons/small_pressed", "ui/buttons/small_hover", "ui/buttons/small_disabled",
  "ui/buttons/menu_normal", "ui/buttons/menu_pressed", "ui/buttons/menu_hover",
  "ui/buttons/arrow_left_normal", "ui/buttons/arrow_left_pressed", "ui/buttons/arrow_left_hover",
  "ui/buttons/arrow_right_normal", "ui/buttons/arrow_right_pressed", "ui/buttons/arrow_right_hover",
  "ui/dialogs/dialog_large", "ui/dialogs/dialog_medium", "ui/dialogs/dialog_small", "ui/dialogs/title_ribbon",
  "ui/checkbox/off", "ui/checkbox/on", "ui/checkbox/off_hover", "ui/checkbox/on_hover",
  "ui/slider/track", "ui/slider/knob", "ui/textfield",
  "ui/worldmap/info_bar", "pics/worldmap/world_map",
  "pics/worldmap/dot_default", "pics/worldmap/dot_locked", "pics/worldmap/dot_selected",
  "pics/items/points", "pics/items/food_l1", "pics/items/money_l1", "pics/items/stone_l1", "pics/items/wood_l1",
}

local function queue(command)
  gCommandQueue[#gCommandQueue + 1] = command
end

-- The loading screen closes itself with a command that closes the top dialog, so nothing may open above
-- it: what comes up meanwhile waits until it is gone.
function whenLoaded(command)
  if gLoadingOpen then
    queue(function() whenLoaded(command) end)
  else
    command()
  end
end

-- Dialogs that must not stack when their trigger repeats (the close button pressed twice).
function askToQuit()
  whenLoaded(function()
    if not gQuitVerifyOpen then
      -- A question that could not be shown is not open: the next close asks again.
      gQuitVerifyOpen = DoModal("scripts/dialogs/quit_dialog.lua") or nil
    end
  end)
end

function tellExitForbidden()
  whenLoaded(function()
    if not gExitForbiddenOpen then
      gExitForbiddenOpen = DoModal("scripts/dialogs/exitforbidden_dialog.lua") or nil
    end
  end)
end

-- Every dialog above the screen goes (the result dialog, the pause menu, ...), the two questions of the
-- close button too, so they can be asked again.
local function closeDialogs()
  if QuitToMainMenu then QuitToMainMenu() end
  gQuitVerifyOpen, gExitForbiddenOpen = nil, nil
end

-- The screens ------------------------------------------------------------------------------------------------

function showMainMenu()
  closeDialogs()
  ShowScreen("scripts/mainmenu.lua")
end

function swapToWorldMap()
  closeDialogs()
  ShowScreen("scripts/worldmap.lua")
end

-- The level the map has chosen; its play window reads the station and level from the player's progress.
function swapToGame()
  -- A level whose file cannot be read is never opened (an empty board would count as cleared): the player
  -- stays where they are and is told.
  if CanStartLevel and not CanStartLevel() then
    DisplayDialog{ title = "map_levelMissingTitle", body = "map_levelMissingText" }
    return
  end
  closeDialogs()
  if not ShowScreen("scripts/game.lua") then
    -- Without a play window the player stays on the map and is told why.
    DisplayDialog{ title = "map_levelMissingTitle", body = "map_levelMissingText" }
  end
end

-- The story before the first map; a player who has seen it goes straight to the map.
function swapToIntro()
  closeDialogs()
  if not ShowScreen("scripts/intro.lua") then swapToWorldMap() end
end

-- After the last landmark: the outro, or the plain "world rebuilt" screen where there is none.
function swapToOutro()
  closeDialogs()
  if not ShowScreen("scripts/outro.lua") then ShowScreen("scripts/rebuilt_world.lua") end
end

function showCredits()
  ShowScreen("scripts/credits.lua")
end

-- The main menu's Play.
function startPlaying()
  if gIntroPlayed then swapToWorldMap() else swapToIntro() end
end

function showOptions()
  DoModal("scripts/options.lua")
end

function showChoosePlayer()
  DoModal("scripts/choose_player.lua")
end

-- Players ----------------------------------------------------------------------------------------------------

-- The main menu asks for a name when there is no player yet.
function CheckUsers()
  if GetNumUsers() == 0 then askForName() end
end

-- The name dialog; without any player the name must be given, so its Cancel is hidden. The main menu asks
-- while it is still under the loading screen: the dialog waits until that is gone.
function askForName()
  whenLoaded(function()
    DoModal("scripts/enter_name.lua")
    if GetNumUsers() == 0 then SetWindowVisible("entercancel", false) end
  end)
end

-- Markup in a name is shown as typed.
function escapeMarkup(text)
  return (text:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;"))
end

local function trim(text)
  return (text:gsub("^%s+", ""):gsub("%s+$", ""))
end

-- Letters of a UTF-8 text: every byte that does not continue a character starts one.
local function letterCount(text)
  local _, count = text:gsub("[^\128-\191]", "")
  return count
end

-- Why a name cannot be taken (a string-table key and its parameter), or nil when it can.
function nameProblem(name)
  if name == "" then return "player_nameEmpty" end
  if letterCount(name) > kMaxNameLength then return "player_nameTooLong", tostring(kMaxNameLength) end
  if IsNameInUse(name) then return "player_nameInUse" end
  return nil
end

-- The menus show the player that is current now.
function refreshPlayer()
  if SetWelcomeName then SetWelcomeName() end
end

-- The name dialog's OK.
function submitPlayerName()
  local name = trim(GetTextEditText and GetTextEditText() or "")
  local problem, parameter = nameProblem(name)
  if problem then
    SetText("entererror", GetString(problem, parameter))
    SetWindowVisible("entererror", true)
    return
  end
  CreateNewUser(name)
  closeDialogs()
  refreshPlayer()
end

-- The name dialog's Cancel: a first-time player has to give a name.
function cancelPlayerName()
  if GetNumUsers() == 0 then return end
  CloseWindow("enterName")
end

-- The chooser's "play as this player".
function selectChosenPlayer()
  SetCurrentUser(GetCurrentSelectedUser())
  closeDialogs()
  refreshPlayer()
end

-- The chooser's delete button asks first.
function askToDeletePlayer()
  gPlayerToDelete = GetCurrentSelectedUser()
  gConfirm = { title = "player_deleteTitle", yes = "deleteChosenPlayer()",
               text = GetString("player_deleteText", escapeMarkup(GetSelectedPlayerName())) }
  DoModal("scripts/confirm_dialog.lua")
end

function deleteChosenPlayer()
  DeleteUser(gPlayerToDelete)
  gPlayerToDelete = nil
  closeDialogs()
  refreshPlayer()
  if GetNumUsers() == 0 then
    askForName()
  else
    showChoosePlayer()
  end
end

-- Start-up: the loading screen, with the main menu built under it at once, so that the screen is never
-- empty (a black frame) when the loading screen goes.
function startGame()
  PreloadAssets(kInterfaceAssets)
  DoModal("scripts/loading.lua")
  ShowScreen("scripts/mainmenu.lua")
end

startGame()
