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
#include "frontend/settings.h"
#include "progress/records.h"
#include "headless/headless_backend.h"
#include "shell/log.h"
#include "sound/sound.h"
#include "ui/windowmanager.h"

namespace fs = std::filesystem;

namespace veltrana::sim {

namespace {

constexpr const char* kPlayerName = "Simulator";
// Every log line starts with the time as "%H:%M:%S ".
constexpr size_t kStampLength = 9;

std::string makeUserFolder() {
    std::string pattern = (fs::temp_directory_path() / "veltrana-sim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
}

}  // namespace

bool parseWhole(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

bool readNumberOption(const std::vector<std::string>& args, size_t& i, int64_t low, int64_t high, int64_t& value) {
    if (i + 1 < args.size() && parseWhole(args[i + 1], low, high, value)) {
        ++i;
        return true;
    }
    std::cerr << "veltrana-sim: " << args[i] << " needs a whole number from " << low << " to " << high << "\n";
    return false;
}

optionRead readLevelOption(const std::vector<std::string>& args, size_t& i, levelChoice& choice, engineOptions& engine) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    int64_t n = 0;
    if (arg == "--station") {
        if (!readNumberOption(args, i, 0, kStationCount - 1, n)) return optionRead::kRefused;
        choice.station = static_cast<int>(n);
        choice.haveStation = true;
    } else if (arg == "--level") {
        if (!readNumberOption(args, i, 0, kLevelsPerStation - 1, n)) return optionRead::kRefused;
        choice.level = static_cast<int>(n);
        choice.haveLevel = true;
    } else if (arg == "--seed") {
        if (!readNumberOption(args, i, 0, INT64_MAX, n)) return optionRead::kRefused;
        engine.seed = static_cast<uint64_t>(n);
    } else if (arg == "--data" && hasValue) {
        engine.dataDir = args[++i];
    } else if (arg == "--user" && hasValue) {
        engine.userDir = args[++i];
    } else {
        return optionRead::kNotMine;
    }
    return optionRead::kTaken;
}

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
        const char* lang = std::getenv("LANG");
        platform->GetStringTable()->Load(lang ? lang : "");
    }
    if (options.seed) platform->GetRandom().Seed(*options.seed);
    platform->SetBackend(std::move(backend));

    resetLogState();
    setLogLevel(LOG_WARNING);   // every level reaches the log
    openOwnLogFiles();
    TSettings::CreateInstance();
    if (TSettings* settings = TSettings::GetInstance(); settings && settings->GetNumUsers() == 0)
        settings->CreateNewUser(kPlayerName);
    ok_ = true;
}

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
    const auto size = fs::file_size(logPath(), ec);
    logOffset_ = ec ? 0 : size;
}

std::vector<std::string> simEngine::capturedLog() const {
    std::vector<std::string> lines;
    std::ifstream in(logPath(), std::ios::binary);
    if (!in) return lines;
    in.seekg(static_cast<std::streamoff>(logOffset_));
    std::string line;
    while (std::getline(in, line)) {
        // A message with line breaks in it is one write: only its first line has the time in front.
        if (line.size() >= kStampLength && line[2] == ':' && line[5] == ':' && line[8] == ' ')
            line.erase(0, kStampLength);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace veltrana::sim
