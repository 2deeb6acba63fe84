// simEngine: boots and stops the headless engine around one simulator command.
#include "sim_engine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "base/engine.h"
#include "base/file.h"
#include "base/platform.h"
#include "app/settings.h"
#include "progress/records.h"
#include "headless/headless_backend.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/windowmanager.h"

namespace fs = std::filesystem;

namespace veltrana::sim {

namespace {

// Sets up the engine's global state for a command and takes it down again, with a way to read back
// the log in between. The constructor settles the user folder first, then the data folder, seed,
// backend, log and settings; if a folder cannot be used it sets error_ and returns before ok_
// becomes true. startLogCapture notes the log's current size and capturedLog returns the lines
// after it. Because the state is shared by the process, two engines must not be alive at once.
constexpr const char* kPlayerName = "Simulator";
// Every log line starts with the time as "%H:%M:%S ".
constexpr size_t kStampLength = 9;

std::string makeUserFolder() {
    std::string pattern = (fs::temp_directory_path() / "veltrana-sim-XXXXXX").string();
    // mkdtemp creates the folder and replaces the XXXXXX in place, so `pattern` then holds the
    // real name.
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
}

}  // namespace

simEngine::simEngine(const engineOptions& options) {
    auto backend = std::make_unique<PG50::THeadlessBackend>();
    PG50::pfPGInit();
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    if (options.userDir.empty()) {
        userDir_ = makeUserFolder();
        ownsUserDir_ = !userDir_.empty();
        if (userDir_.empty()) {
            error_ = "cannot make a temporary user folder";
            return;
        }
    } else {
        std::error_code ec;
        fs::create_directories(options.userDir, ec);
        // The error code is not consulted: what counts is that a folder stands there now, whether
        // new or already present.
        if (!fs::is_directory(options.userDir)) {
            error_ = "no user folder at " + options.userDir;
            return;
        }
        userDir_ = fs::absolute(options.userDir).lexically_normal().string();
    }
    PG50::pfSetUserRoot(userDir_);
    if (!options.dataDir.empty()) {
        if (!fs::is_directory(options.dataDir)) {
            error_ = "no data folder at " + options.dataDir;
            return;
        }
        PG50::pfSetDataRoot(fs::absolute(options.dataDir).lexically_normal().string());
        // The strings are loaded again because the data root has just changed; an unset LANG is
        // passed as an empty text.
        const char* lang = std::getenv("LANG");
        platform->GetStringTable()->Load(lang ? lang : "");
    }
    if (options.seed) platform->GetRandom().Seed(*options.seed);
    platform->SetBackend(std::move(backend));

    resetLogState();
    setLogLevel(LOG_WARNING);   // every level reaches the log
    openOwnLogFiles();
    TSettings::CreateInstance();
    // A user folder kept from an earlier run may already have users; the default one is made only
    // when there are none.
    if (TSettings* settings = TSettings::GetInstance(); settings && settings->GetNumUsers() == 0)
        settings->CreateNewUser(kPlayerName);
    ok_ = true;
}

// Also runs after a constructor that returned early, as that does not throw. The platform goes
// after the parts above it, and the folder last, and only if it was made here.
simEngine::~simEngine() {
    TSettings::DestroyInstance();
    PG50::TWindowManager::Destroy();
    PG50::TSoundManager::Shutdown();
    PG50::TSound::ReleaseAll();
    resetLogState();
    PG50::TPlatform::Destroy();
    if (ownsUserDir_) {
        std::error_code ec;
        fs::remove_all(userDir_, ec);
    }
}

std::string simEngine::logPath() const {
    const std::optional<std::string> path = PG50::pfResolvePath(getLogFileName());
    return path ? *path : std::string();
}

void simEngine::startLogCapture() {
    std::error_code ec;
    // A log that does not exist yet sets `ec`, and capture then starts at offset 0.
    const auto size = fs::file_size(logPath(), ec);
    logOffset_ = ec ? 0 : size;
}

std::vector<std::string> simEngine::capturedLog() const {
    std::vector<std::string> lines;
    std::ifstream in(logPath(), std::ios::binary);
    if (!in) return lines;
    in.seekg(static_cast<std::streamoff>(logOffset_));
    std::string line;
    // "12:34:56 Hello" becomes "Hello"; a line without the colons and space in those places is
    // kept whole.
    while (std::getline(in, line)) {
        // A message with line breaks in it is one write: only its first line has the time in front.
        if (line.size() >= kStampLength && line[2] == ':' && line[5] == ':' && line[8] == ' ')
            line.erase(0, kStampLength);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace veltrana::sim
