// TGameState: a recorder of the game's state declarations, and the keeper of the mute switch.
#include "gamestate.h"

#include <string>

namespace PG50 {

TGameState* TGameState::GetInstance() {
    static TGameState instance;
    return &instance;
}

void TGameState::SetState(const str& name, int value) {
    calls_.push_back({name.std_str(), std::to_string(value), true});
    if (name == kMute) mute_ = value != 0;
    if (listener_) listener_(str::getFormatted("TGameState: %s = %d", name.c_str(), value));
}

void TGameState::SetState(const str& command, const str& value) {
    calls_.push_back({command.std_str(), value.std_str(), false});
    if (command == kMute) mute_ = value == "true" || value.to_int() != 0;
    if (listener_) listener_("TGameState: " + command + " " + value);
}

}  // namespace PG50
