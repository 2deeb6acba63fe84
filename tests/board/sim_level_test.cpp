// veltrana-sim level: the JSON it prints for a small level, with and without the random items, and the
// log of a broken level.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "sim_run.h"

using board_test::BoardTest;
using board_test::RunSim;
using board_test::simResult;

namespace {

// The strings of one array field, in order (escapes are kept as they stand).
std::vector<std::string> ArrayOf(const std::string& json, const std::string& field) {
    std::vector<std::string> values;
    size_t pos = json.find("\"" + field + "\": [");
    // An absent field gives the same empty result as an empty array, so a test that cares about
    // the difference has to look for the field's text as well.
    if (pos == std::string::npos) return values;
    pos = json.find('[', pos) + 1;
    while (pos < json.size() && json[pos] != ']') {
        if (json[pos] != '"') {
            ++pos;
            continue;
        }
        std::string value;
        // The inner loop reads a string to its closing quote, so a bracket inside it, as in the
        // log line with "[Table]", does not end the array.
        for (++pos; pos < json.size() && json[pos] != '"'; ++pos) {
            // A backslash is copied together with the character after it, so an escaped quote does
            // not close the string: a\"b comes out as those four characters.
            if (json[pos] == '\\' && pos + 1 < json.size()) value += json[pos++];
            value += json[pos];
        }
        values.push_back(value);
        ++pos;
    }
    return values;
}

class SimTest : public BoardTest {
protected:
    // The program is pointed at the folder the harness writes to, so files made by a test are the
    // ones it loads.
    std::string Data() const { return harness->DataDir().string(); }
};

TEST_F(SimTest, TheLevelCommandPrintsTheLoadedBoard) {
    const simResult run = RunSim("level levels/level_small --data " + Data() + " --seed 3");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("\"remainingTime\": 90000"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"remainingTiles\": 17"), std::string::npos);
    EXPECT_NE(run.out.find("\"resourceLevels\": [1, 2, 3, 1]"), std::string::npos);
    EXPECT_NE(run.out.find("\"itemStyles\": [1, 2, 3, 4]"), std::string::npos);
    const auto tiles = ArrayOf(run.out, "tiles");
    ASSERT_EQ(tiles.size(), 12u);
    // The rows are 22 wide and include the outer frame, so the string index is the board column:
    // the block spans columns 3 to 7, with a 6 on either side at 2 and 8.
    EXPECT_EQ(tiles[3], "0061222160000000000000");
    EXPECT_EQ(tiles[8], "0000000000000000636000");
    const auto borders = ArrayOf(run.out, "borders");
    ASSERT_EQ(borders.size(), 12u);
    EXPECT_EQ(borders[0], "......................");
    EXPECT_EQ(borders[1], "..eaaaaaf" + std::string(13, '.')) << "a corner, the block's top edge, a corner";
    // The tile stands alone at column 17 of row 8, so its pieces are at 16 and 18, where the tile
    // row has its 6s.
    EXPECT_EQ(borders[8], std::string(16, '.') + "c.d...") << "the lonely tile's left and right pieces";
    const auto items = ArrayOf(run.out, "items");
    const auto flags = ArrayOf(run.out, "flags");
    ASSERT_EQ(items.size(), 12u);
    ASSERT_EQ(flags.size(), 12u);
    for (int row = 0; row < 12; ++row) {
        ASSERT_EQ(items[row].size(), 22u);
        for (int col = 0; col < 22; ++col) {
            const char tile = tiles[row][col];
            // Items lie exactly on the tiles 1 to 5; the 0 and 6 cells stay empty. Flag 7 goes
            // with the tiles 4 and 5 alone.
            EXPECT_EQ(items[row][col] != '0', tile >= '1' && tile <= '5') << row << "," << col;
            EXPECT_EQ(flags[row][col], tile == '4' || tile == '5' ? '7' : '0') << row << "," << col;
        }
    }
    EXPECT_TRUE(ArrayOf(run.out, "log").empty());
    // ArrayOf() would also be empty if the field were missing, so the text itself is checked.
    EXPECT_NE(run.out.find("\"log\": []"), std::string::npos);

    EXPECT_EQ(RunSim("level levels/level_small --data " + Data() + " --seed 3").out, run.out) << "one seed, one board";
}

TEST_F(SimTest, WithoutFillingTheBoardHasNoItems) {
    const simResult run = RunSim("level levels/level_small --no-fill --data " + Data());
    ASSERT_EQ(run.code, 0);
    for (const std::string& row : ArrayOf(run.out, "items")) EXPECT_EQ(row, std::string(22, '0'));
}

TEST_F(SimTest, TheLogHoldsEveryLineOfTheLoadInOrder) {
    // The table row is "1x" and a carriage return: the 1 is a valid tile, while x (120) and the
    // return (13) are each reported. The file then ends inside the table, and the sections that
    // never came are reported after that.
    harness->WriteDataFile("levels/broken", "[Common]\r\nremainingTime=\"30\"\r\n#\r\n[Table]\r\n1x\r\n");
    const simResult run = RunSim("level levels/broken --data " + Data());
    // A level that opens but is broken still counts as loaded, so the exit code stays 0 and the
    // faults show only in the log.
    ASSERT_EQ(run.code, 0);
    const std::vector<std::string> expected = {
        "!E! Game::loadLevel This kind of tile is nonexistent: 120",
        "!E! Game::loadLevel This kind of tile is nonexistent: 13",
        "!E! Game::loadLevel:[Table] File Shouldn't end here!",
        "!E! Game::loadLevel: BorderStyle file not found!",
        "!E! Game:loadLevel: Some basic items are not initialized! Sg missing from the level File!",
        "!E! Game::loadLevel: ItemStyle file not found!",
        "!E! Game::fillBoard: the level has no item styles",
    };
    EXPECT_EQ(ArrayOf(run.out, "log"), expected);
    // The file gives the time in seconds and the program prints milliseconds, so 30 becomes 30000.
    EXPECT_NE(run.out.find("\"remainingTime\": 30000"), std::string::npos);
}

TEST_F(SimTest, AMissingLevelOrAWrongCallFails) {
    const simResult missing = RunSim("level levels/none --data " + Data());
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(ArrayOf(missing.out, "log"),
              std::vector<std::string>{"!E! Game::loadLevel: can't open the level file: levels/none"});
    // The single quotes are for the command line and do not reach the path, which lets the double
    // quote inside it arrive as part of the name.
    const simResult quoted = RunSim("level 'levels/a\"b' --data " + Data());
    EXPECT_EQ(ArrayOf(quoted.out, "log"),
              std::vector<std::string>{"!E! Game::loadLevel: can't open the level file: levels/a\\\"b"})
        << "the quote is escaped in the JSON text";
    // Code 2 marks a wrong call, here a missing level name, a seed that is no number and an
    // unknown command; code 1 above marks a level that can't be opened.
    EXPECT_EQ(RunSim("level").code, 2);
    EXPECT_EQ(RunSim("level levels/level_small --seed x --data " + Data()).code, 2);
    EXPECT_EQ(RunSim("fly").code, 2);
}

}  // namespace
