// veltrana-sim campaign: a new player plays the first two stations through the main menu and the world map.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "requirement.h"
#include "sim_run.h"

namespace fs = std::filesystem;
using board_test::BuiltData;
using board_test::FieldOf;
using board_test::RunSim;
using board_test::simResult;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SimCampaignCommand, TheFirstTwoStationsArePlayedAndBothLandmarksBought) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const fs::path user = fs::temp_directory_path() / ("veltrana-sim-campaign-" + std::to_string(::getpid()));
    fs::remove_all(user);
    const std::string args = "campaign --until-station 2 --seed 5 --data " + data + " --user " + user.string();
    const simResult run = RunSim(args);
    ASSERT_EQ(run.code, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 13u) << run.out;   // twelve levels at least, then the totals

    // Every level line is a level played to its result; the landmarks are bought after each station's sixth.
    std::vector<std::string> landmarks;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_EQ(FieldOf(line, "completed"), "true") << line;
        EXPECT_NE(FieldOf(line, "bought"), "<missing>") << line;
        if (FieldOf(line, "landmark") == "true") landmarks.push_back(FieldOf(line, "station") + "." + FieldOf(line, "level"));
    }
    EXPECT_EQ(landmarks, (std::vector<std::string>{"0.5", "1.5"}));
    // The first station is played from its first level on, in order.
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(FieldOf(lines[level], "station"), "0");
        EXPECT_EQ(FieldOf(lines[level], "level"), std::to_string(level));
    }
    const std::string& totals = lines.back();
    EXPECT_EQ(FieldOf(totals, "finished"), "false");
    EXPECT_EQ(FieldOf(totals, "landmarks"), "2");
    EXPECT_EQ(FieldOf(totals, "levelsPlayed"), std::to_string(lines.size() - 1));
    EXPECT_EQ(std::stoi(FieldOf(totals, "replays")), int(lines.size()) - 1 - 12);

    // The progress is the player's own: a second campaign in the same folder finds both landmarks standing.
    const simResult again = RunSim(args);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(FieldOf(again.out, "levelsPlayed"), "0") << again.out;
    fs::remove_all(user);
}

TEST(SimCampaignCommand, ArgumentsItCannotUseAreRefused) {
    for (const char* args : {"campaign --until-station 0", "campaign --until-station 21", "campaign --pace fast",
                             "campaign --seed -1", "campaign --station 1"})
        EXPECT_EQ(RunSim(args).code, 2) << args;
}

}  // namespace
