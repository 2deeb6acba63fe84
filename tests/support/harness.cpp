// The headless harness: one backend for the whole test program, a fresh platform and user folder per test.
#include "harness.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/debug.h"
#include "base/file.h"
#include "base/str.h"

namespace fs = std::filesystem;

namespace vtest {

namespace {

// Boots the engine for one test on a headless backend that is handed on from harness to harness
// through the platform. The constructor takes the backend out of the old platform, rebuilds the
// platform around it, points the data and user roots at their folders and then starts the main
// loop if asked. Input methods only queue events on the backend; a frame handles them, and Step
// and RunFrames move the virtual clock before each one. Draws are read back from the backend,
// debug lines from a list shared by the whole process. Harnesses may nest, and must then be
// destroyed in reverse order of their making.
Harness* gCurrent = nullptr;
// One list for the process, not one per harness: making a harness empties it, also for an outer
// one.
std::vector<std::string> gDebugLines;
bool gEchoDebug = false;

// Each call adds one entry. A message with line breaks inside stays whole, so a search can match
// across them and DebugCount counts it once.
void captureDebug(const PG50::str& text) {
    gDebugLines.push_back(text.std_str());
    if (gEchoDebug) std::cerr << text.c_str() << '\n';
}

// The process id keeps parallel runs apart and the counter keeps two folders of one test apart.
// Outside a running test there is no test info, and the name becomes "global".
fs::path freshTempFolder(const char* what) {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "global";
    // Parameterised tests have slashes in their names, which would otherwise turn into nested
    // folders.
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    const fs::path folder = fs::temp_directory_path() / ("veltrana-" + std::string(what) + "-" + std::to_string(::getpid()) +
                                                         "-" + std::to_string(counter++) + "-" + name);
    // A folder can be left over from an earlier process that had the same id; the test must start
    // with an empty one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The name may contain folders, as in "levels/stations". An existing file is replaced, and the
// stream closes on return, so a caller can read the file back at once.
fs::path writeBelow(const fs::path& root, const std::string& name, const std::string& contents) {
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return path;
}

}  // namespace

Harness* Harness::GetCurrent() { return gCurrent; }

Harness::Harness(const HarnessOptions& options) : options_(options) {
    // The destructor puts this one back, which makes nested harnesses work like a stack.
    previous_ = gCurrent;
    gCurrent = this;
    gEchoDebug = options_.echoDebug;
    PG50::pfSetDebugSink(captureDebug);

    // Keep the process's one headless backend: the engine's caches hold its texture and sound ids.
    std::unique_ptr<PG50::TBackend> backend;
    // The backend has to be taken out before Destroy, since the platform owns it and would take it
    // along.
    if (PG50::TPlatform* old = PG50::TPlatform::GetInstance()) {
        backend = old->TakeBackend();
        PG50::TPlatform::Destroy();
    }
    // The cast of a null pointer gives null, so the first harness of the process makes a backend
    // here, and so does one that finds a backend of another kind. After this line the static cast
    // below holds.
    if (!dynamic_cast<PG50::THeadlessBackend*>(backend.get())) backend = std::make_unique<PG50::THeadlessBackend>();
    backend_ = static_cast<PG50::THeadlessBackend*>(backend.get());
    // A reused backend still carries the settings and records of the test before, so they are put
    // back to known values.
    backend_->ClearRecords();
    backend_->SetAutoAdvance(0);
    backend_->SetAudioAvailable(true);
    backend_->SetDrawableSize(PG50::kDisplayWidth, PG50::kDisplayHeight);   // a screen of the layout's own size

    PG50::pfPGInit();
    gDebugLines.clear();   // what pfPGInit said about the default data folder is not this test's business

    userDir_ = freshTempFolder("user");
    PG50::pfSetUserRoot(userDir_.string());
    // The first choice that applies wins: a fresh folder, the given root, the environment
    // variable, then the root that pfPGInit left. A variable set to nothing counts as not set.
    if (options_.tempData) {
        tempDataDir_ = freshTempFolder("data");
        dataDir_ = tempDataDir_;
    } else if (!options_.dataRoot.empty()) {
        dataDir_ = options_.dataRoot;
    } else if (const char* env = std::getenv("VELTRANA_DATA"); env && *env) {
        dataDir_ = env;
    } else {
        dataDir_ = PG50::pfGetDataRoot();
    }
    PG50::pfSetDataRoot(dataDir_.string());

    PG50::TPlatform& platform = Platform();
    platform.GetRandom().Seed(options_.seed);
    // Moving the pointer changes only the owner, so backend_ still points at the same object.
    platform.SetBackend(std::move(backend));
    // The string table follows the chosen data folder; a data folder without one is quietly empty.
    if (PG50::pfFileExists("strings/en.txt")) {
        // English whatever the machine's desktop speaks, so a test reads the same texts everywhere; a test of
        // another language loads its table itself.
        platform.GetStringTable()->Load("en");
    }

    // The roots, seed and string table are in place by now, so beforeStart and the start callbacks
    // can use them. If Start fails, engineStarted_ stays false and neither Frame nor the
    // destructor touches the engine.
    if (options_.startEngine) {
        if (options_.beforeStart) options_.beforeStart();
        engineStarted_ = engine_.Start(options_.commandLine, options_.callbacks);
    }
}

// The engine stops while its folders still exist. The platform itself stays, because the next
// harness takes the backend from it.
Harness::~Harness() {
    if (engineStarted_) engine_.Stop();
    if (PG50::TPlatform* platform = PG50::TPlatform::GetInstance()) platform->ClearTasks();
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    // Only folders made here are removed; dataDir_ may be a real data tree.
    std::error_code ec;
    fs::remove_all(userDir_, ec);
    if (!tempDataDir_.empty()) fs::remove_all(tempDataDir_, ec);
    // Nothing after this test may write into the removed folder or the player's real one by accident.
    PG50::pfSetUserRoot((fs::temp_directory_path() / ("veltrana-user-" + std::to_string(::getpid()) + "-idle")).string());
    PG50::pfSetDebugSink(nullptr);
    gCurrent = previous_;
    if (gCurrent) PG50::pfSetDebugSink(captureDebug);
}

fs::path Harness::WriteDataFile(const std::string& name, const std::string& contents) {
    return writeBelow(dataDir_, name, contents);
}

fs::path Harness::WriteUserFile(const std::string& name, const std::string& contents) {
    return writeBelow(userDir_, name, contents);
}

std::string Harness::ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Harness::Frame() {
    if (engineStarted_) engine_.RunFrame();
}

// With the default 16 ms, Step(40) runs three frames, after moves of 16, 16 and 8 ms. A frame
// length of 0 is replaced, as it would never use up the time; Step(0) runs no frame.
void Harness::Step(uint64_t milliseconds, uint32_t frameMs) {
    if (frameMs == 0) frameMs = kFrameMs;
    while (milliseconds > 0) {
        const uint64_t d = std::min<uint64_t>(milliseconds, frameMs);
        backend_->Advance(d);
        milliseconds -= d;
        Frame();
    }
}

void Harness::RunFrames(int count, uint32_t frameMs) {
    for (int i = 0; i < count; ++i) {
        backend_->Advance(frameMs);
        Frame();
    }
}

void Harness::MakeMouseEvent(int type, float x, float y, int button) {
    PG50::TEvent e;
    e.type = type;
    e.param1 = button;
    e.position = PG50::TVec2(x, y);
    Push(e);
}

void Harness::MouseMove(float x, float y) { MakeMouseEvent(PG50::TEvent::kMouseMove, x, y, 0); }
void Harness::MouseDown(float x, float y, int button) { MakeMouseEvent(PG50::TEvent::kMouseDown, x, y, button); }
void Harness::MouseUp(float x, float y, int button) { MakeMouseEvent(PG50::TEvent::kMouseUp, x, y, button); }

// The move and the press are handled in one frame, the release in the next, so a click takes 32 ms
// of virtual time.
void Harness::Click(float x, float y, int button) {
    MouseMove(x, y);
    MouseDown(x, y, button);
    RunFrames(1);
    MouseUp(x, y, button);
    RunFrames(1);
}

void Harness::MakeKeyEvent(int type, int key, int modifiers) {
    PG50::TEvent e;
    e.type = type;
    e.param1 = key;
    e.param2 = modifiers;
    Push(e);
}

void Harness::KeyDown(int key, int modifiers) { MakeKeyEvent(PG50::TEvent::kKeyDown, key, modifiers); }
void Harness::KeyUp(int key, int modifiers) { MakeKeyEvent(PG50::TEvent::kKeyUp, key, modifiers); }

void Harness::Key(int key, int modifiers) {
    KeyDown(key, modifiers);
    RunFrames(1);
    KeyUp(key, modifiers);
    RunFrames(1);
}

// next() moves pos past one code point, and the bytes between start and pos become the event's
// text, leaving its last byte free for the terminator. param1 is the first byte, not the code
// point: for a two-byte "é" it is 195, and the unsigned cast keeps it from going negative.
void Harness::Type(const std::string& utf8) {
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t start = pos;
        PG50::pf_utf8::next(utf8, pos);
        PG50::TEvent e;
        e.type = PG50::TEvent::kChar;
        const size_t n = std::min(pos - start, sizeof e.text - 1);
        for (size_t i = 0; i < n; ++i) e.text[i] = utf8[start + i];
        e.param1 = static_cast<unsigned char>(utf8[start]);
        Push(e);
        RunFrames(1);
    }
}

void Harness::Wheel(int steps, float x, float y) {
    PG50::TEvent e;
    e.type = PG50::TEvent::kMouseWheel;
    e.param2 = steps;
    e.position = PG50::TVec2(x, y);
    Push(e);
}

void Harness::Close() {
    PG50::TEvent e;
    e.type = PG50::TEvent::kClose;
    Push(e);
}

void Harness::Activate(bool active) {
    PG50::TEvent e;
    e.type = PG50::TEvent::kActivate;
    e.param1 = active ? 1 : 0;
    Push(e);
}

std::vector<PG50::THeadlessBackend::DrawRecord> Harness::FrameDrawsOf(const std::string& suffix) const {
    std::vector<PG50::THeadlessBackend::DrawRecord> out;
    for (auto& d : backend_->GetFrameDraws())
        if (d.source.ends_with(suffix)) out.push_back(d);
    return out;
}

// The five characters cut off are the "text:" mark, so "text:Play" comes back as "Play".
std::vector<std::string> Harness::FrameTexts() const {
    std::vector<std::string> out;
    for (auto& d : backend_->GetFrameDraws())
        if (d.source.starts_with("text:")) out.emplace_back(d.source.substr(5));
    return out;
}

const std::vector<std::string>& Harness::DebugLines() const { return gDebugLines; }

bool Harness::DebugContains(const std::string& text) const { return DebugCount(text) > 0; }

// Counts entries, not occurrences: an entry that has the text twice counts once.
size_t Harness::DebugCount(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : gDebugLines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

void Harness::ClearDebug() { gDebugLines.clear(); }

}  // namespace vtest
