// veltrana-sim play --input keys|pad: a level is cleared, its power-ups fired and aimed, by key or pad events
// alone; each run is the same for its seed, and its recording replays as it was played. The campaign's first
// station is played the same way from the main menu on.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/event.h"
#include "base/replay.h"
#include "requirement.h"
#include "sim_run.h"

namespace fs = std::filesystem;
using board_test::BuiltData;
using board_test::FieldOf;
using board_test::RunSim;
using board_test::simResult;
using PG50::TEvent;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The power-ups of a run's JSON, each with whether it was aimed at a cell.
std::map<int, bool> PowerupsUsed(const std::string& json) {
    std::map<int, bool> used;
    const std::regex use("\"weapon\": ([0-9]+), \"target\": (null|\\[)");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), use); it != std::sregex_iterator(); ++it)
        used[std::stoi((*it)[1])] = (*it)[2] == "[";
    return used;
}

// The whole "powerupsUsed" list of a run's JSON: each power-up's number, target and time.
std::string PowerupsText(const std::string& json) {
    std::smatch list;
    if (!std::regex_search(json, list, std::regex("\"powerupsUsed\": \\[(\\{[^}]*\\}(, )?)*\\]"))) return "<missing>";
    return list.str();
}

// "W=N,W=N" as a map.
std::map<int, int> Charges(const std::string& text) {
    std::map<int, int> charges;
    const std::regex item("([0-9]+)=([0-9]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
        charges[std::stoi((*it)[1])] = std::stoi((*it)[2]);
    return charges;
}

TEST(SimInput, LevelsAndTheirPowerUpsAreClearedWithTheKeysAndWithThePadAlone) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    struct Case {
        const char* input;
        const char* level;
        bool powerups;
    };
    const char* kArmed = "--station 2 --level 3 --seed 3 --charges 1=1,2=1,3=1,4=1,5=1,6=1,7=1 --use-powerups";
    const std::vector<Case> cases = {{"keys", "--station 0 --level 0 --seed 3", false},
                                     {"pad", "--station 0 --level 0 --seed 3", false},
                                     {"keys", kArmed, true},
                                     {"pad", kArmed, true}};
    const fs::path work = fs::temp_directory_path() / ("veltrana-sim-input-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.level);
        fs::remove_all(work);
        fs::create_directories(work / "user");
        const std::string replayPath = (work / "run.replay").string();
        const std::string args = std::string("play ") + c.level + " --input " + c.input + " --data " + data +
                                 " --user " + (work / "user").string();
        const simResult run = RunSim(args + " --record " + replayPath);
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(FieldOf(run.out, "completed"), "true") << run.out;
        EXPECT_EQ(FieldOf(run.out, "remainingTiles"), "0") << run.out;
        EXPECT_GT(std::stoi(FieldOf(run.out, "moves")), 0);

        // Nothing but keys reached the play window: from the pad every one of them, from the keyboard none.
        PG50::TReplay replay;
        std::string error;
        ASSERT_TRUE(PG50::TReplay::Parse(ReadText(replayPath), replay, error)) << error;
        const bool pad = std::string(c.input) == "pad";
        int keys = 0, digits = 0;
        for (const PG50::TReplayRecord& r : replay.GetRecords()) {
            if (r.kind != PG50::TReplayRecord::kInput) continue;
            ASSERT_TRUE(r.event.type == TEvent::kKeyDown || r.event.type == TEvent::kKeyUp) << "event " << r.event.type;
            EXPECT_EQ((r.event.param2 & TEvent::kFromPad) != 0, pad);
            keys += 1;
            if (r.event.param1 >= '1' && r.event.param1 <= '8') digits += 1;
        }
        EXPECT_GT(keys, 0);
        // The pad chooses its power-ups with the shoulders; the keyboard presses their numbers.
        EXPECT_EQ(digits > 0, c.powerups && !pad);

        if (c.powerups) {
            // A targeted and an untargeted one at least, and each one's charge spent: the next level the
            // player starts holds none of them any more.
            const std::map<int, bool> used = PowerupsUsed(run.out);
            bool aimed = false, untargeted = false;
            for (const auto& [w, target] : used) (target ? aimed : untargeted) = true;
            EXPECT_TRUE(aimed && untargeted) << run.out;
            const std::string afterPath = (work / "after.replay").string();
            ASSERT_EQ(RunSim("play --station 0 --level 0 --max-ms 16 --data " + data + " --user " +
                             (work / "user").string() + " --record " + afterPath)
                          .code,
                      0);
            PG50::TReplay after;
            ASSERT_TRUE(PG50::TReplay::Parse(ReadText(afterPath), after, error)) << error;
            const std::map<int, int> left = Charges(*after.Find("charges"));
            for (int w = 1; w <= 7; ++w) EXPECT_EQ(left.at(w), used.count(w) ? 0 : 1) << "power-up " << w;
        }

        // The same seed, the same run; and the recording plays back to the same end.
        fs::remove_all(work / "user");
        fs::create_directories(work / "user");
        EXPECT_EQ(RunSim(args).out, run.out);
        // The power-ups came as keys, with no record of their own: the replay names them as the run did, from
        // the charges the play window took.
        const simResult replayed = RunSim("replay " + replayPath + " --data " + data);
        ASSERT_EQ(replayed.code, 0) << replayed.out;
        EXPECT_EQ(PowerupsText(replayed.out), PowerupsText(run.out));
        EXPECT_NE(PowerupsText(run.out), "<missing>");
        for (const char* field : {"completed", "gameTimeMs", "moves", "earnings", "stats", "remainingTiles"})
            EXPECT_EQ(FieldOf(replayed.out, field), FieldOf(run.out, field)) << field;
    }
    fs::remove_all(work);
}

TEST(SimInput, TheFirstStationIsPlayedFromTheMainMenuOnWithThePadOrTheKeysAlone) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const fs::path user = fs::temp_directory_path() / ("veltrana-sim-input-campaign-" + std::to_string(::getpid()));
    for (const char* input : {"pad", "keys", "mouse"}) {
        SCOPED_TRACE(input);
        fs::remove_all(user);
        const simResult run = RunSim(std::string("campaign --until-station 1 --seed 5 --input ") + input + " --data " +
                                     data + " --user " + user.string());
        ASSERT_EQ(run.code, 0) << run.out;
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        ASSERT_GE(lines.size(), 7u) << run.out;
        // The main menu, the story, the map, its dialogs, the levels and their result dialogs.
        for (int level = 0; level < 6; ++level) {
            EXPECT_EQ(FieldOf(lines[level], "station"), "0");
            EXPECT_EQ(FieldOf(lines[level], "level"), std::to_string(level));
            EXPECT_EQ(FieldOf(lines[level], "completed"), "true") << lines[level];
        }
        EXPECT_EQ(FieldOf(lines[5], "landmark"), "true");
        const std::string& totals = lines.back();
        EXPECT_EQ(FieldOf(totals, "landmarks"), "1");
        const bool mouse = std::string(input) == "mouse";
        EXPECT_EQ(FieldOf(totals, "mouseEvents") == "0", !mouse) << totals;
        EXPECT_EQ(FieldOf(totals, "keyEvents") == "0", mouse) << totals;
    }
    fs::remove_all(user);
}

TEST(SimInput, AnInputItDoesNotKnowIsRefused) {
    for (const char* args : {"play --station 0 --level 0 --input joystick", "play --station 0 --level 0 --input",
                             "campaign --input", "campaign --input touch"})
        EXPECT_EQ(RunSim(args).code, 2) << args;
}

}  // namespace
