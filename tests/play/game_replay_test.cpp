// The game's own replays: a level played with recording on leaves one file in user:replays/ holding the inputs
// the game got at the times the player gave them, `veltrana-sim replay` plays it to the same end, the folder
// keeps the newest 20, a folder that cannot be written costs the replay only, and looks never move the level.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/replay.h"
#include "play/game.h"
#include "play/level_recorder.h"
#include "ui/modalwindow.h"
#include "play_bot.h"
#include "play_json.h"
#include "progress/userdata.h"
#include "requirement.h"
#include "sim_args.h"
#include "sim_run.h"

namespace fs = std::filesystem;

namespace {

using board_test::BuiltData;
using board_test::RunSim;
using veltrana::levelRecorder;
using veltrana::sim::levelSession;
using veltrana::sim::playOptions;
using veltrana::sim::playResult;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A user folder of its own for one run, removed at the end.
struct userFolder {
    explicit userFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("veltrana-game-replay-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~userFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::vector<fs::path> replays() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(path / "replays", ec))
            if (entry.path().extension() == levelRecorder::kSuffix) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    fs::path path;
};

struct levelRun {
    playResult result;
    PG50::TReplay botRecord;   // what the bot posted, as the simulator records it
    uint64_t seed = 0;         // the level stream's seed the play window chose
    std::vector<std::string> log;
};

// One level played by the bot on `folder` with the game's recording on (or off), `setUp` run on the folder
// before the engine starts.
levelRun PlayRecorded(const userFolder& folder, int station, int level, uint64_t seed, const std::string& charges,
                      bool powerups, bool record = true, int extraDraws = 0, bool restlessHand = false) {
    levelRun run;
    veltrana::sim::engineOptions engine;
    engine.dataDir = BuiltData();
    engine.seed = seed;
    engine.userDir = folder.path.string();
    levelSession session(engine, station, level);
    EXPECT_EQ(session.error(), "");
    PG50::TPlatform::GetInstance()->SetConfig(levelRecorder::kRecordConfig, record ? "1" : "0");
    std::map<int, int> given;
    EXPECT_TRUE(charges.empty() || veltrana::sim::parseCharges(charges, given));
    if (!session.open([&](veltrana::userData& progress) { veltrana::sim::giveCharges(progress, given); })) return run;
    session.recordDraws(false);
    playOptions options;
    options.station = station;
    options.level = level;
    options.charges = given;
    options.usePowerups = powerups;
    options.record = &run.botRecord;
    options.extraDraws = extraDraws;
    options.restlessHand = restlessHand;
    run.seed = session.game()->recording().seed();
    run.result = session.bot().playOpenLevel(*session.game(), options);
    run.log = session.problemLog();
    PG50::TPlatform::GetInstance()->SetConfig(levelRecorder::kRecordConfig, "0");
    return run;
}

// The input records of a replay, one text line each ("time e type p1 p2 x y"), the power-up pushes left out
// (the game gets those as the clicks on their buttons).
std::vector<std::string> InputLines(const PG50::TReplay& replay) {
    std::vector<std::string> lines;
    for (const PG50::TReplayRecord& r : replay.GetRecords())
        if (r.kind == PG50::TReplayRecord::kInput && r.event.type != veltrana::sim::kReplayPowerupPush)
            lines.push_back(PG50::TReplay::WriteRecord(r));
    return lines;
}

struct recordedLevel {
    const char* what;
    int station, level;
    uint64_t seed;
    const char* charges;
    bool powerups;
};

const recordedLevel kRecordedLevels[] = {
    {"a level won with swaps alone", 0, 0, 5, "", false},
    {"power-ups aimed and not, test tubes and challenges", 5, 2, 7, "1=2,2=2,3=1,4=1,5=1,6=1,7=1", true},
};

TEST(GameReplay, TheGameRecordsItsLevelAndTheReplayEndsTheSame) {
    VELTRANA_REQUIRE(!BuiltData().empty(), "the built data tree ($VELTRANA_DATA)");
    for (const recordedLevel& l : kRecordedLevels) {
        SCOPED_TRACE(l.what);
        userFolder folder("level");
        const levelRun run = PlayRecorded(folder, l.station, l.level, l.seed, l.charges, l.powerups);
        ASSERT_TRUE(run.result.completed) << run.result.error;
        const std::vector<fs::path> files = folder.replays();
        ASSERT_EQ(files.size(), 1u);
        PG50::TReplay file;
        std::string error;
        ASSERT_TRUE(PG50::TReplay::Parse(ReadText(files[0]), file, error)) << error;
        ASSERT_NE(file.Find("seed"), nullptr);
        EXPECT_EQ(*file.Find("seed"), std::to_string(run.seed));
        EXPECT_EQ(*file.Find("station"), std::to_string(l.station));
        EXPECT_EQ(*file.Find("by"), levelRecorder::kByGame);
        // What the game got is what the bot gave, at the same game time: the stamps are the level's steps.
        const std::vector<std::string> got = InputLines(file), given = InputLines(run.botRecord);
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(got, given);
        if (l.powerups) EXPECT_FALSE(run.result.powerupsUsed.empty());
        // The file ends with what the level came to, and a replay of it comes to the same.
        EXPECT_NE(file.GetResult().find("\"completed\": true"), std::string::npos) << file.GetResult();
        std::string errors;
        const board_test::simResult replayed =
            RunSim("replay " + files[0].string() + " --data " + BuiltData(), &errors);
        EXPECT_EQ(replayed.code, 0) << errors;
        EXPECT_EQ(board_test::FieldOf(replayed.out, "earnings"), board_test::FieldOf(veltrana::sim::playJson(run.result, false), "earnings"));
    }
}

TEST(GameReplay, MovesThatChangeOnlyLooksAreLeftOutAndTheReplayEndsTheSame) {
    VELTRANA_REQUIRE(!BuiltData().empty(), "the built data tree ($VELTRANA_DATA)");
    for (const recordedLevel& l : kRecordedLevels) {
        SCOPED_TRACE(l.what);
        userFolder folder("restless");
        const levelRun run = PlayRecorded(folder, l.station, l.level, l.seed, l.charges, l.powerups, true, 0, true);
        ASSERT_TRUE(run.result.completed) << run.result.error;
        const std::vector<fs::path> files = folder.replays();
        ASSERT_EQ(files.size(), 1u);
        PG50::TReplay file;
        std::string error;
        ASSERT_TRUE(PG50::TReplay::Parse(ReadText(files[0]), file, error)) << error;
        // The hand moved the pointer nearly every frame; the file keeps the moves that can matter, each as the
        // game got it, in order.
        auto moves = [](const PG50::TReplay& replay) {
            return std::count_if(replay.GetRecords().begin(), replay.GetRecords().end(), [](const auto& r) {
                return r.kind == PG50::TReplayRecord::kInput && r.event.type == PG50::TEvent::kMouseMove;
            });
        };
        const std::vector<std::string> got = InputLines(file), given = InputLines(run.botRecord);
        EXPECT_GT(moves(run.botRecord), 1000);
        EXPECT_LT(moves(file) * 10, moves(run.botRecord));
        size_t at = 0;
        for (const std::string& line : got) {
            while (at < given.size() && given[at] != line) ++at;
            ASSERT_LT(at, given.size()) << "not an input the game got, or out of order: " << line;
            ++at;
        }
        // Every click is there, and the replay comes to the same end.
        auto clicks = [](const std::vector<std::string>& lines) {
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find(" e " + std::to_string(PG50::TEvent::kMouseDown) + " ") != std::string::npos;
            });
        };
        EXPECT_EQ(clicks(got), clicks(given));
        RecordProperty(std::string(l.powerups ? "powerups" : "swaps") + "ReplayBytes",
                       std::to_string(fs::file_size(files[0])));
        RecordProperty(std::string(l.powerups ? "powerups" : "swaps") + "EveryMoveBytes",
                       std::to_string(run.botRecord.Write().size()));
        RecordProperty(std::string(l.powerups ? "powerups" : "swaps") + "GameTimeMs",
                       std::to_string(run.result.gameTimeMs));
        std::string errors;
        const board_test::simResult replayed =
            RunSim("replay " + files[0].string() + " --data " + BuiltData(), &errors);
        EXPECT_EQ(replayed.code, 0) << errors << replayed.out;
        EXPECT_EQ(board_test::FieldOf(replayed.out, "earnings"),
                  board_test::FieldOf(veltrana::sim::playJson(run.result, false), "earnings"));
    }
}

TEST(GameReplay, ALevelLeftAndResumedGoesOnInItsFileAndReplaysToTheSameEnd) {
    VELTRANA_REQUIRE(!BuiltData().empty(), "the built data tree ($VELTRANA_DATA)");
    userFolder folder("resume");
    veltrana::sim::engineOptions engine;
    engine.dataDir = BuiltData();
    engine.seed = 11;
    engine.userDir = folder.path.string();
    playResult second;
    {
        levelSession session(engine, 0, 0);
        ASSERT_EQ(session.error(), "");
        PG50::TPlatform::GetInstance()->SetConfig(levelRecorder::kRecordConfig, "1");
        ASSERT_TRUE(session.open());
        session.recordDraws(false);
        playOptions options;
        options.maxMs = 20000;
        session.bot().playOpenLevel(*session.game(), options);
        // The pause menu's save-and-quit, as a player leaves: Escape, then its quit button.
        PG50::TEvent escape;
        escape.type = PG50::TEvent::kKeyDown;
        escape.param1 = PG50::TEvent::kEscape;
        PG50::TEvent escapeUp = escape;
        escapeUp.type = PG50::TEvent::kKeyUp;
        session.queue({escape});
        session.queue({escapeUp});
        for (int i = 0; i < 30; ++i) session.frame();
        ASSERT_NE(session.dialog(), nullptr);
        const PG50::TWindow* quit = session.dialog()->GetChildWindow("quit");
        ASSERT_NE(quit, nullptr);
        session.bot().clickWindow(*quit);
        for (int i = 0; i < 200 && session.gameOnScreen(); ++i) session.frame();
        ASSERT_EQ(session.gameOnScreen(), nullptr);
        for (int i = 0; i < 60; ++i) session.frame();
        ASSERT_TRUE(session.open());
        EXPECT_TRUE(session.game()->levelRun().resuming);
        second = session.bot().playOpenLevel(*session.game(), playOptions{});
        PG50::TPlatform::GetInstance()->SetConfig(levelRecorder::kRecordConfig, "0");
    }
    ASSERT_TRUE(second.completed) << second.error;
    const std::vector<fs::path> files = folder.replays();
    ASSERT_EQ(files.size(), 1u);
    const std::string text = ReadText(files[0]);
    EXPECT_NE(text.find(" m left\n"), std::string::npos);
    EXPECT_NE(text.find(" m resumed\n"), std::string::npos);
    std::string errors;
    const board_test::simResult replayed = RunSim("replay " + files[0].string() + " --data " + BuiltData(), &errors);
    EXPECT_EQ(replayed.code, 0) << errors;
    EXPECT_EQ(board_test::FieldOf(replayed.out, "earnings"),
              board_test::FieldOf(veltrana::sim::playJson(second, false), "earnings"));
}

TEST(GameReplay, TheFolderKeepsTheNewestTwentyAndNothingElseIsTouched) {
    VELTRANA_REQUIRE(!BuiltData().empty(), "the built data tree ($VELTRANA_DATA)");
    userFolder folder("keep");
    fs::create_directories(folder.path / "replays");
    for (int i = 0; i < 25; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "20200101-0000%02d-000-s00-l0.replay", i);
        std::ofstream(folder.path / "replays" / name) << "old\n";
    }
    std::ofstream(folder.path / "replays" / "notes.txt") << "the player's own\n";
    PlayRecorded(folder, 0, 0, 2, "", false);
    const std::vector<fs::path> files = folder.replays();
    ASSERT_EQ(files.size(), levelRecorder::kKeptFiles);
    // The oldest six went (five over, and room for the new one); the new one sorts last.
    EXPECT_EQ(files.front().filename().string(), "20200101-000006-000-s00-l0.replay");
    EXPECT_NE(ReadText(files.back()).rfind("veltrana-replay ", 0), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.path / "replays" / "notes.txt"));
}

TEST(GameReplay, AFolderThatCannotBeWrittenCostsTheReplayOnly) {
    VELTRANA_REQUIRE(!BuiltData().empty(), "the built data tree ($VELTRANA_DATA)");
    // Nothing can be made in /proc, not even by root: the recording's file cannot be opened.
    userFolder folder("unwritable");
    fs::create_directory_symlink("/proc", folder.path / "replays");
    const levelRun run = PlayRecorded(folder, 0, 0, 5, "", false);
    EXPECT_TRUE(run.result.completed) << run.result.error;
    int recorderLines = 0;
    for (const std::string& line : run.log) recorderLines += line.find("levelRecorder:") != std::string::npos;
    EXPECT_EQ(recorderLines, 1);
    // Told in the log only: the level went on as if nothing had happened (no message stopped it).
    // The level's result reached the player's progress all the same.
    userFolder other("unwritable-compare");
    const levelRun plain = PlayRecorded(other, 0, 0, 5, "", false, false);
    EXPECT_EQ(veltrana::sim::playJson(run.result, false), veltrana::sim::playJson(plain.result, false));
}

TEST(GameReplay, ADiskThatFillsUpWhileRecordingCostsTheReplayOnly) {
    VELTRANA_REQUIRE(!BuiltData().empty(), "the built data tree ($VELTRANA_DATA)");
    // A folder of one page on a file system of its own, in a mount namespace of this test's process alone:
    // the header and the first inputs fit, then the disk is full in the middle of the level.
    userFolder folder("full");
    fs::create_directories(folder.path / "replays");
    const bool ownMounts = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           ::mount("tmpfs", (folder.path / "replays").c_str(), "tmpfs", 0, "size=4k") == 0;
    VELTRANA_REQUIRE(ownMounts, "a mount namespace of the test's own (root)");
    const levelRun run = PlayRecorded(folder, 0, 0, 5, "", false);
    EXPECT_TRUE(run.result.completed) << run.result.error;
    int recorderLines = 0;
    for (const std::string& line : run.log) {
        recorderLines += line.find("levelRecorder:") != std::string::npos;
        if (line.find("levelRecorder:") != std::string::npos) EXPECT_NE(line.find("is the disk full?"), std::string::npos) << line;
    }
    EXPECT_EQ(recorderLines, 1);
    // What was written before the disk filled is a replay cut short, which reads (and is refused as cut).
    const std::vector<fs::path> files = folder.replays();
    ASSERT_EQ(files.size(), 1u);
    PG50::TReplay cut;
    std::string error;
    const std::string text = ReadText(files[0]);
    EXPECT_TRUE(PG50::TReplay::Parse(text.substr(0, text.rfind('\n') + 1), cut, error)) << error;
    EXPECT_EQ(cut.GetResult(), "");
    // The level went on as it does with nothing recorded.
    userFolder other("full-compare");
    const levelRun plain = PlayRecorded(other, 0, 0, 5, "", false, false);
    EXPECT_EQ(veltrana::sim::playJson(run.result, false), veltrana::sim::playJson(plain.result, false));
    ::umount((folder.path / "replays").c_str());
}

TEST(GameReplay, DrawingMoreOrLessChangesNothingInTheLevel) {
    VELTRANA_REQUIRE(!BuiltData().empty(), "the built data tree ($VELTRANA_DATA)");
    // Lightning, chain lightning and the earthquake shake and flicker as they are drawn; each picture drawn
    // three times a frame instead of once must give the same level.
    userFolder once("draw-once"), thrice("draw-thrice");
    const char* charges = "1=2,2=2,3=2,4=1";
    const levelRun a = PlayRecorded(once, 2, 4, 23, charges, true, false, 0);
    const levelRun b = PlayRecorded(thrice, 2, 4, 23, charges, true, false, 2);
    ASSERT_TRUE(a.result.ran);
    EXPECT_FALSE(a.result.powerupsUsed.empty());
    EXPECT_EQ(veltrana::sim::playJson(a.result, true), veltrana::sim::playJson(b.result, true));
    EXPECT_EQ(a.botRecord.Write(), b.botRecord.Write());
}

}  // namespace
