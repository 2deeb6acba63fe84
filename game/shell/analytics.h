// Session analytics: the states the game declares to the engine's game-state service.
#pragma once

namespace veltrana {

// Declares the play session and the four progress records, once at start-up.
void initSessionAnalytics();
// A level starts (the play window) or the world map is set up.
void analyticsLevelPlayed();
// The play window goes away: the completion status record.
void analyticsLevelClosed();

}  // namespace veltrana
