// Curtain: shows the publisher's preloader page for the game, then starts Game from its own folder.
#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "curtain_text.h"
#include "game_start.h"
#include "preloader_window.h"
#include "start_failure.h"

#ifndef CURTAIN_PRELOADER_HOST
#error "the build names the preloader host in CURTAIN_PRELOADER_HOST"
#endif

int main() {
  // Capitals in the title are found with the user's locale, as the toolkit will use it too.
  std::setlocale(LC_ALL, "");

  const auto exePath = curtain::ownExecutablePath();
  if (!exePath) {
    return EXIT_FAILURE;
  }
  const std::string title = curtain::makeTitleFromExeName(*exePath);
  const std::string host = curtain::resolvePreloaderHost(std::getenv("CURTAIN_PRELOADER_HOST"), CURTAIN_PRELOADER_HOST);
  const std::string address = curtain::makePageAddress(host, curtain::makePageSlug(title));
  const std::string folder = curtain::folderOf(*exePath);

  // The page is only a curtain before the game: without a display the game still gets its start.
  const bool display = gtk_init_check(nullptr, nullptr);
  if (display) {
    curtain::showPreloader(title, address, folder);
  } else {
    std::fprintf(stderr, "Curtain: no display to show the preloader page on; starting the game\n");
  }

  const curtain::gameStart start = curtain::startGame(folder + "Game");
  if (start.started) return EXIT_SUCCESS;
  // Rather than vanish, the launcher says why the game is not coming.
  if (display) curtain::showStartFailure(title, start.reason);
  return EXIT_FAILURE;
}
