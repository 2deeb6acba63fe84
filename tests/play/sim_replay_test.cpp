// veltrana-sim play --record and veltrana-sim replay: bot runs played back through the play window end as they
// were recorded, and files that are cut, changed, empty or made elsewhere are refused or reported as diverged.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "play_fixture.h"
#include "requirement.h"
#include "sim_run.h"

namespace fs = std::filesystem;

namespace {

using board_test::BuiltData;
using board_test::FieldOf;
using board_test::RunSim;
using board_test::simResult;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The file's lines with `records` (each "TIME ...") put in after the records of the same time or earlier.
std::string WithRecords(std::vector<std::string> lines, const std::vector<std::string>& records) {
    for (const std::string& record : records) {
        const long long at = std::stoll(record);
        size_t i = 0;
        while (i < lines.size() && lines[i] != "inputs") ++i;
        for (++i; i < lines.size() && lines[i].rfind("end ", 0) != 0 && std::stoll(lines[i]) <= at; ++i) {
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), record);
    }
    return Joined(lines);
}

fs::path WorkFile(const std::string& name) {
    return fs::temp_directory_path() / ("veltrana-replay-" + std::to_string(::getpid()) + "-" + name);
}

struct recordedRun {
    const char* what;
    const char* args;
    const char* mustShow;   // a piece of the play JSON that shows the run had what it is here for
};

TEST(SimReplay, BotRunsWithPowerUpsTubesAndChallengesReplayAsRecorded) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const recordedRun runs[] = {
        {"a run cut short by its time limit", "--station 0 --level 0 --seed 3 --max-ms 30000", "\"completed\": false"},
        {"test tubes and a challenge", "--station 2 --level 0 --seed 1 --charges 3=0", "\"outcome\": \"collected\""},
        {"a lightning's long run", "--station 2 --level 4 --seed 23 --use-powerups --charges 3=1",
         "\"powerupsUsed\": [{\"weapon\": 3, "},
        {"several power-ups, aimed and not", "--station 5 --level 2 --seed 7 --use-powerups --charges 1=2,2=2,4=1,5=1,6=1,7=1",
         "{\"weapon\": 6, \"target\": null"},
    };
    for (const recordedRun& run : runs) {
        const fs::path file = WorkFile("run.rep");
        const simResult played = RunSim(std::string("play ") + run.args + " --data " + data + " --record " + file.string());
        ASSERT_EQ(played.code, 0) << run.what << "\n" << played.out;
        EXPECT_NE(played.out.find(run.mustShow), std::string::npos) << run.what << "\n" << played.out;
        const std::string text = ReadText(file);
        EXPECT_EQ(text.rfind("veltrana-replay 1\ngame ", 0), 0u) << run.what;
        for (const char* key : {"\ndata ", "\nstation ", "\nlevel ", "\ncharges ", "\nseed ", "\nmaxms ", "\ninputs\n", " c ", " e ",
                                "\nend {\"completed\": "})
            EXPECT_NE(text.find(key), std::string::npos) << run.what << ": " << key;
        std::string errors;
        const simResult replayed = RunSim("replay " + file.string() + " --data " + data, &errors);
        fs::remove(file);
        EXPECT_EQ(replayed.code, 0) << run.what << "\n" << errors;
        EXPECT_EQ(replayed.out, played.out) << run.what;
    }
}

TEST(SimReplay, FilesItCannotUseAreRefusedAndChangedOnesDiverge) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const fs::path file = WorkFile("base.rep");
    ASSERT_EQ(RunSim("play --station 0 --level 0 --seed 3 --max-ms 30000 --data " + data + " --record " + file.string()).code, 0);
    const std::string text = ReadText(file);
    fs::remove(file);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 30u);
    auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string changed = text;
        const size_t at = changed.find(from);
        if (at != std::string::npos) changed.replace(at, from.size(), to);
        return changed;
    };
    // The inputs of the first few moves kept, the rest gone: the board stops where they end.
    std::vector<std::string> fewInputs;
    int inputs = 0;
    for (const std::string& line : lines)
        if (line.find(" e ") == std::string::npos || ++inputs <= 12) fewInputs.push_back(line);
    // The second check's digest changed: the replay names that check.
    std::vector<std::string> checkChanged = lines;
    int checks = 0;
    for (std::string& line : checkChanged)
        if (line.find(" c ") != std::string::npos && ++checks == 2) {
            line = line.substr(0, line.find(" c ") + 3) + "0123456789abcdef";
            break;
        }
    struct badFile {
        const char* what;
        std::string text;
        int code;
        const char* says;
    } cases[] = {
        {"an empty file", "", 2, "empty"},
        {"a file cut before its end line", Joined(std::vector<std::string>(lines.begin(), lines.end() - 1)), 2, "cut short"},
        {"a file cut in the middle of a line", text.substr(0, text.size() / 2), 2, ""},
        {"not a replay", "hello\n", 2, "not a replay file"},
        {"another version of the format", replaced("veltrana-replay 1", "veltrana-replay 2"), 2, "version 2"},
        {"another version of the game", replaced("\ngame ", "\ngame 9"), 2, "recorded by version 9"},
        {"other level data", replaced("\ndata ", "\ndata 0"), 2, "other level data"},
        {"a level that does not exist", replaced("\nstation 0", "\nstation 20"), 2, "station"},
        {"no seed", replaced("\nseed ", "\nseeds "), 2, "seed"},
        {"a run longer than a replay plays", replaced("\nmaxms 30000", "\nmaxms 99999999999"), 2, "maxms"},
        {"an input the play window never gets", replaced(" e 1 0 0 ", " e 0 0 0 "), 2, "type 0"},
        {"a power-up that does not exist", replaced("\ninputs\n", "\ninputs\n0 e 200 9 -1 0 0\n"), 2, "type 200"},
        {"the inputs after the first moves gone", Joined(fewInputs), 3, "the board differs from the recording at check "},
        {"a check changed", Joined(checkChanged), 3, "the board differs from the recording at check 2 "},
        // Escape opens the pause menu once the bot's click on the level's first dialog (at 1280 ms) is done, and a
        // click on its quit button (pause.lua: the menu at y 372, the button at 304 within it) leaves the level.
        {"inputs that leave the level",
         WithRecords(lines, {"1400 e 6 0 0 0 0 1b", "1600 e 3 0 0 512 700", "1600 e 1 0 0 512 700",
                             "1616 e 2 0 0 512 700"}),
         3,
         "the play window closed at "},
        {"the result changed", replaced("\"remainingTiles\": ", "\"remainingTiles\": 1"), 3, "the result differs"},
    };
    for (const badFile& bad : cases) {
        const fs::path path = WorkFile("bad.rep");
        WriteText(path, bad.text);
        std::string errors;
        const simResult run = RunSim("replay " + path.string() + " --data " + data, &errors);
        fs::remove(path);
        EXPECT_EQ(run.code, bad.code) << bad.what << "\n" << errors;
        EXPECT_NE(errors.find(bad.says), std::string::npos) << bad.what << "\n" << errors;
        // A file it cannot use prints nothing; a diverged one prints the run as it went.
        EXPECT_EQ(run.out.empty(), bad.code == 2) << bad.what;
        EXPECT_EQ(FieldOf(run.out, "earnings") != "<missing>", bad.code == 3) << bad.what;
    }
    std::string errors;
    EXPECT_EQ(RunSim("replay " + WorkFile("none.rep").string() + " --data " + data, &errors).code, 2);
    EXPECT_NE(errors.find("cannot open"), std::string::npos) << errors;
    EXPECT_EQ(RunSim("replay").code, 2);
}

TEST(SimReplay, AReplayOnOtherLevelDataIsRefused) {
    // The same level number, another board: the level's data hash tells them apart before anything is played.
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const fs::path file = WorkFile("level.rep");
    ASSERT_EQ(RunSim("play --station 0 --level 0 --seed 5 --max-ms 5000 --data " + data + " --record " + file.string()).code, 0);
    const fs::path work = WorkFile("data");
    std::string level = ReadText(fs::path(data) / "levels" / "1-new");
    const size_t table = level.find("[Table]");
    ASSERT_NE(table, std::string::npos);
    // The tenth cell of the table's third row: a simple tile becomes a double one, or back.
    const size_t cell = level.find('\n', level.find('\n', level.find('\n', table) + 1) + 1) + 10;
    ASSERT_LT(cell, level.size());
    level[cell] = level[cell] == '1' ? '2' : '1';
    // The built tree as it is (linked, not copied) but for its levels folder, so that only the level differs.
    fs::remove_all(work);
    fs::create_directories(work);
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "levels") fs::create_directory_symlink(entry.path(), work / entry.path().filename());
    fs::copy(fs::path(data) / "levels", work / "levels", fs::copy_options::recursive);
    WriteText(work / "levels" / "1-new", level);
    std::string errors;
    const simResult run = RunSim("replay " + file.string() + " --data " + work.string(), &errors);
    EXPECT_EQ(run.code, 2) << errors;
    EXPECT_NE(errors.find("recorded with other level data"), std::string::npos) << errors;
    // The same files again read as the same data.
    WriteText(work / "levels" / "1-new", ReadText(fs::path(data) / "levels" / "1-new"));
    EXPECT_EQ(RunSim("replay " + file.string() + " --data " + work.string(), &errors).code, 0) << errors;
    fs::remove_all(work);
    fs::remove(file);
}

}  // namespace
