// veltrana-sim play: the bot's choice of move, and the command on the built data tree: a run cut short by
// --max-ms, a small level played to its result, and arguments it refuses.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "play_bot.h"
#include "play_fixture.h"
#include "requirement.h"
#include "sim_run.h"
#include "task_record.h"

using namespace play_test;
namespace fs = std::filesystem;

namespace {

using board_test::BuiltData;
using board_test::FieldOf;
using board_test::RunSim;
using board_test::simResult;

class BotTest : public PlayTest {};

// Two moves: the one in row 1 clears three double tiles, the one in row 6 hits only simple ones.
const std::vector<std::string> kTwoMoves = {"11221121", "11221122", "33443344", "33443344", "11221122", "11221121"};

TEST_F(BotTest, TheBotTakesTheMoveThatHitsTheMostTilesNotYetCleared) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kTwoMoves);
    const std::vector<veltrana::sim::botMove> moves = veltrana::sim::possibleMoves(*game);
    game->findPossibleMoves();
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(game->selection().hint.moves.size(), 2u);
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].first, game->selection().hint.moves[i].first) << i;
        EXPECT_EQ(moves[i].second, game->selection().hint.moves[i].second) << i;
    }
    EXPECT_EQ(moves[0].tilesHit, 3);
    EXPECT_EQ(moves[1].tilesHit, 0);
    // The lower move first: the row-1 move still wins on the tiles it hits.
    SetItems({"11221122", "11221122", "33443344", "33443344", "11221122", "11221121"});
    board[7][1].item.type = veltrana::IT_STONE;   // 1 1 2 2 1 1 3 2 in row 1: no move there
    board[8][1].item.type = veltrana::IT_MONEY;
    const std::optional<veltrana::sim::botMove> lower = veltrana::sim::chooseMove(*game);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->first, (boardPos{7, 6}));
    SetItems(kTwoMoves);
    const std::optional<veltrana::sim::botMove> chosen = veltrana::sim::chooseMove(*game);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->first, (boardPos{7, 1}));
    EXPECT_EQ(chosen->second, (boardPos{8, 1}));
    EXPECT_EQ(chosen->tilesHit, 3);
}

TEST_F(BotTest, ATieGoesToTheLowestRowOnTheBoardThenColumn) {
    Write("levels/1-new", LevelText(board_test::FullTable('1')));   // nothing left to clear: every move ties
    ASSERT_TRUE(Open());
    SetItems(kTwoMoves);
    const std::vector<veltrana::sim::botMove> moves = veltrana::sim::possibleMoves(*game);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].tilesHit, 0);
    EXPECT_EQ(moves[1].tilesHit, 0);
    ASSERT_GT(moves[1].first.row, moves[0].first.row);
    const std::optional<veltrana::sim::botMove> chosen = veltrana::sim::chooseMove(*game);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->first, moves[1].first);
    EXPECT_EQ(chosen->second, moves[1].second);
}

TEST_F(BotTest, AmongMovesThatHitNothingTheOneNearestATileLeftWins) {
    // One double tile left on the board, under neither move's run: the move nearer to it is taken, the
    // lower row only when both are as near.
    struct tileCase {
        int col, row;
        int chosenRow;
    };
    for (const tileCase& c : {tileCase{8, 3, 1}, tileCase{8, 5, 6}, tileCase{12, 8, 6}, tileCase{10, 1, 1}}) {
        std::vector<std::string> table = board_test::FullTable('1');
        table[c.row - 1][c.col - 1] = '2';
        Write("levels/1-new", LevelText(table));
        ASSERT_TRUE(Open());
        SetItems(kTwoMoves);
        const std::vector<veltrana::sim::botMove> moves = veltrana::sim::possibleMoves(*game);
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves[0].tilesHit + moves[1].tilesHit, 0);
        const std::optional<veltrana::sim::botMove> chosen = veltrana::sim::chooseMove(*game);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->first, (boardPos{7, c.chosenRow})) << "tile at " << c.col << "," << c.row;
    }
}

// The bot asks the play window for its moves and works out their runs on its own: on boards filled at
// random, its list is the hint's list, and the runs it expects of a move are the first ones the play
// window scores when the move is played by clicks.
TEST_F(BotTest, TheBotsMovesAndTheirRunsAreTheOnesThePlayWindowPlays) {
    Write("levels/1-new", LevelText(board_test::FullTable('2')));
    ASSERT_TRUE(OpenAndSettle());
    std::vector<veltrana::removedRun> scored;
    const veltrana::removedRunWatch watch([&scored](const veltrana::removedRun& run) { scored.push_back(run); });
    int runsChecked = 0;
    for (int round = 0; round < 12; ++round) {
        game->fillBoard();
        ASSERT_TRUE(RunUntilIdle()) << round;
        const std::vector<veltrana::sim::botMove> moves = veltrana::sim::possibleMoves(*game);
        game->findPossibleMoves();
        ASSERT_EQ(moves.size(), game->selection().hint.moves.size()) << round;
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].first, game->selection().hint.moves[i].first) << round << ", move " << i;
            EXPECT_EQ(moves[i].second, game->selection().hint.moves[i].second) << round << ", move " << i;
        }
        if (moves.empty()) continue;
        const veltrana::sim::botMove& move = moves[static_cast<size_t>(round) % moves.size()];
        scored.clear();
        ClickCell(move.first.col, move.first.row);
        ClickCell(move.second.col, move.second.row);
        ASSERT_TRUE(RunUntilIdle()) << round;
        ASSERT_GE(scored.size(), move.runs.size()) << round;
        std::multiset<std::pair<int, int>> expected, played;
        for (const veltrana::sim::botRun& run : move.runs) expected.insert({run.item, run.length});
        for (size_t i = 0; i < move.runs.size(); ++i) {
            const veltrana::removedRun& run = scored[i];
            played.insert({run.itemType, std::max(run.to.col - run.from.col, run.to.row - run.from.row) + 1});
        }
        EXPECT_EQ(expected, played) << "round " << round;
        runsChecked += static_cast<int>(move.runs.size());
    }
    EXPECT_GT(runsChecked, 0);
}

// The row-1 move of kTwoMoves hits three double tiles; in row 6 the same swap lines up another item.
std::vector<std::string> WithRowSix(const std::string& row) {
    std::vector<std::string> rows = kTwoMoves;
    rows[5] = row;
    return rows;
}

TEST_F(BotTest, TheBotLinesUpTheTestTubesFirst) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(WithRowSix("11228828"));
    const std::optional<veltrana::sim::botMove> chosen = veltrana::sim::chooseMove(*game);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->first, (boardPos{7, 6}));
}

// While a challenge runs the bot makes the runs it counts and keeps off the item it forbids; waiting, it
// plays as before (the row-1 move, which hits the double tiles).
TEST_F(BotTest, TheBotPlaysForTheRunningChallenge) {
    using challenge_test::Goal;
    using challenge_test::TaskRecord;
    using veltrana::IT_FOOD;
    using veltrana::IT_STONE;
    struct row {
        const char* what;
        veltrana::quickTaskRecord task;
        int wantedItem;      // a run of it is made, or 0
        int forbiddenItem;   // no run of it is made, or 0
    };
    const row rows[] = {
        {"runs of stone asked for", TaskRecord(veltrana::QT_MATCH, Goal(IT_STONE, 1, 2)), IT_STONE, 0},
        {"food forbidden", TaskRecord(veltrana::QT_AVOID, Goal(IT_FOOD, 0, 3)), 0, IT_FOOD},
        {"food forbidden beside stone", TaskRecord(veltrana::QT_MATCH_AVOID, Goal(IT_STONE, 1, 1), Goal(IT_FOOD, 1, 0)),
         IT_STONE, IT_FOOD},
        {"still waiting", TaskRecord(veltrana::QT_MATCH, Goal(IT_STONE, 1, 2), {}, {}, 20000, veltrana::TS_WAITING, 60000),
         IT_FOOD, 0},
    };
    ASSERT_TRUE(OpenAndSettle());
    for (const row& r : rows) {
        SetItems(WithRowSix("33443343"));
        game->resumeChallengeForTest(r.task);
        const std::optional<veltrana::sim::botMove> chosen = veltrana::sim::chooseMove(*game);
        ASSERT_TRUE(chosen) << r.what;
        bool wanted = r.wantedItem == 0, forbidden = false;
        for (const veltrana::sim::botRun& run : chosen->runs) {
            wanted = wanted || run.item == r.wantedItem;
            forbidden = forbidden || run.item == r.forbiddenItem;
        }
        EXPECT_TRUE(wanted) << r.what;
        EXPECT_FALSE(forbidden) << r.what;
    }
}

TEST(SimPlayCommand, TheRunReportsItsTestTubesAndChallenges) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const simResult plain = RunSim("play --station 0 --level 0 --seed 3 --max-ms 3000 --data " + data);
    ASSERT_EQ(plain.code, 0) << plain.out;
    EXPECT_EQ(FieldOf(plain.out, "testTubes"),
              "{\"offered\": 0, \"cells\": [], \"appearedAtMs\": -1, \"outcome\": \"none\", \"chargeGiven\": false}");
    EXPECT_EQ(FieldOf(plain.out, "challenges"), "[]");

    const simResult run = RunSim("play --station 2 --level 0 --seed 1 --charges 3=0 --data " + data);
    ASSERT_EQ(run.code, 0) << run.out;
    const std::string tubes = FieldOf(run.out, "testTubes");
    EXPECT_NE(tubes.find("\"offered\": 3, \"cells\": [["), std::string::npos) << tubes;
    int at = 0;
    ASSERT_EQ(std::sscanf(tubes.c_str() + tubes.find("appearedAtMs") + 15, "%d", &at), 1) << tubes;
    EXPECT_GE(at, 2000) << tubes;
    EXPECT_LE(at, 2200) << tubes;
    EXPECT_EQ(tubes.find("\"outcome\": \"none\""), std::string::npos) << tubes;
    const size_t list = run.out.find("\"challenges\": [\n    {\"type\": ");
    ASSERT_NE(list, std::string::npos) << run.out;
    for (const char* key : {"\"goals\": [", "\"activeAtMs\": ", "\"endedAtMs\": ", "\"result\": \"", "\"prize\": {\"points\": ",
                            "\"paid\": {\"points\": "})
        EXPECT_NE(run.out.find(key, list), std::string::npos) << key;
    EXPECT_EQ(FieldOf(run.out, "log"), "[]");
}

TEST(SimPlayCommand, TubesStillOnTheBoardAtTheTimeOutAreReportedSo) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const fs::path work = fs::temp_directory_path() / ("veltrana-sim-tubes-" + std::to_string(::getpid()));
    // Two seconds of play: the tubes come about as the opening fade ends, and the time runs out before the
    // bot has lined them up.
    board_test::levelParts parts;
    parts.common = "[Common]\r\nremainingTime=\"2\"\r\n#\r\n";
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/itemstyle_4\"\r\n#\r\n";
    parts.borderStyle = "[BorderStyle]\r\nBorderFileName=\"levels/borderstyle_gold\"\r\n#\r\n";
    const std::vector<std::string> rows(10, "22222222222222222222");
    ASSERT_TRUE(board_test::MakeSimDataTree(data, work, {"itemstyle_4", "borderstyle_gold"}, parts.text(rows)));
    const simResult run = RunSim("play --station 0 --level 0 --seed 4 --charges 3=0 --max-ms 8000 --data " + work.string());
    fs::remove_all(work);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(FieldOf(run.out, "timeOver"), "true") << run.out;
    const std::string tubes = FieldOf(run.out, "testTubes");
    EXPECT_NE(tubes.find("\"offered\": 3, "), std::string::npos) << tubes;
    EXPECT_EQ(tubes.find("\"appearedAtMs\": -1"), std::string::npos) << tubes;
    EXPECT_NE(tubes.find("\"outcome\": \"timeOut\", \"chargeGiven\": false"), std::string::npos) << tubes;
    // The small data tree has no sounds or particles; the play window itself logs nothing wrong.
    EXPECT_EQ(run.out.find("!E! Game"), std::string::npos) << run.out;
}

TEST(SimPlayCommand, ARunCutShortPrintsWhatWasPlayed) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const simResult run = RunSim("play --station 0 --level 0 --seed 3 --max-ms 30000 --data " + data);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(FieldOf(run.out, "completed"), "false");
    EXPECT_EQ(FieldOf(run.out, "timeOver"), "false");
    EXPECT_EQ(FieldOf(run.out, "gameTimeMs"), "30000");
    EXPECT_EQ(FieldOf(run.out, "steps"), std::to_string(30000 / 16));
    EXPECT_GE(std::stoi(FieldOf(run.out, "moves")), 5);
    EXPECT_NE(FieldOf(run.out, "earnings").find("\"points\": "), std::string::npos);
    EXPECT_EQ(FieldOf(run.out, "earnings").find("\"points\": 0,"), std::string::npos) << run.out;
    EXPECT_NE(FieldOf(run.out, "stats").find("\"levelTries\": 1"), std::string::npos) << run.out;
    EXPECT_EQ(FieldOf(run.out, "log"), "[]");
    EXPECT_EQ(FieldOf(run.out, "clearedAt"), "<missing>");
    // One seed, one game.
    EXPECT_EQ(RunSim("play --station 0 --level 0 --seed 3 --max-ms 30000 --data " + data).out, run.out);
}

TEST(SimPlayCommand, ASmallLevelIsPlayedToItsResult) {
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const fs::path work = fs::temp_directory_path() / ("veltrana-sim-play-" + std::to_string(::getpid()));
    board_test::levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/itemstyle_4\"\r\n#\r\n";
    parts.borderStyle = "[BorderStyle]\r\nBorderFileName=\"levels/borderstyle_gold\"\r\n#\r\n";
    std::vector<std::string> rows(10, std::string(20, '0'));
    for (int r = 2; r <= 7; ++r) rows[r] = "00000111112111110000";
    ASSERT_TRUE(board_test::MakeSimDataTree(data, work, {"itemstyle_4", "borderstyle_gold"}, parts.text(rows)));
    const simResult run = RunSim("play --station 0 --level 0 --seed 11 --cleared-at --data " + work.string());
    fs::remove_all(work);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(FieldOf(run.out, "completed"), "true") << run.out;
    EXPECT_EQ(FieldOf(run.out, "remainingTiles"), "0");
    // Each double tile of column 11 is listed with the moment it was cleared, within the run.
    const size_t list = run.out.find("\"clearedAt\": [");
    ASSERT_NE(list, std::string::npos) << run.out;
    const std::string clears = run.out.substr(list, run.out.find("\n  ]", list) - list);
    const int64_t gameTimeMs = std::stoll(FieldOf(run.out, "gameTimeMs"));
    std::vector<int> rowsCleared;
    // One "[column, row, ms]" a line after the opening bracket.
    for (size_t at = clears.find("\n    ["); at != std::string::npos; at = clears.find("\n    [", at + 1)) {
        int col = 0, row = 0;
        long long ms = 0;
        ASSERT_EQ(std::sscanf(clears.c_str() + at, " [%d, %d, %lld]", &col, &row, &ms), 3) << clears;
        EXPECT_EQ(col, 11) << clears;
        rowsCleared.push_back(row);
        EXPECT_GT(ms, 0) << clears;
        EXPECT_LE(ms, gameTimeMs) << clears;
    }
    EXPECT_EQ(rowsCleared, (std::vector<int>{3, 4, 5, 6, 7, 8})) << clears;
    const std::string stats = FieldOf(run.out, "stats");
    EXPECT_NE(stats.find("\"levelTries\": 1"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("\"timeMs\": 0}"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("\"allItems\": 0,"), std::string::npos) << stats;
}

TEST(SimPlayCommand, TheShippedFirstLevelsAreClearedInTimeAtAPlayersPace) {
    // The time limits were measured on these games; a change of the board rules that makes the levels
    // slower or unwinnable shows here first.
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    for (const char* level : {"--station 0 --level 0 --seed 1", "--station 0 --level 3 --seed 2"}) {
        const simResult run = RunSim(std::string("play ") + level + " --data " + data);
        ASSERT_EQ(run.code, 0) << level << "\n" << run.out;
        EXPECT_EQ(FieldOf(run.out, "completed"), "true") << level;
        EXPECT_EQ(FieldOf(run.out, "timeOver"), "false") << level;
        EXPECT_EQ(FieldOf(run.out, "log"), "[]") << level;
    }
}

TEST(SimPlayCommand, APowerUpsLongRunIsNotTakenForAStuckBoard) {
    // The lightning's cloud and bolts keep the board busy for more than 8 s, and the falls after its strike
    // for a few more: together longer than a busy board may last between moves. This game fires it late.
    const std::string data = BuiltData();
    VELTRANA_REQUIRE(!data.empty(), "the built data tree ($VELTRANA_DATA)");
    const simResult run = RunSim("play --station 2 --level 4 --seed 23 --use-powerups --charges 3=1 --data " + data);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("\"powerupsUsed\": [{\"weapon\": 3, "), std::string::npos) << run.out;
    EXPECT_EQ(FieldOf(run.out, "completed"), "true") << run.out;
}

TEST(SimPlayCommand, ArgumentsItCannotUseAreRefused) {
    for (const char* args : {"play", "play --station 0", "play --level 2", "play --station 20 --level 0",
                             "play --station 0 --level 6", "play --station x --level 0", "play --station 0 --level 0 --pace",
                             "play --station 0 --level 0 --bogus"})
        EXPECT_EQ(RunSim(args).code, 2) << args;
    EXPECT_EQ(RunSim("play --station 0 --level 0 --data /nonexistent/veltrana-data").code, 1);
}

}  // namespace
