-- scripts/restart_to_map_script.lua: the level was given up from its restart question; back to the world map
swapToWorldMap()
