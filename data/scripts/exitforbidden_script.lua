-- scripts/exitforbidden_script.lua: the close button while a power-up or a reshuffle is at work
tellExitForbidden()
