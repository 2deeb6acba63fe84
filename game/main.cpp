// Game: the Veltrana program. The engine owns the main loop; the game supplies its callbacks.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/backend.h"
#include "base/engine.h"
#include "base/file.h"
#include "base/platform.h"
#include "base/portable.h"
#include "ui/windowmanager.h"
#include "app/entry.h"
#include "play/game.h"

#ifndef VELTRANA_VERSION
#error "VELTRANA_VERSION comes from the build settings"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page calls this when it is hidden or closed: the browser may end it before another frame runs, so a
// level in progress is stored now, as leaving it through the pause menu would store it.
extern "C" EMSCRIPTEN_KEEPALIVE void veltranaPageHidden() { veltrana::keepRunningLevel(); }
#endif

namespace {

constexpr const char* kUsage =
    "Usage: Game [-loglevel N] [-ownlogfile]\n"
    "Veltrana, a match-3 game: rebuild the world's landmarks.\n"
    "\n"
    "  -loglevel N   write the game's log (1 information, 2 errors, 3 warnings too)\n"
    "  -ownlogfile   write the log into the player's folder instead of the standard error\n"
    "  --help        show this text and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "VELTRANA_DATA names the data folder; VELTRANA_USER_DIR the player's folder\n"
    "(else $XDG_DATA_HOME/veltrana or ~/.local/share/veltrana).\n";

constexpr const char* kAlreadyRunning = "Veltrana is already running";

// The engine takes the command line as one text, as the desktop entry point hands it over.
std::string joinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return line;
}

bool hasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0) return true;
    return false;
}

// A second copy would write over the first one's saves: the first comes forward, and this one says why it goes.
int refuseSecondCopy() {
    const std::string folder = PG50::pfGetUserRoot();
    const bool raised = PG50::pfRaiseFirstCopy();
    std::fprintf(stderr, "%s: its folder %s is in use by the copy that runs%s.\n", kAlreadyRunning, folder.c_str(),
                 raised ? ", which is brought forward" : "");
    // Brought forward, the player has the game they asked for: nothing failed (a launcher shows no error).
    return raised ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (hasArgument(argc, argv, "--version")) {
        std::printf("Veltrana %s\n", VELTRANA_VERSION);
        return 0;
    }
    const std::string commandLine = joinArguments(argc, argv);
    PG50::pfPGInit();
    PG50::TPlatform::GetInstance()->SetConfig(PG50::TPlatform::kGameVersion, VELTRANA_VERSION);
    PG50::TPlatform::GetInstance()->SetBackend(PG50::pfCreateBackend());   // the SDL backend this program links
    if (PG50::pfLockUserFolder() == PG50::TFolderLock::kTaken) return refuseSecondCopy();
    veltrana::setupEngineConfig();
    // A screen where nothing moves is not drawn again: an idle menu or map costs next to nothing.
    PG50::TPlatform::GetInstance()->SetConfig(PG50::TPlatform::kDrawOnDemand, "1");
    // Every level the player plays is kept as a replay in user:replays/.
    PG50::TPlatform::GetInstance()->SetConfig(veltrana::levelRecorder::kRecordConfig, "1");
    const int status = PG50::pfEngineExec(nullptr, nullptr, commandLine.c_str(), 0, veltrana::pfInit, Main::pfEvent,
                                          veltrana::pfDraw, veltrana::pfUpdate, veltrana::pfShutdown,
                                          pf_portable::kBrowser);   // the page's own button gives full screen
    // Windows go in order while the engine still exists, rather than with the process.
    PG50::TWindowManager::Destroy();
    return status;
}
