-- scripts/mainloop.lua: the flow between the game's screens; the shell runs it once at start-up

gCommandQueue = gCommandQueue or {}

-- Dialogs that must not stack when their trigger repeats (the close button pressed twice).
function askToQuit()
  if not gQuitVerifyOpen then
    gQuitVerifyOpen = true
    DoModal("scripts/dialogs/quit_dialog.lua")
  end
end

function tellExitForbidden()
  if not gExitForbiddenOpen then
    gExitForbiddenOpen = true
    DoModal("scripts/dialogs/exitforbidden_dialog.lua")
  end
end

function showTitleScreen()
  ShowScreen("scripts/title_screen.lua")
end

showTitleScreen()
