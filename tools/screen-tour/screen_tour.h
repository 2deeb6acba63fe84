// A tour of the game's screens on the running engine, as a player takes it: the main menu, the world map, a
// level left alone, a cascade of moves and every power-up. The caller runs the frames (real time on the SDL
// backend); the tour only opens, starts and waits.
#pragma once

#include <functional>

#include "play/game.h"

namespace veltrana::tour {

// One frame of the caller's loop.
using FrameFn = std::function<void()>;

// The screens, opened as the main loop script opens them (the main menu once the loading has finished, with
// a player made when there is none).
void openMainMenu();
void openWorldMap();
// The player's current level with its tutorials off (a dialog would hold the level still).
void openLevel();

// The play window on the screen, or null.
TGame* playWindow();

// Runs frames until the level stands still with nothing over it (start dialogs are closed); false when it
// did not within `maxFrames`.
bool settleLevel(const FrameFn& frame, int maxFrames = 2000);
// Starts one of the board's possible moves, as a swap; false when the board offers none.
bool startMove(TGame& game);
// Runs frames until the board is calm again, closing any dialog over the level; false when it was still busy
// after `maxFrames`.
bool waitUntilCalm(TGame& game, const FrameFn& frame, int maxFrames = 3000);

// The power-ups, each with a charge given for the tour, fired as a player fires them: the button, then for
// a targeted one the board cell nearest the middle it can hit. False when it did not start.
inline constexpr int kPowerups[] = {EARTHQUAKE, HURRICANE, LIGHTNING, TSUNAMI, LANDSLIDE, CHAINLIGHTNING, FREEZETIME};
bool firePowerup(TGame& game, int w);
const char* powerupName(int w);

}  // namespace veltrana::tour
