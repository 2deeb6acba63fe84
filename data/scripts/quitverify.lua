-- scripts/quitverify.lua: the close button asks before the game ends
askToQuit()
