// Game: the Veltrana program. The engine owns the main loop; the game supplies its callbacks.
#include <string>

#include "base/backend.h"
#include "base/engine.h"
#include "base/platform.h"
#include "base/portable.h"
#include "ui/windowmanager.h"
#include "shell/entry.h"
#include "board/game.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page calls this when it is hidden or closed: the browser may end it before another frame runs, so a
// level in progress is stored now, as leaving it through the pause menu would store it.
extern "C" EMSCRIPTEN_KEEPALIVE void veltranaPageHidden() {
    if (veltrana::TGame* game = veltrana::TGame::RunningLevel()) game->keepLevel();
}
#endif

namespace {

// The engine takes the command line as one text, as the desktop entry point hands it over.
std::string joinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string commandLine = joinArguments(argc, argv);
    PG50::pfPGInit();
    PG50::TPlatform::GetInstance()->SetBackend(PG50::pfCreateBackend());   // the SDL backend this program links
    veltrana::setupEngineConfig();
    // A screen where nothing moves is not drawn again: an idle menu or map costs next to nothing.
    PG50::TPlatform::GetInstance()->SetConfig(PG50::TPlatform::kDrawOnDemand, "1");
    const int status = PG50::pfEngineExec(nullptr, nullptr, commandLine.c_str(), 0, veltrana::pfInit, Main::pfEvent,
                                          veltrana::pfDraw, veltrana::pfUpdate, veltrana::pfShutdown,
                                          pf_portable::kBrowser);   // the page's own button gives full screen
    // Windows go in order while the engine still exists, rather than with the process.
    PG50::TWindowManager::Destroy();
    return status;
}
