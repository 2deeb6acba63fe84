// The dialog that shows the publisher's preloader page before the game starts.
#pragma once

#include <string>

namespace curtain {

// Shows the page at address in a fixed-size dialog titled title and returns once the dialog has ended:
// after ten seconds, or earlier through the close box, Escape or Enter. GTK must be initialised.
void showPreloader(const std::string& title, const std::string& address, const std::string& launcherFolder);

}  // namespace curtain
