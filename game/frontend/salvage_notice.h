// Telling the player, once, that their saved games were damaged: how many players came back and where
// the damaged file is kept.
#pragma once

namespace veltrana {

// Opens the salvage dialog over the current screen when the preferences store holds a salvage notice,
// writes the same in one level-2 log line, and removes the notice so it never comes again. False when
// there was nothing to tell.
bool showSalvageNotice();

}  // namespace veltrana
