// Scoring: points and resources by run length and resource level, the counters, the rationed match sounds,
// nothing after the time-out, the point labels and the resource pictures.
#include <gtest/gtest.h>

#include <tuple>

#include "board_fixture.h"
#include "ui/image.h"
#include "ui/windowscript.h"
#include "play/game_damage.h"

using namespace veltrana;
using board_test::BoardTest;
using board_test::FullTable;
using board_test::levelParts;

namespace {

// From one column to the next the value grows by one, from one row to the next by two, both modulo
// 4, so no two neighbours are equal. (5, 5) gives 15 % 4 = 3 and thus '4', (6, 5) gives '1'.
char Pattern(int col, int row) { return static_cast<char>('1' + (col + 2 * row) % 4); }

// The run-free pattern with some cells changed: (col, row, item).
std::vector<std::string> ItemsWith(std::initializer_list<std::tuple<int, int, char>> changes) {
    std::vector<std::string> rows(10, std::string(20, '.'));
    for (int row = 1; row <= 10; ++row)
        for (int col = 1; col <= 20; ++col) rows[row - 1][col - 1] = Pattern(col, row);
    for (auto [col, row, item] : changes) rows[row - 1][col - 1] = item;
    return rows;
}

// The item file is the one with four OTHER blocks, so the items '5' to '8' have styles besides the
// basic ones.
levelParts Levels(int food, int money, int stone, int wood) {
    levelParts parts;
    parts.itemStyle = PG50::str::getFormatted(
                          "[ItemStyle]\r\nfoodLevel=\"%d\"\r\nmoneyLevel=\"%d\"\r\nstoneLevel=\"%d\"\r\nwoodlevel=\"%d\"\r\n"
                          "ItemFileName=\"levels/items_other4\"\r\n#\r\n",
                          food, money, stone, wood)
                          .std_str();
    return parts;
}

std::string LabelText(const TGame& game, ID::Value id) {
    for (const pointLabel& label : game.pointLabelList())
        if (label.id.get() == id) return label.text->GetText().std_str();
    return "(no label)";
}

TEST_F(BoardTest, ACrossOfFiveFoodAtLevelThreeIsTwoRunsOfThree) {
    ASSERT_TRUE(LoadLevel(FullTable('1'), Levels(3, 1, 1, 1)));
    game->createPointLabels();
    // The pattern has a '1' at (6, 3) and (6, 7) as well, since (6 + 6) % 4 and (6 + 14) % 4 are
    // both 0. They would stretch the column to five, so the last two changes replace them.
    SetItems(ItemsWith({{5, 5, '1'}, {6, 5, '1'}, {7, 5, '1'}, {6, 4, '1'}, {6, 6, '1'}, {6, 3, '4'}, {6, 7, '2'}}));
    ASSERT_TRUE(game->checkMatchesAt(6, 5, true));
    // Each run earns 3 * 3 times level 3, that is 27, in food and in points. The centre cell
    // belongs to both runs, so six items are counted while five fade out.
    EXPECT_EQ(game->levelRun().earnings.food, 54);
    EXPECT_EQ(game->levelRun().earnings.points, 54);
    EXPECT_EQ(game->levelRun().earnings.money + game->levelRun().earnings.stone + game->levelRun().earnings.wood, 0);
    EXPECT_EQ(game->levelRun().stats.allItems, 6);
    EXPECT_EQ(game->levelRun().stats.itemsMatch3, 2);
    EXPECT_EQ(game->levelRun().stats.itemsMatch4 + game->levelRun().stats.itemsMatch5p, 0);
    EXPECT_EQ(LabelText(*game, ID_FOOD), "54");
    EXPECT_EQ(LabelText(*game, ID_POINTS), "54");
    EXPECT_EQ(LabelText(*game, ID_WOOD), "0");
    EXPECT_EQ(game->animations().fadeOutData.size(), 5u);
    // Both graphics stand on the centre cells of their runs.
    const auto& pieces = game->matchGraphics().getPieces();
    ASSERT_EQ(pieces.size(), 2u * 5u) << "label, plus sign, two digits and glow, twice";
    // The first five pieces belong to the column run and the last five to the row run. Both runs
    // have their middle at (6, 5).
    EXPECT_EQ(pieces.back().sprite->GetDrawSpec().GetPosition(), board[6][5].pos) << "the row's label";
    EXPECT_EQ(pieces[4].sprite->GetDrawSpec().GetPosition(), board[6][5].pos) << "the column's label";
}

TEST_F(BoardTest, PointsGrowWithTheSquareOfTheLengthAndTheResourceLevel) {
    ASSERT_TRUE(LoadLevel(FullTable('1'), Levels(1, 2, 3, 1)));
    struct {
        char item;
        int length;
        int32_t resource;   // of the item's own resource
        int32_t points;
    } cases[] = {{'2', 3, 18, 18}, {'2', 4, 32, 32}, {'2', 5, 50, 50}, {'3', 3, 27, 27}, {'1', 6, 36, 36}, {'5', 3, 0, 9},
                 {'7', 4, 0, 16}};
    for (const auto& c : cases) {
        // Just the first cell of the run is changed to the item; the others keep the mixed
        // pattern. addPointsLocal takes the type from that cell and the length from the two ends,
        // both included.
        SetItems(ItemsWith({{2, 2, c.item}}));
        const resourceSet before = game->levelRun().earnings;
        game->addPointsLocal(2, 2, 2 + c.length - 1, 2);
        const resourceSet earned = game->levelRun().earnings - before;
        // The unused first place lets the types 1 to 4 serve as index. Types 5 and 7 would read
        // past the array, hence the isBasicItem test below. They earn the length squared in
        // points, 3 * 3 = 9, but no resource.
        const int32_t resources[] = {0, earned.food, earned.money, earned.stone, earned.wood};
        const int type = c.item - '0';
        EXPECT_EQ(earned.points, c.points) << c.item << " x" << c.length;
        if (isBasicItem(type)) {
            EXPECT_EQ(resources[type], c.resource) << c.item << " x" << c.length;
        }
        EXPECT_EQ(resources[1] + resources[2] + resources[3] + resources[4], c.resource) << "only its own resource";
    }
    // A column run counts its length the same way, whichever end is given first.
    SetItems(ItemsWith({{4, 6, '2'}}));
    const int32_t moneyBefore = game->levelRun().earnings.money;
    // Row 6 up to row 3 makes four cells, and the money item lies on the end given first.
    game->addPointsLocal(4, 6, 4, 3);
    EXPECT_EQ(game->levelRun().earnings.money - moneyBefore, 4 * 2 * 4);
}

TEST_F(BoardTest, RunLengthsAreCountedAndEachSoundPlaysOncePerClockValue) {
    ASSERT_TRUE(LoadLevel(FullTable('1'), Levels(1, 1, 1, 1)));
    SetItems(ItemsWith({}));
    // Rows 1 to 3 get a run of three each while the clock stands still, so the second and third
    // don't start the sound again.
    for (int i = 0; i < 3; ++i) game->addPointsLocal(1, 1 + i, 3, 1 + i);
    EXPECT_EQ(Played("match3.ogg"), 1u) << "three runs of three in one step";
    game->addPointsLocal(1, 5, 4, 5);
    game->addPointsLocal(1, 6, 6, 6);
    game->addPointsLocal(1, 7, 5, 7);
    EXPECT_EQ(game->levelRun().stats.itemsMatch3, 3);
    EXPECT_EQ(game->levelRun().stats.itemsMatch4, 1);
    EXPECT_EQ(game->levelRun().stats.itemsMatch5p, 2);
    EXPECT_EQ(game->levelRun().stats.allItems, 9 + 4 + 6 + 5);
    EXPECT_EQ(Played("match4.ogg"), 1u);
    EXPECT_EQ(Played("match5.ogg"), 1u) << "a run of 6 and one of 5 share the sound";
    // A clock 16 below the starting 90000 is a new value, so the next run of three is heard again.
    game->setRemainingForTest(89984);
    game->addPointsLocal(1, 8, 3, 8);
    EXPECT_EQ(Played("match3.ogg"), 2u);
}

TEST_F(BoardTest, AfterTheTimeOutRunsClearTilesButEarnNothing) {
    // A level resumed with no time left: its time-out has been handled before it was left.
    userData::GetInstance()->setLevelStarted(true);
    // A stored time of 0 in a started level makes the load set timeOver, which has to be true
    // before the run is cleared.
    userData::GetInstance()->setLevelRemainingTime(0);
    ASSERT_TRUE(LoadLevel(FullTable('2'), Levels(1, 1, 1, 1)));
    ASSERT_TRUE(game->levelRun().timeOver);
    game->createPointLabels();
    SetItems(ItemsWith({{5, 5, '1'}, {6, 5, '1'}, {7, 5, '1'}}));
    const int tiles = game->levelRun().remainingTiles;
    ASSERT_TRUE(game->checkMatchesAt(6, 5, true));
    // The three doubles each take a hit and become simple, so the tile count falls although
    // nothing is earned.
    EXPECT_EQ(game->levelRun().remainingTiles, tiles - 3);
    for (int col = 5; col <= 7; ++col) {
        EXPECT_EQ(board[col][5].tile.type.get(), TT_SIMPLE);
        EXPECT_TRUE(isFadingOutFlag(board[col][5].item.flag.raw()));
    }
    EXPECT_EQ(game->levelRun().earnings.points + game->levelRun().earnings.food, 0);
    EXPECT_EQ(game->levelRun().stats.allItems + game->levelRun().stats.itemsMatch3, 0);
    EXPECT_EQ(Played("match3.ogg"), 0u);
    EXPECT_FALSE(game->matchGraphics().hasTexts());
    EXPECT_EQ(LabelText(*game, ID_POINTS), "0");
}

TEST_F(BoardTest, TheLabelsShowTheEarnings) {
    game->createPointLabels();
    ASSERT_EQ(game->pointLabelList().size(), 5u);
    // Where they stand and how they look is the play screen's (the play tests hold them to its layout).
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(game->pointLabelList()[i].id.raw(), i);
        EXPECT_EQ(game->pointLabelList()[i].text->GetText().std_str(), "0");
    }
    // The values stand for points, food, money, stone and wood, in the order of the label ids 0 to
    // 4.
    game->addEarnings(resourceSet{1, 22, 333, 4444, -5});   // the labels follow the earnings at once
    EXPECT_EQ(LabelText(*game, ID_POINTS), "1");
    EXPECT_EQ(LabelText(*game, ID_FOOD), "22");
    EXPECT_EQ(LabelText(*game, ID_MONEY), "333");
    EXPECT_EQ(LabelText(*game, ID_STONE), "4,444");   // grouped as English writes it
    EXPECT_EQ(LabelText(*game, ID_WOOD), "-5");
    // Id 5 comes right after wood's 4 and has no earnings to show, so the update reports it.
    TGameDamage::relabel(*game, 0, 5);   // a label of no resource
    game->updatePointLabels();
    EXPECT_EQ(LoggedLines("!E! Game::updatePointLabels: It is not a basic item: 5"), 1u);
}

TEST_F(BoardTest, TheResourcePicturesShowTheLevelsItems) {
    ASSERT_TRUE(LoadLevel(FullTable('0'), Levels(2, 1, 3, 1)));
    PG50::TImage* pictures[4];
    const char* names[] = {"foodPicPointsMenu", "moneyPicPointsMenu", "stonePicPointsMenu", "woodPicPointsMenu"};
    for (int i = 0; i < 4; ++i) {
        pictures[i] = new PG50::TImage();
        // setResourcePics is given no pointers and has to find the pictures among the game's
        // children by these names.
        pictures[i]->SetName(names[i]);
        game->AddChild(pictures[i]);
    }
    PG50::TWindowScript& lua = *PG50::TWindowManager::GetInstance()->GetScript();
    // This small setLockVisible records its argument. The flag starts as true, so the false at the
    // end shows that the function was called with false.
    ASSERT_TRUE(lua.DoLuaString("gLockShown = true; function setLockVisible(on) gLockShown = on end"));
    game->setResourcePics();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pictures[i]->GetTexture(), game->itemStyleList()[i].itemImageNormal) << names[i];
    EXPECT_EQ(pictures[0]->GetTexture()->GetName(), PG50::str("pics/i/food2"));
    EXPECT_FALSE(lua.GetGlobalBool("gLockShown", true));
}

// A level whose item file describes only the first three items has no picture for the fourth resource.
TEST_F(BoardTest, TooFewItemStylesAreLoggedAndLeaveTheLockShown) {
    const std::string four = board_test::FixtureFile("items_other4");
    size_t end = 0;
    // Each search starts behind the '$' found before, so after three rounds end lies just behind
    // the third block.
    for (int i = 0; i < 3; ++i) end = four.find("$", end) + 1;
    harness->WriteDataFile("levels/items_three", four.substr(0, end) + "\r\n");
    levelParts three = Levels(2, 1, 3, 1);
    three.itemStyle.replace(three.itemStyle.find("items_other4"), 12, "items_three");
    ASSERT_TRUE(LoadLevel(FullTable('0'), three));
    ASSERT_EQ(game->itemStyleList().size(), 3u);
    PG50::TWindowScript& lua = *PG50::TWindowManager::GetInstance()->GetScript();
    ASSERT_TRUE(lua.DoLuaString("function setLockVisible(on) gLockShown = on end"));
    lua.SetGlobalBool("gLockShown", true);
    game->setResourcePics();
    EXPECT_EQ(LoggedLines("!E! Game::setResourcePics: itemref size is too small: 3"), 1u);
    // The fallback is false here, so the check passes only if the flag exists and is still true.
    EXPECT_TRUE(lua.GetGlobalBool("gLockShown", false));
}

}  // namespace
