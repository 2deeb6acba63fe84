// Game: the Veltrana program. The engine owns the main loop; the game supplies its callbacks.
#include <string>

#include "base/backend.h"
#include "base/engine.h"
#include "base/platform.h"
#include "ui/windowmanager.h"
#include "app/entry.h"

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
                                          veltrana::pfDraw, veltrana::pfUpdate, veltrana::pfShutdown, false);
    // Windows go in order while the engine still exists, rather than with the process.
    PG50::TWindowManager::Destroy();
    return status;
}
