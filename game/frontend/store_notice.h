// Telling the player when their saved games cannot be used: at start (the store could not be opened, so this
// run saves nothing) and during play (a save failed), in plain words with the game's folder.
#pragma once

namespace veltrana {

// At start, over the main menu: when the store could not be opened, the store dialog says why, once a run
// (the store keeps what it has told). False when there was nothing to tell.
bool showStoreOpenNotice();

// Every frame: a save that failed since the last one that worked is told once, however many fail after it;
// once a save works again, the next failure is told again. False when nothing was shown.
bool showSaveFailureNotice();

}  // namespace veltrana
