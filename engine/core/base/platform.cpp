// TPlatform: the engine's process-wide services, created by pfPGInit.
#include "platform.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "debug.h"
#include "engine.h"
#include "file.h"

namespace fs = std::filesystem;

namespace PG50 {

namespace {

// Not destroyed at exit: the game's process-wide objects (the board table, the cursor pictures) hold
// textures and sounds whose destructors ask the platform for its backend, and the order in which statics
// go is not ours to choose. Destroy() ends it explicitly.
TPlatform* gPlatform = nullptr;

uint64_t steadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t clockSeed() {
    using namespace std::chrono;
    const auto ns = static_cast<uint64_t>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
    return ns ^ (static_cast<uint64_t>(::getpid()) << 32);
}

// VELTRANA_SEED fixes the generator so a run can be replayed; anything unreadable falls back to the clock.
uint64_t chooseSeed() {
    const char* text = std::getenv("VELTRANA_SEED");
    if (!text || !*text) return clockSeed();
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-') {
        pfWriteDbg("!W! TPlatform: VELTRANA_SEED '" + str(text) + "' is not a number, seeding from the clock");
        return clockSeed();
    }
    return value;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

// Where the data tree is looked for, after VELTRANA_DATA: beside the program (a release folder), one
// level up (the build tree), and where an install puts it relative to the program's folder.
std::vector<fs::path> dataCandidates(const fs::path& folder) {
    std::vector<fs::path> places{folder / "data", folder.parent_path() / "data"};
#ifdef PG50_INSTALLED_DATA
    places.push_back(folder / PG50_INSTALLED_DATA);
#endif
    return places;
}

std::string chooseDataRoot() {
    if (const char* env = std::getenv("VELTRANA_DATA"); env && *env) {
        std::error_code ec;
        if (!fs::is_directory(env, ec))
            pfWriteDbg(str("!E! pfPGInit: VELTRANA_DATA names '") + env + "', which is not a folder; the game has no data");
        return env;
    }
    const fs::path folder = executableFolder();
    const std::vector<fs::path> places = dataCandidates(folder);
    std::error_code ec;
    for (const fs::path& candidate : places)
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    std::string looked;
    for (const fs::path& candidate : places)
        looked += (looked.empty() ? "" : ", ") + candidate.lexically_normal().string();
    pfWriteDbg("!E! pfPGInit: the game's data folder was not found (looked in " + looked +
               "); reinstall the game or set VELTRANA_DATA to its data folder");
    return places.front().lexically_normal().string();
}

}  // namespace

std::vector<std::string> pfDataPlaces() {
    if (const char* env = std::getenv("VELTRANA_DATA"); env && *env) return {env};
    std::vector<std::string> places;
    for (const fs::path& candidate : dataCandidates(executableFolder()))
        places.push_back(candidate.lexically_normal().string());
    return places;
}

namespace {
// Any fixed odd number: the looks stream starts somewhere else than the main one from the same seed.
constexpr uint64_t kLooksSeedMix = 0x6c6f6f6b73ull;
}  // namespace

TPlatform::TPlatform() : random_(chooseSeed()), fallbackStartMs_(steadyMs()) {
    const TRandom::State state = random_.GetState();
    looksRandom_.Seed((static_cast<uint64_t>(state.words[0]) << 32 | state.words[1]) ^ kLooksSeedMix);
}

TPlatform* TPlatform::GetInstance() { return gPlatform; }

void TPlatform::Create() {
    if (gPlatform) return;
    gPlatform = new TPlatform();
    pfSetDataRoot(chooseDataRoot());
    gPlatform->strings_.Load(TStringTable::LocaleFromEnvironment());
}

void TPlatform::Destroy() {
    if (!gPlatform) return;
    // Tasks may hold objects that ask the platform for the time while they go: end them first.
    std::vector<TAnimTaskRef> tasks;
    tasks.swap(gPlatform->tasks_);
    tasks.clear();
    delete gPlatform;
    gPlatform = nullptr;
}

void pfPGInit() { TPlatform::Create(); }

void TPlatform::SetConfig(const str& name, const str& value) {
    config_[name.std_str()] = value.std_str();
    if (name == kWindowTitle && displayOpen_ && backend_) backend_->SetTitle(value.std_str());
}

str TPlatform::GetConfig(const str& name, const str& defaultValue) const {
    auto it = config_.find(name.std_str());
    return it == config_.end() ? defaultValue : str(it->second);
}

bool TPlatform::IsEnabled(const str& name) const {
    if (name == kFullscreen) return IsFullscreen();
    if (name == kLetterbox) return IsLetterbox();
    auto it = config_.find(name.std_str());
    return it != config_.end() && (it->second == "1" || it->second == "true");
}

void TPlatform::SetEnabled(const str& name, bool on) {
    if (name == kFullscreen) {
        SetFullscreen(on);
    } else if (name == kLetterbox) {
        SetLetterbox(on);
    } else {
        SetConfig(name, on ? "1" : "0");
    }
}

bool TPlatform::SetDisplay(int width, int height, bool fullscreen, bool letterbox, int /*flags*/) {
    if (width <= 0 || height <= 0) {
        pfWriteDbg(str::getFormatted("!E! TPlatform::SetDisplay: refused %d x %d", width, height));
        return false;
    }
    TDisplayMode mode = displayMode_;
    mode.width = width;
    mode.height = height;
    mode.fullscreen = fullscreen;
    mode.letterbox = letterbox;
    if (displayOpen_ && backend_ && !backend_->SetDisplayMode(mode)) {
        pfWriteDbg("!E! TPlatform::SetDisplay: the display refused the mode, keeping the old one");
        return false;
    }
    displayMode_ = mode;
    return true;
}

bool TPlatform::IsFullscreen() const {
    if (displayOpen_ && backend_) return backend_->IsFullscreen();
    return displayMode_.fullscreen;
}

void TPlatform::SetFullscreen(bool on) {
    SetDisplay(displayMode_.width, displayMode_.height, on, displayMode_.letterbox, 0);
}

void TPlatform::SetLetterbox(bool on) {
    SetDisplay(displayMode_.width, displayMode_.height, IsFullscreen(), on, 0);
}

void TPlatform::ShowCursor(bool show) {
    cursorShown_ = show;
    if (displayOpen_ && backend_) backend_->ShowCursor(show);
}

bool TPlatform::OpenDisplay() {
    if (!backend_) {
        pfWriteDbg("!E! TPlatform::OpenDisplay: no backend");
        return false;
    }
    if (displayOpen_) return true;
    str title = GetConfig(kWindowTitle);
    if (title.empty()) title = GetConfig(kGameName, "Veltrana");
    displayOpen_ = backend_->OpenDisplay(title.std_str(), displayMode_);
    if (!displayOpen_) {
        pfWriteDbg("!E! TPlatform::OpenDisplay: the display could not be opened");
        return false;
    }
    backend_->ShowCursor(cursorShown_);
    return true;
}

void TPlatform::SetBackend(std::unique_ptr<TBackend> backend) {
    backend_ = std::move(backend);
    displayOpen_ = false;
}

uint64_t TPlatform::GetTime64() const {
    if (backend_) return backend_->Milliseconds();
    return steadyMs() - fallbackStartMs_;
}

uint32_t TPlatform::GetTime() const { return static_cast<uint32_t>(GetTime64()); }

str TPlatform::FormatTime(const str& format) const { return FormatTime(format, std::time(nullptr)); }

str TPlatform::FormatTime(const str& format, int64_t secondsSinceEpoch) const {
    if (format.empty()) return str();
    const std::time_t moment = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (!localtime_r(&moment, &local)) return str();
    // strftime gives 0 both for "too small" and for an empty result; a few doublings tell them apart.
    for (size_t size = 64; size <= 64 * 1024; size *= 4) {
        std::vector<char> buffer(size);
        const size_t n = std::strftime(buffer.data(), buffer.size(), format.c_str(), &local);
        if (n > 0) return str(buffer.data(), n);
    }
    return str();
}

uint32_t TPlatform::Rand() { return random_.Next(); }
int32_t TPlatform::RandRange(int32_t low, int32_t high) { return random_.RandRange(low, high); }
float TPlatform::RandFloat() { return random_.RandFloat(); }

void TPlatform::AdoptTask(TAnimTaskRef task) {
    if (!task) return;
    if (std::find(tasks_.begin(), tasks_.end(), task) != tasks_.end()) return;
    tasks_.push_back(std::move(task));
}

std::optional<uint32_t> TPlatform::MsUntilNextTask() const {
    std::optional<uint32_t> first;
    for (const TAnimTaskRef& task : tasks_) {
        const std::optional<uint32_t> due = task->MsUntilDue();
        if (due && (!first || *due < *first)) first = due;
    }
    return first;
}

void TPlatform::RunTasks() {
    // A task may adopt new tasks or stop others while it runs: step a snapshot, new ones start next frame.
    const std::vector<TAnimTaskRef> snapshot = tasks_;
    for (const TAnimTaskRef& task : snapshot)
        if (!task->IsDone()) task->Run();
    std::erase_if(tasks_, [](const TAnimTaskRef& task) { return task->IsDone(); });
}

}  // namespace PG50
