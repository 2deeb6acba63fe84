// levelRecorder: the level's stream seeded at its start, its steps counted, and its inputs written to a replay
// file as they come; the file's format is TReplay's (engine/README.md).
#include "play/level_recorder.h"

#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "base/platform.h"
#include "base/replay.h"
#include "board/board.h"
#include "play/game.h"
#include "progress/userdata.h"
#include "shell/log.h"
#include "ui/windowmanager.h"

#ifndef VELTRANA_VERSION
#error "VELTRANA_VERSION comes from the build settings"
#endif

namespace veltrana {

namespace {

// An input handled after n steps is stamped n * 16 ms: a replay posts what is stamped with a time before the
// frame that takes the clock past it, and that frame runs step n + 1.
constexpr int64_t kStampOffset = 0;
static_assert(levelRecorder::kStepMs == TGame::kStepMs);

// A power-up's push as a replay's record of its own (the simulator's kReplayPowerupPush): the button's
// command also comes from outside any input (a tool, a script), which the file must hold too.
constexpr int32_t kPowerupPushType = 200;

uint64_t fnvMix(uint64_t hash, int64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= static_cast<uint64_t>(value >> (i * 8)) & 0xff;
        hash *= 1099511628211ull;
    }
    return hash;
}

void mixText(uint64_t& hash, const std::string& text) {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // The length too, so that text moved from one file to the next still changes it.
    hash = fnvMix(hash, static_cast<int64_t>(text.size()));
}

// The names of the files a level file points at: the values of its "...FileName" keys.
std::vector<std::string> namedFiles(const std::string& levelText) {
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = levelText.find("FileName=\"", at)) != std::string::npos) {
        at += 10;
        const size_t end = levelText.find('"', at);
        if (end == std::string::npos) break;
        names.push_back(levelText.substr(at, end - at));
        at = end;
    }
    return names;
}

std::string hex64(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string resourcesJson(const resourceSet& r) {
    return "{\"points\": " + std::to_string(r.points) + ", \"food\": " + std::to_string(r.food) +
           ", \"money\": " + std::to_string(r.money) + ", \"stone\": " + std::to_string(r.stone) +
           ", \"wood\": " + std::to_string(r.wood) + "}";
}

// A name that sorts after every earlier one: the UTC time to the millisecond, then the level.
std::string newFileName(int station, int level) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    char name[96];
    std::snprintf(name, sizeof name, "%s/%s-%03d-s%02d-l%d", levelRecorder::kFolder, stamp, static_cast<int>(ms),
                  station, level);
    return name;
}

bool recordingWanted() {
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    return platform && platform->IsEnabled(levelRecorder::kRecordConfig);
}

// The seed a replay asked for, used once; else one drawn from the engine's stream.
uint64_t chooseSeed() {
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    const PG50::str asked = platform->GetConfig(levelRecorder::kSeedConfig);
    if (!asked.empty()) {
        platform->SetConfig(levelRecorder::kSeedConfig, PG50::str());
        char* end = nullptr;
        const unsigned long long value = std::strtoull(asked.c_str(), &end, 10);
        if (end && *end == '\0') return value;
        writeLog(PG50::str::getFormatted("!E! levelRecorder: the level seed '%s' is not a number", asked.c_str()),
                 LOG_ERROR);
    }
    const uint64_t high = platform->Rand();
    return high << 32 | platform->Rand();
}

// The tape of a level left for later: "station level steps seed file w0 w1 w2 w3" (file "-" when none).
struct levelTape {
    int station = -1, level = -1;
    int64_t steps = 0;
    uint64_t seed = 0;
    std::string file;
    PG50::TRandom::State stream{};
};

std::optional<levelTape> readTape() {
    const std::optional<std::string> text = PG50::pfReadFile(levelRecorder::kTapeName);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    levelTape tape;
    in >> tape.station >> tape.level >> tape.steps >> tape.seed >> tape.file;
    for (uint32_t& word : tape.stream.words) in >> word;
    if (!in || tape.steps < 0 || tape.steps > levelRecorder::kMaxMs / TGame::kStepMs) {
        writeLogShownElsewhere(
            "!W! levelRecorder: the tape of the level left for later cannot be read; the level's replay starts anew",
            LOG_WARNING);
        return std::nullopt;
    }
    if (tape.file == "-") tape.file.clear();
    return tape;
}

}  // namespace

bool replayable(const PG50::TEvent& e) {
    switch (e.type) {
        case PG50::TEvent::kMouseDown:
        case PG50::TEvent::kMouseUp:
        case PG50::TEvent::kMouseMove:
        case PG50::TEvent::kKeyDown:
        case PG50::TEvent::kKeyUp:
        case PG50::TEvent::kChar:
        case PG50::TEvent::kMouseWheel:
        case PG50::TEvent::kMouseLeave:
        case PG50::TEvent::kActivate:
        case PG50::TEvent::kPadRemoved: return true;
        default: return false;
    }
}

std::string levelOutcomeLine(const levelOutcome& o) {
    const levelStats& s = o.stats;
    return std::string("{\"completed\": ") + (o.completed ? "true" : "false") +
           ", \"timeOver\": " + (o.timeOver ? "true" : "false") + ", \"gameTimeMs\": " + std::to_string(o.gameTimeMs) +
           ", \"earnings\": " + resourcesJson(o.earnings) + ", \"stats\": {\"allItems\": " + std::to_string(s.allItems) +
           ", \"itemsMatch3\": " + std::to_string(s.itemsMatch3) + ", \"itemsMatch4\": " + std::to_string(s.itemsMatch4) +
           ", \"itemsMatch5p\": " + std::to_string(s.itemsMatch5p) + ", \"timeMs\": " + std::to_string(s.timeMs) +
           "}, \"remainingTiles\": " + std::to_string(o.remainingTiles) + "}";
}

std::string boardDigest(int64_t points, int32_t remainingTiles) {
    // FNV-1a over the cells and the score: cheap, and any one changed value changes it.
    uint64_t hash = 14695981039346656037ull;
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) {
            const boardCell& cell = board[col][row];
            hash = fnvMix(hash, cell.item.type.raw());
            hash = fnvMix(hash, cell.item.flag.raw());
            hash = fnvMix(hash, cell.tile.type.raw());
        }
    hash = fnvMix(hash, points);
    hash = fnvMix(hash, remainingTiles);
    return hex64(hash);
}

std::optional<std::string> levelDataHash(int station, int level) {
    const std::optional<std::string> levelText =
        PG50::pfReadFile(TGame::levelFileName(station * kLevelsPerStation + level));
    if (!levelText) return std::nullopt;
    uint64_t hash = 14695981039346656037ull;
    mixText(hash, *levelText);
    for (const std::string& name : namedFiles(*levelText)) {
        mixText(hash, name);
        const std::optional<std::string> text = PG50::pfReadFile(PG50::str(name.c_str()));
        mixText(hash, text ? *text : std::string());
    }
    return hex64(hash);
}

std::string chargesText() {
    const userData* progress = userData::GetInstance();
    std::string text;
    for (int w = EARTHQUAKE; w <= FREEZETIME; ++w) {
        if (!progress || !progress->isWeaponUnlocked(WTYPE(w))) continue;
        if (!text.empty()) text += ",";
        text += std::to_string(w) + "=" + std::to_string(progress->getWeaponCharges(WTYPE(w)));
    }
    return text;
}

std::string shownDialogsText() {
    const userData* progress = userData::GetInstance();
    std::string text;
    for (int id = 1; progress && id <= OneTimeNamesTag::OT_LAST; ++id) {
        if (!progress->isOneTimeDialogShown(ONETIME_NAMES(id))) continue;
        if (!text.empty()) text += ",";
        text += std::to_string(id);
    }
    return text;
}

bool markDialogsShown(const std::string& text) {
    userData* progress = userData::GetInstance();
    if (!progress) return false;
    std::vector<int> ids;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        char* end = nullptr;
        const long id = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0' || id < 1 || id > OneTimeNamesTag::OT_LAST) return false;
        ids.push_back(static_cast<int>(id));
    }
    for (int id : ids) progress->setOneTimeDialogShown(ONETIME_NAMES(id));
    return true;
}

int64_t levelRecorder::timeMs() const { return (steps_ + kStampOffset) * TGame::kStepMs; }

void levelRecorder::startLevel(int station, int level) {
    close();
    PG50::TPlatform::GetInstance()->GetRandom().Seed(seed_ = chooseSeed());
    steps_ = 0;
    if (recordingWanted()) beginFile(station, level);
}

void levelRecorder::resumeLevel(int station, int level) {
    std::optional<levelTape> tape = readTape();
    PG50::pfRemoveFile(kTapeName);
    close();
    if (!tape || tape->station != station || tape->level != level ||
        !PG50::TPlatform::GetInstance()->GetRandom().SetState(tape->stream)) {
        // Without its tape the level goes on from its stored board on a fresh stream, and no file could
        // start it again: it is not recorded.
        PG50::TPlatform::GetInstance()->GetRandom().Seed(seed_ = chooseSeed());
        steps_ = 0;
        return;
    }
    steps_ = tape->steps;
    seed_ = tape->seed;
    if (!recordingWanted() || tape->file.empty()) return;
    // The file goes on from where the level was left; one that has gone meanwhile starts a fresh one.
    if (!PG50::pfFileExists(PG50::str(tape->file.c_str()))) {
        beginFile(station, level);
    } else {
        file_ = PG50::pf_open(PG50::str(tape->file.c_str()), PG50::kPfAppend);
        name_ = tape->file;
        bytes_ = 0;
        if (!file_->IsValid()) fail("cannot open " + name_ + " again");
    }
    mark(kResumedMark);
}

void levelRecorder::beginFile(int station, int level) {
    if (!PG50::pfMakeFolder(kFolder)) {
        fail(std::string("cannot make the folder ") + kFolder);
        return;
    }
    std::string name = newFileName(station, level);
    // Two levels begun within one millisecond: the second takes the next free name.
    for (int n = 1; PG50::pfFileExists(PG50::str((name + kSuffix).c_str())) && n < 100; ++n)
        name = newFileName(station, level) + "-" + std::to_string(n);
    name_ = name + kSuffix;
    file_ = PG50::pf_open(PG50::str(name_.c_str()), PG50::kPfNew);
    bytes_ = 0;
    if (!file_->IsValid()) {
        fail("cannot make " + name_);
        return;
    }
    PG50::TReplay head;
    head.Set("game", VELTRANA_VERSION);
    head.Set("by", kByGame);
    head.Set("data", levelDataHash(station, level).value_or("none"));
    head.Set("station", std::to_string(station));
    head.Set("level", std::to_string(level));
    head.Set("charges", chargesText());
    head.Set("shown", shownDialogsText());
    head.Set("seed", std::to_string(seed_));
    head.Set("maxms", std::to_string(kMaxMs));
    append(head.WriteHead());
    dropOldFiles();
}

void levelRecorder::dropOldFiles() {
    std::vector<std::string> replays;
    for (const std::string& name : PG50::pfListFolder(kFolder))
        if (name.size() > std::strlen(kSuffix) && name.ends_with(kSuffix)) replays.push_back(name);
    // Sorted by name, so by the time each began: the oldest go first.
    for (size_t i = 0; i + kKeptFiles < replays.size(); ++i)
        PG50::pfRemoveFile(PG50::str((std::string(kFolder) + "/" + replays[i]).c_str()));
}

void levelRecorder::fail(const std::string& why) {
    // In the log only: a logged problem is otherwise told to the player in a message over the level, and a
    // replay is not worth stopping the level for.
    writeLogShownElsewhere(
        PG50::str::getFormatted("!W! levelRecorder: %s; this level is not recorded, the game goes on", why.c_str()),
        LOG_WARNING);
    if (file_) file_->Close();
    file_.reset();
}

void levelRecorder::append(const std::string& text) {
    if (!file_) return;
    if (bytes_ + text.size() > PG50::TReplay::kMaxBytes - 4096) {
        fail(name_ + " has grown to its limit");
        return;
    }
    // Flushed at once: a problem report copies the file while the level runs, and a crash keeps what came.
    if (PG50::pf_write(file_, text.data(), text.size()) != text.size() || !PG50::pf_flush(file_)) {
        fail("cannot write " + name_ + " (is the disk full?)");
        return;
    }
    bytes_ += text.size();
}

void levelRecorder::writeInput(const PG50::TEvent& event, int64_t atMs) {
    PG50::TReplayRecord record;
    record.timeMs = static_cast<uint64_t>(atMs);
    record.kind = PG50::TReplayRecord::kInput;
    record.event = event;
    append(PG50::TReplay::WriteRecord(record));
}

bool levelRecorder::moveMatters(const PG50::TEvent& move, const PG50::TWindow* board) const {
    // A drag (a slider, a pressed button, the board's swap) follows every move; the first move after a key,
    // a leave or a focus change can switch the input device (and with it what the next key does).
    if (buttonHeld_ || !lastWasMove_) return true;
    PG50::TWindowManager* windows = PG50::TWindowManager::GetInstance();
    if (!windows || windows->GetInputDevice() != PG50::TInputDevice::kMouse) return true;
    // The board cell under the pointer is the aim of a power-up waiting for its target (and the hover).
    // Which window the pointer is over changes only looks: a button's hover, the cursor's picture.
    const PG50::TVec2 now = board ? board->ScreenToWindow(move.position) : move.position;
    const PG50::TVec2 before = board ? board->ScreenToWindow(writtenAt_) : writtenAt_;
    return !(cellAtPoint(now.x, now.y) == cellAtPoint(before.x, before.y));
}

void levelRecorder::input(PG50::TEvent& event, const PG50::TWindow* board) {
    if (!file_ || !replayable(event)) return;
    // Whole pixels, as the file keeps them.
    event.position = PG50::TVec2(static_cast<float>(static_cast<int>(event.position.x)),
                                 static_cast<float>(static_cast<int>(event.position.y)));
    const int64_t now = timeMs();
    if (event.type == PG50::TEvent::kMouseMove && !moveMatters(event, board)) {
        PG50::TReplayRecord held;
        held.timeMs = static_cast<uint64_t>(now);
        held.kind = PG50::TReplayRecord::kInput;
        held.event = event;
        heldMove_ = held;
        return;
    }
    // The last move held back goes first, so the pointer stands where the game had it when this comes.
    if (heldMove_ && event.type != PG50::TEvent::kMouseMove)
        writeInput(heldMove_->event, static_cast<int64_t>(heldMove_->timeMs));
    heldMove_.reset();
    writeInput(event, now);
    lastWasMove_ = event.type == PG50::TEvent::kMouseMove;
    if (event.type == PG50::TEvent::kMouseMove || event.type == PG50::TEvent::kMouseDown ||
        event.type == PG50::TEvent::kMouseUp)
        writtenAt_ = event.position;
    if (event.type == PG50::TEvent::kMouseDown) buttonHeld_ = true;
    if (event.type == PG50::TEvent::kMouseUp) buttonHeld_ = false;
}

void levelRecorder::powerupPushed(int weapon) {
    // One pushed by a click is in the file as that click already.
    if (!file_ || dispatching_) return;
    PG50::TEvent push;
    push.type = kPowerupPushType;
    push.param1 = weapon;
    push.param2 = -1;
    PG50::TReplayRecord record;
    record.timeMs = static_cast<uint64_t>(timeMs());
    record.kind = PG50::TReplayRecord::kInput;
    record.event = push;
    append(PG50::TReplay::WriteRecord(record));
}

void levelRecorder::mark(const std::string& word) {
    if (!file_) return;
    PG50::TReplayRecord record;
    record.timeMs = static_cast<uint64_t>(timeMs());
    record.kind = PG50::TReplayRecord::kMark;
    record.text = word;
    append(PG50::TReplay::WriteRecord(record));
}

void levelRecorder::finish(const levelOutcome& outcome, const std::string& digest) {
    if (!file_) return;
    PG50::TReplayRecord check;
    check.timeMs = static_cast<uint64_t>(outcome.gameTimeMs);
    check.kind = PG50::TReplayRecord::kCheck;
    check.text = digest;
    append(PG50::TReplay::WriteRecord(check));
    PG50::TReplayRecord ended = check;
    ended.kind = PG50::TReplayRecord::kMark;
    ended.text = kEndedMark;
    append(PG50::TReplay::WriteRecord(ended));
    append(PG50::TReplay::WriteEnd(levelOutcomeLine(outcome)));
    close();
}

void levelRecorder::leave() {
    mark(kLeftMark);
    const PG50::TRandom::State stream = PG50::TPlatform::GetInstance()->GetRandom().GetState();
    std::string text = std::to_string(-1) + " ";
    if (const userData* progress = userData::GetInstance())
        text = std::to_string(progress->getCurrentStationId()) + " " + std::to_string(progress->getCurrentLevel());
    text += " " + std::to_string(steps_) + " " + std::to_string(seed_) + " " + (file_ ? name_ : std::string("-"));
    for (uint32_t word : stream.words) text += " " + std::to_string(word);
    text += "\n";
    PG50::TFileRef tape = PG50::pf_open(kTapeName, PG50::kPfNew);
    if (!tape->IsValid() || PG50::pf_write(tape, text.data(), text.size()) != text.size() || !PG50::pf_flush(tape))
        writeLogShownElsewhere(
            "!W! levelRecorder: the tape of the level left for later cannot be written; its replay starts anew",
            LOG_WARNING);
    close();
}

void levelRecorder::close() {
    if (file_) file_->Close();
    file_.reset();
    // A file that goes on (a level resumed) or starts writes its first mouse move whatever came before.
    buttonHeld_ = lastWasMove_ = false;
    heldMove_.reset();
}

}  // namespace veltrana
