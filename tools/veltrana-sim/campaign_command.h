// The "campaign" command: a new player plays the whole game (or its first stations) through the real main menu
// and world map, with the headless player of "play", and buys power-up charges in the shop between levels.
#pragma once

#include <string>
#include <vector>

namespace veltrana::sim {

int runCampaignCommand(const std::vector<std::string>& args);

}  // namespace veltrana::sim
