// The soak's board watch: a sound board passes every check, and each invariant the soak guards is
// reported (once, at the step that broke it) when a board breaks it.
#include <gtest/gtest.h>

#include <functional>

#include "board_fixture.h"
#include "soak_command.h"
#include "play/game_damage.h"

using namespace veltrana;
using board_test::BoardTest;
using board_test::FullTable;
using veltrana::sim::boardWatch;

namespace {

// Items in a pattern without runs: neighbours in a row differ, a column alternates two types.
std::vector<std::string> PatternItems() {
    std::vector<std::string> rows(10, std::string(20, '.'));
    for (int row = 1; row <= 10; ++row)
        for (int col = 1; col <= 20; ++col) rows[row - 1][col - 1] = static_cast<char>('1' + (col + 2 * row) % 4);
    return rows;
}

class SoakWatchTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        WriteData();
        Fresh();
    }
    // A new play window on a level of double tiles with a closed lock at (4, 2) and a hole at (9, 5).
    void Fresh() {
        resetBoard();
        game = std::make_unique<TGame>();
        std::vector<std::string> table = FullTable('2');
        table[1][3] = '5';
        table[4][8] = '0';
        ASSERT_TRUE(LoadLevel(table));
        std::vector<std::string> items = PatternItems();
        items[4][8] = '.';
        SetItems(items);
    }
    // The findings' kinds (the text before the first ':') after checking the board at `steps` steps.
    std::vector<std::string> Kinds(boardWatch& watch, int steps = 1) {
        for (int i = 1; i <= steps; ++i) watch.check(*game, i * TGame::kStepMs, false);
        std::vector<std::string> kinds;
        for (const boardWatch::finding& f : watch.findings()) kinds.push_back(f.what.substr(0, f.what.find(':')));
        return kinds;
    }
};

TEST_F(SoakWatchTest, ASoundBoardPassesEveryCheck) {
    boardWatch watch;
    watch.levelStarted(*game, 0);
    EXPECT_EQ(game->levelRun().remainingTiles, 198 + 4);   // 198 double tiles and a closed lock of four hits
    EXPECT_TRUE(Kinds(watch, 3).empty());
}

TEST_F(SoakWatchTest, EachBrokenInvariantIsReportedOnce) {
    struct Case {
        const char* kind;
        std::function<void(TGame&)> breakIt;
        int steps = 3;
    };
    const Case cases[] = {
        {"tile count", [](TGame& g) { TGameDamage::miscountTiles(g, 1); }},
        {"item without a tile",
         [](TGame& g) {
             board[3][3].tile.type = TT_NONE;
             TGameDamage::miscountTiles(g, -1);
         }},
        {"item without a tile",
         [](TGame& g) {
             board[3][3].tile.type = TT_BORDER;
             TGameDamage::miscountTiles(g, -1);
         }},
        {"lock", [](TGame&) { board[4][2].item.flag = IF_IDLE; }},
        {"lock", [](TGame&) { board[6][6].item.flag = IF_LOCKED; }},
        {"idle item without a sprite", [](TGame&) { board[7][7].item.sprite.reset(); }},
        {"idle sprite off its cell",
         [](TGame&) { board[7][7].item.sprite->GetDrawSpec().SetPosition(board[7][8].pos); }},
        {"fall list", [](TGame& g) { TGameDamage::fallEntryAt(g, boardPos{22, 3}); }},
        {"fade list", [](TGame& g) { TGameDamage::fadeInEntryAt(g, boardPos{3, -1}); }},
        {"fade list", [](TGame& g) { TGameDamage::fadeOutEntryAt(g, boardPos{3, 12}); }},
        {"swap", [](TGame& g) { TGameDamage::swapOf(g, boardPos{-1, 4}, boardPos{1, 4}); }},
        // Busy for longer than 30 s of steps after the last input.
        {"rest", [](TGame& g) { TGameDamage::holdFall(g, true); }, 30000 / TGame::kStepMs + 2},
    };
    for (const Case& c : cases) {
        Fresh();
        boardWatch watch;
        watch.levelStarted(*game, 0);
        c.breakIt(*game);
        EXPECT_EQ(Kinds(watch, c.steps), std::vector<std::string>{c.kind}) << c.kind;
    }
}

TEST_F(SoakWatchTest, EarningsMayOnlyGrowAndABusyBoardAfterInputIsFine) {
    boardWatch watch;
    watch.levelStarted(*game, 0);
    game->addEarnings(resourceSet{40, 0, 0, 0, 3});
    EXPECT_TRUE(Kinds(watch).empty());
    TGameDamage::loseEarnings(*game, resourceSet{0, 0, 0, 0, 1});
    EXPECT_EQ(Kinds(watch), std::vector<std::string>{"earnings"});

    // Busy 20 s, input, busy 20 s more: the board came to rest within 30 s of each input.
    boardWatch busy;
    busy.levelStarted(*game, 0);
    TGameDamage::holdFall(*game, true);
    for (int64_t ms = TGame::kStepMs; ms <= 40000; ms += TGame::kStepMs) {
        if (ms == 20000) busy.input(ms);
        busy.check(*game, ms, false);
    }
    TGameDamage::holdFall(*game, false);
    EXPECT_TRUE(busy.findings().empty());
    // A covered board holds its steps: a long pause is no failure to come to rest.
    TGameDamage::holdFall(*game, true);
    for (int64_t ms = 40016; ms <= 100000; ms += TGame::kStepMs) busy.check(*game, ms, true);
    TGameDamage::holdFall(*game, false);
    EXPECT_TRUE(busy.findings().empty());
}

TEST_F(SoakWatchTest, TheLevelIsOverdueTenMinutesAfterItsTime) {
    boardWatch watch;
    ASSERT_EQ(game->levelRun().remainingTime, 90000);   // the level file's 90 s
    watch.levelStarted(*game, 5000);
    EXPECT_FALSE(watch.overdue(5000 + 90000 + 600000));
    EXPECT_TRUE(watch.overdue(5000 + 90000 + 600000 + TGame::kStepMs));
}

}  // namespace
