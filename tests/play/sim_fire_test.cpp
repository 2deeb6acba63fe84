// veltrana-sim fire and the bot's power-ups: a power-up fired on the shipped first level through the play
// window's button and mouse handlers, the targets that must not fire, refused arguments, and "play" with
// charges, whose bot fires a power-up when no move is left that wears a tile down.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_rules.h"
#include "board_fixture.h"
#include "progress/wtype.h"
#include "requirement.h"
#include "sim_run.h"

namespace fs = std::filesystem;

namespace {

using board_test::BuiltData;
using board_test::FieldOf;
using board_test::RunSim;
using board_test::simResult;

int Number(const std::string& json, const std::string& name) { return std::stoi(FieldOf(json, name)); }
int Member(const std::string& object, const std::string& name) { return std::stoi(FieldOf(object, name)); }

// The tile hits a board of the simulator's JSON still needs: its tile digits, row by row.
int HitsOn(const std::string& board) {
    const size_t start = board.find("\"tiles\": [");
    if (start == std::string::npos) return -1;
    int hits = 0;
    bool inRow = false;
    for (size_t i = start + 10; i < board.size() && board[i] != ']'; ++i) {
        if (board[i] == '"') inRow = !inRow;
        else if (inRow) hits += veltrana::tileHitsNeeded(board[i] - '0');
    }
    return hits;
}

struct fireCase {
    const char* args;
    const char* target;
    int minEffectMs, maxEffectMs;   // the power-up's own length, plus the steps of its fade
    bool changesBoard = true;
};

TEST(SimFireCommand, EachPowerUpRunsOnTheFirstLevel) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const fireCase cases[] = {
        {"--weapon 1 --at 9,5", "[9, 5]", 7500, 7500 + 20 * 16},
        {"--weapon 3 --at 9,5", "[9, 5]", 8400, 8400 + 20 * 16},
        {"--weapon 6", "null", 7140 + 100 * 16, 7140 + 103 * 16},
        // 7 s of wind and the blocks' 1.7 s.
        {"--weapon 2", "null", 8700, 8700 + 2 * 16},
        // The wave over the stretch and a cell either side at 1.8 px a step, 3 s of washing, the fade.
        {"--weapon 4 --at 9,5", "[9, 5]", 3000 + 80 * 16 / 2 + 17 * 16, 3000 + (19 * 40 + 80) * 16 * 10 / 18 + 20 * 16},
        {"--weapon 5 --at 9,5", "[9, 5]", 3000 + 80 * 16 / 2 + 17 * 16, 3000 + (9 * 40 + 80) * 16 * 10 / 18 + 20 * 16},
        // 30 s from the start, then the fade out; the board is left as it was.
        {"--weapon 7", "null", 30000 + 200 * 16, 30000 + 215 * 16, false},
    };
    for (const fireCase& c : cases) {
        SCOPED_TRACE(c.args);
        const simResult run = RunSim(std::string("fire --station 0 --level 0 --seed 4 ") + c.args + " --data " + data);
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(FieldOf(run.out, "fired"), "true");
        EXPECT_NE(run.out.find(std::string("\"target\": ") + c.target + ",\n"), std::string::npos) << run.out;
        EXPECT_EQ(Number(run.out, "chargesBefore"), 1);
        EXPECT_EQ(Number(run.out, "chargesAfter"), 0);
        EXPECT_GE(Number(run.out, "effectMs"), c.minEffectMs);
        EXPECT_LE(Number(run.out, "effectMs"), c.maxEffectMs);
        const std::string tiles = FieldOf(run.out, "remainingTiles");
        EXPECT_LE(Member(tiles, "settled"), Member(tiles, "before"));
        // Every hit is counted as it is made: the count is the board's in the step the power-up ends.
        EXPECT_EQ(Member(tiles, "done"), HitsOn(FieldOf(run.out, "done")));
        // The level clock stood still while the power-up ran; it runs again while the board settles.
        const std::string time = FieldOf(run.out, "remainingTimeMs");
        EXPECT_LT(Member(time, "before") - Member(time, "settled"), Number(run.out, "effectMs") / 2);
        if (c.changesBoard) {
            EXPECT_NE(FieldOf(run.out, "settled"), FieldOf(run.out, "before"));
        } else {
            EXPECT_EQ(FieldOf(run.out, "settled"), FieldOf(run.out, "before"));
        }
        EXPECT_EQ(FieldOf(run.out, "log"), "[]");
    }
}

TEST(SimFireCommand, TargetsWithoutATileDoNotFireAndCostNothing) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    for (const char* args : {"--weapon 3 --at 0,0", "--weapon 1 --at 0,11", "--weapon 3", "--weapon 4 --at 0,0",
                             "--weapon 5 --at 21,11", "--weapon 5"}) {
        SCOPED_TRACE(args);
        const simResult run = RunSim(std::string("fire --station 0 --level 0 --seed 4 ") + args + " --data " + data);
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(FieldOf(run.out, "fired"), "false");
        EXPECT_EQ(Number(run.out, "chargesAfter"), Number(run.out, "chargesBefore"));
        EXPECT_EQ(FieldOf(run.out, "settled"), FieldOf(run.out, "before"));
    }
}

TEST(SimFireCommand, ArgumentsItCannotUseAreRefused) {
    for (const char* args : {"fire --station 0 --level 0", "fire --station 0 --level 0 --weapon 0",
                             "fire --station 0 --level 0 --weapon 8", "fire --station 0 --level 0 --weapon 1 --at 22,3",
                             "fire --station 0 --level 0 --weapon 1 --at 3", "fire --level 0 --weapon 1"})
        EXPECT_EQ(RunSim(args).code, 2) << args;
    EXPECT_EQ(RunSim("fire --station 0 --level 0 --weapon 1 --data /nonexistent/veltrana-data").code, 1);
    for (const char* args : {"play --station 0 --level 0 --charges 9=1", "play --station 0 --level 0 --charges 3",
                             "play --station 0 --level 0 --charges"})
        EXPECT_EQ(RunSim(args).code, 2) << args;
}

// A level of simple tiles and one tile on a cell of its own, which no move can reach: the bot strikes it with
// the power-up it holds, aimed at that cell. The lightning clears a triple tile at once; a sweep wears a tile
// down one step, so its tile is a double.
TEST(SimPlayCommand, TheBotStrikesTheLastTileLeftWithThePowerUpItHolds) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const std::pair<int, char> cases[] = {{veltrana::LIGHTNING, '3'}, {veltrana::TSUNAMI, '2'}, {veltrana::LANDSLIDE, '2'}};
    for (const auto& [weapon, tile] : cases) {
        SCOPED_TRACE(weapon);
        std::vector<std::string> rows(10, std::string(20, '0'));
        for (int r = 2; r <= 7; ++r) rows[r] = "00000111111111110000";
        rows[8][2] = tile;   // cell (3, 9)
        const fs::path work = board_test::SmallDataTree(data, "veltrana-sim-powerups", rows, board_test::levelParts(),
                                                        {"scripts", "strings", "fonts", "particlesystems", "audio", "pics"});
        ASSERT_FALSE(work.empty());
        const simResult run = RunSim("play --station 0 --level 0 --seed 5 --max-ms 60000 --charges " +
                                     std::to_string(weapon) + "=1 --use-powerups --data " + work.string());
        fs::remove_all(work);
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_NE(run.out.find("\"powerupsUsed\": [{\"weapon\": " + std::to_string(weapon) +
                               ", \"target\": [3, 9], \"atMs\": "),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(FieldOf(run.out, "completed"), "true");
        EXPECT_EQ(FieldOf(run.out, "log"), "[]");
    }
}

}  // namespace
