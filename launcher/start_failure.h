// The dialog that says why the game could not be started, where a person sees it.
#pragma once

#include <string>

namespace curtain {

// A modal message titled "<title> could not start" with the reason; returns once it is closed. GTK must be
// initialised.
void showStartFailure(const std::string& title, const std::string& reason);

}  // namespace curtain
