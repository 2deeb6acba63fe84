// The game's own dialog for a file of its data that is missing or damaged: it says which file, and offers to go
// on or to leave, so the game can always be left even when its quit and pause layouts are what is missing.
#pragma once

#include "base/str.h"

namespace veltrana {

// Hands the dialog to the window manager, which shows it for every dialog layout that cannot be opened.
void installMissingFileDialog();

// The dialog for `file`, with `text` instead of the usual words when it is not empty (the data tree itself is
// missing, say). False when it could not be shown.
bool showMissingFile(const PG50::str& file, const PG50::str& text = PG50::str());

// The player asked to close while the dialog is up: the game ends at once (a level in progress is kept).
bool missingFileShown();

// The words for a start without the main loop script: where the data tree was looked for when it is not
// there, else which file is missing.
PG50::str startupFailureText();

}  // namespace veltrana
