// Boots the headless engine once per fuzzing process in folders of its own.
#include "fuzz_support.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/debug.h"
#include "base/engine.h"
#include "base/file.h"
#include "base/platform.h"
#include "board/board.h"
#include "play/game.h"
#include "app/settings.h"
#include "headless/headless_backend.h"
#include "progress/userdata.h"
#include "shell/log.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// The destructor runs at process exit, because the one instance is a static. An empty base means
// boot() never made a folder, so nothing is removed, and the error code keeps a failed removal
// from throwing out of the destructor.
struct folders {
    std::string base, data, user;
    ~folders() {
        std::error_code ec;
        if (!base.empty()) fs::remove_all(base, ec);
    }
};

// Built on first use, so it does not depend on the order of static initialisation between source
// files.
folders& state() {
    static folders f;
    return f;
}

void quietSink(const PG50::str&) {}

}  // namespace

// A non-empty base marks the engine as booted, so later calls return at once.
void boot() {
    folders& f = state();
    if (!f.base.empty()) return;
    std::string pattern = (fs::temp_directory_path() / "veltrana-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
    // call.
    if (!::mkdtemp(pattern.data())) std::abort();
    f.base = pattern;
    f.data = f.base + "/data";
    f.user = f.base + "/user";
    fs::create_directories(f.data);
    fs::create_directories(f.user);

    const char* verbose = std::getenv("VELTRANA_FUZZ_VERBOSE");
    // Set before pfPGInit so that output from the engine's start is swallowed too.
    if (!verbose || std::string(verbose) != "1") PG50::pfSetDebugSink(quietSink);
    auto backend = std::make_unique<PG50::THeadlessBackend>();
    backend->SetAutoAdvance(0);
    PG50::pfPGInit();
    PG50::pfSetDataRoot(f.data);
    PG50::pfSetUserRoot(f.user);
    PG50::TPlatform::GetInstance()->GetRandom().Seed(1);
    // The move empties the local pointer, so any setup through it, such as SetAutoAdvance, has to
    // come earlier.
    PG50::TPlatform::GetInstance()->SetBackend(std::move(backend));
    veltrana::resetLogState();
    if (verbose && std::string(verbose) == "1") veltrana::setLogLevel(veltrana::LOG_WARNING);
}

const std::string& dataRoot() { return state().data; }
const std::string& userRoot() { return state().user; }

// Truncating matters because targets reuse one name: a short input must not keep the tail of a
// longer one before it.
void writeDataFile(const std::string& name, const uint8_t* data, size_t size) {
    const fs::path path = fs::path(state().data) / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Passes the string's size, so text with embedded zero bytes is written whole.
void writeDataFile(const std::string& name, const std::string& text) {
    writeDataFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace fuzz

namespace fuzz {

std::string sourceFile(const std::string& relative) {
    std::ifstream in(fs::path(VELTRANA_SOURCE_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void copySourceData(const std::initializer_list<const char*>& names) {
    for (const char* name : names) writeDataFile(name, sourceFile(std::string("data/") + name));
}

// With the bytes 05 00 61 62, the length 5 is cut to the 2 bytes left, out becomes "ab" and the
// next call returns false. A stored length of 0 gives an empty piece but still true; a single
// leftover byte is no header and ends the input.
bool pieces::next(std::string& out) {
    out.clear();
    if (at_ + 2 > size_) return false;
    size_t length = data_[at_] | (static_cast<size_t>(data_[at_ + 1]) << 8);
    at_ += 2;
    length = std::min(length, size_ - at_);
    out.assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return true;
}

}  // namespace fuzz

namespace fuzz {
void clearRecords() {
    if (PG50::THeadlessBackend* backend = PG50::THeadlessBackend::GetCurrent()) backend->ClearRecords();
}
}  // namespace fuzz

namespace fuzz {

// Call boot() first, as it sets the user root. Player 0 is the one just created, since that folder
// starts empty.
veltrana::userData& bootPlayer() {
    static veltrana::userData* progress = nullptr;
    if (!progress) {
        veltrana::TSettings::CreateInstance();
        veltrana::TSettings::GetInstance()->CreateNewUser("Fuzz");
        veltrana::TSettings::GetInstance()->SetCurrentUser(0);
        // The game's own progress object, built before main; a second one would take its place as the
        // instance and leave the first unreachable.
        progress = veltrana::userData::GetInstance();
    }
    return *progress;
}

// The board is reset again at the end, even after a failed load, so no dealt cells carry over to
// the next input.
void loadAndDeal(const std::string& name) {
    veltrana::TGame game;
    veltrana::resetBoard(game.animations().boardOffsetX, game.animations().boardOffsetY);
    if (game.loadLevel(name.c_str())) game.fillBoard();
    veltrana::resetBoard();
}

}  // namespace fuzz
