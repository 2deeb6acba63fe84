// The test tubes: which power-up is offered, the three cells and the locks under them, the countdown that
// waits for an idle board, the sparkle, and the run of three tubes that pays the offered charge.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board_fixture.h"
#include "powerups/extra_items.h"
#include "progress/userdata.h"
#include "progress_services.h"

using namespace veltrana;
using board_test::BoardTest;
using board_test::FullTable;

namespace {

// Takes an extraItemData through its stages on a prepared board: a power-up is picked, three cells
// are placed and a countdown starts, update lets the time run and puts the tubes on the board, and
// collect sparkles over the cells it is given. Tests that enter at a later stage set the weapon or
// the cells by hand, while the last one goes through the game's own tubes and match check.
// Unlocked power-ups and charges live in the single userData instance, which the tests change and
// read back.
class ExtraItemTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        for (const char* picture : {"anim/test_tube_sparkle.png"}) harness->WriteDataFile(picture, gfxtest::MakePng(8, 8));
        // Each folder holds two frames and an anim.txt with a sequence main, because a tube on the
        // board is expected to be an animated sprite that is playing.
        for (const char* folder : {"anim/test_tube", "anim/test_tube_hi"}) {
            harness->WriteDataFile(std::string(folder) + "/00.png", gfxtest::MakePng(4, 4));
            harness->WriteDataFile(std::string(folder) + "/01.png", gfxtest::MakePng(4, 4));
            harness->WriteDataFile(std::string(folder) + "/anim.txt", "delay 100\nsequence main 0 1\n");
        }
        harness->WriteDataFile(extraItemData::kAppearSound, gfxtest::MakeWav(50));
        harness->WriteDataFile("audio/sfx/extraitem_success.ogg", gfxtest::MakeWav(50));
    }

    static userData& Progress() { return *userData::GetInstance(); }

    // A level of `rows` with the run-free pattern of items on every tile.
    void Board(const std::vector<std::string>& rows) {
        ASSERT_TRUE(LoadLevel(rows));
        std::vector<std::string> items(10, std::string(20, '.'));
        // The board is indexed from 1 by column and row, the strings from 0 by row and column. The
        // item is (col + 2 * row) % 4, so a step right changes it by 1 and a step down by 2,
        // modulo 4, and no two neighbours are alike. Column 1, row 1 gives 3, written '4'; column
        // 2, row 1 gives 0, written '1'. Cells without a tile keep the dot.
        for (int row = 1; row <= 10; ++row)
            for (int col = 1; col <= 20; ++col)
                if (!isNoTile(board[col][row].tile.type.raw()))
                    items[row - 1][col - 1] = static_cast<char>('1' + (col + 2 * row) % 4);
        SetItems(items);
    }

    const tileImage& Triple() const { return game->tileImageSet()[2]; }

    // A member, so that it outlives the extraItemData objects local to the tests.
    challenge_test::progressServices services;
};

TEST_F(ExtraItemTest, OnlyAnUnlockedPowerUpWithoutChargesIsOffered) {
    extraItemData extra;
    extra.setServices(&services);
    EXPECT_FALSE(extra.checkAvailableWeapons()) << "nothing unlocked";
    EXPECT_EQ(LoggedLines("extraItemData::checkAvailableWeapons: extra Items not needed"), 1u);
    // The reshuffle card is never offered, even without a charge.
    while (Progress().getWeaponCharges(WTYPE(RESHUFFLE)) > 0) Progress().decWeaponCharge(WTYPE(RESHUFFLE));
    EXPECT_FALSE(extra.checkAvailableWeapons());
    Progress().unlockWeapon(WTYPE(LIGHTNING));
    Progress().addWeaponCharge(WTYPE(LIGHTNING));
    EXPECT_FALSE(extra.checkAvailableWeapons()) << "the only unlocked power-up has a charge";
    EXPECT_EQ(extra.weapon.get(), NO_WEAPON);
    Progress().unlockWeapon(WTYPE(TSUNAMI));
    std::set<int> offered;
    // Asked twenty times, since a single answer would not show that LIGHTNING, which still has its
    // charge, is kept out.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(extra.checkAvailableWeapons());
        offered.insert(extra.weapon.raw());
    }
    EXPECT_EQ(offered, (std::set<int>{TSUNAMI}));
}

// Over many placements on a full board and on a ragged one: one 4 x 4 box, distinct tiled cells, never three
// side by side in a line.
TEST_F(ExtraItemTest, TheThreeCellsLieInOneBoxAndAreNoRun) {
    const std::vector<std::string> ragged = {"10101010101010101010", "01010101010101010101", "11001100110011001100",
                                             "00110011001100110011", "10101010101010101010", "01010101010101010101",
                                             "11001100110011001100", "00110011001100110011", "10101010101010101010",
                                             "01010101010101010101"};
    for (const auto& rows : {FullTable('1'), ragged}) {
        Board(rows);
        // The cells can differ from one placement to the next, so the rules are tried on 150 fresh
        // objects for each board.
        for (int i = 0; i < 150; ++i) {
            extraItemData extra;
            extra.setServices(&services);
            extra.weapon = EARTHQUAKE;
            // False means that no lock was turned into a triple tile, not that the placing failed;
            // on the board of locks further down it is true.
            EXPECT_FALSE(extra.placeExtraItems(Triple()));
            const auto& p = extra.places;
            std::set<std::pair<int, int>> distinct;
            for (const boardPos c : p) {
                EXPECT_FALSE(isNoTile(board[c.col][c.row].tile.type.raw()));
                distinct.insert({c.col, c.row});
            }
            EXPECT_EQ(distinct.size(), 3u);
            const auto [minCol, maxCol] = std::minmax({p[0].col, p[1].col, p[2].col});
            const auto [minRow, maxRow] = std::minmax({p[0].row, p[1].row, p[2].row});
            EXPECT_LE(maxCol - minCol, 3);
            EXPECT_LE(maxRow - minRow, 3);
            // With three distinct cells in one row, a span of 2 means side by side: columns 4, 5,
            // 6 are a run, while 4, 5, 7 span 3 and are allowed.
            const bool row = p[0].row == p[1].row && p[1].row == p[2].row && maxCol - minCol == 2;
            const bool column = p[0].col == p[1].col && p[1].col == p[2].col && maxRow - minRow == 2;
            EXPECT_FALSE(row || column) << "a run at " << minCol << "," << minRow;
            EXPECT_GE(extra.appearDelay, 2000);
            EXPECT_LE(extra.appearDelay, 2100);
        }
    }
}

TEST_F(ExtraItemTest, ABoardWithoutRoomGetsNoOffer) {
    // At most two tiles in any 4 x 4 box.
    const std::vector<std::string> sparse = {"10001000100010001000", "00000000000000000000", "00000000000000000000",
                                             "00000000000000000000", "10001000100010001000", "00000000000000000000",
                                             "00000000000000000000", "00000000000000000000", "10001000100010001000",
                                             "00000000000000000000"};
    // The tiles stand four apart in both directions, so three can never share a box.
    Board(sparse);
    extraItemData extra;
    extra.setServices(&services);
    extra.weapon = HURRICANE;
    extra.announcePending = true;
    EXPECT_FALSE(extra.placeExtraItems(Triple()));
    // The return value is false here as it is for a placement without locks, so the refusal has to
    // be read from the fields: no weapon, no countdown, cells at 0, 0.
    EXPECT_EQ(extra.weapon.get(), NO_WEAPON);
    EXPECT_FALSE(extra.announcePending);
    EXPECT_EQ(extra.appearDelay, extraItemData::kNoCountdown);
    EXPECT_EQ(extra.places[0], (boardPos{0, 0}));
    // 200 steps of 16 make 3200, more than the longest countdown of 2100, so a countdown left
    // running would have ended.
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(extra.update(16, true));
    EXPECT_FALSE(extra.active);
}

TEST_F(ExtraItemTest, ALockUnderAChosenCellBecomesATripleTile) {
    // On this table each of the 200 tiles is a closed lock, so whichever cells are chosen have a
    // lock under them.
    Board(FullTable('5'));
    extraItemData extra;
    extra.setServices(&services);
    extra.weapon = EARTHQUAKE;
    EXPECT_TRUE(extra.placeExtraItems(Triple()));
    int locks = 0;
    for (int col = 1; col <= 20; ++col)
        for (int row = 1; row <= 10; ++row) locks += board[col][row].tile.type.get() == TT_LOCK_CLOSED;
    EXPECT_EQ(locks, 200 - 3);
    for (const boardPos p : extra.places) {
        EXPECT_EQ(board[p.col][p.row].tile.type.get(), TT_TRIPLE);
        EXPECT_EQ(board[p.col][p.row].tile.sprite->GetTexture(), Triple().texture);
        EXPECT_EQ(board[p.col][p.row].item.flag.get(), IF_IDLE);
        EXPECT_NE(board[p.col][p.row].item.type.get(), IT_EXTRA) << "the items change only when the tubes appear";
    }
}

// The countdown runs on a busy board; the tubes appear at the first idle step after it and the sparkle pulses
// once over them: 19 steps up, 20 down.
TEST_F(ExtraItemTest, TheTubesWaitForAnIdleBoard) {
    Board(FullTable('1'));
    extraItemData extra;
    extra.setServices(&services);
    extra.weapon = LANDSLIDE;
    extra.placeExtraItems(Triple());
    const int32_t delay = extra.appearDelay;
    int steps = 0;
    // The board is reported busy at each step and the countdown still runs; active turns true when
    // it is over.
    while (!extra.active) {
        EXPECT_FALSE(extra.update(16, false));
        ++steps;
    }
    // Rounded up to whole steps: a delay of 2000 takes 2015 / 16 = 125 steps, one of 2100 takes
    // 2115 / 16 = 132.
    EXPECT_EQ(steps, (delay + 15) / 16);
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(extra.update(16, false));
    EXPECT_FALSE(extra.iconsCreated);
    EXPECT_TRUE(extra.update(16, true));
    for (const boardPos p : extra.places) {
        const boardCell& cell = board[p.col][p.row];
        EXPECT_EQ(cell.item.type.get(), IT_EXTRA);
        auto animated = std::dynamic_pointer_cast<PG50::TAnimatedSprite>(cell.item.sprite);
        ASSERT_TRUE(animated);
        EXPECT_TRUE(animated->IsPlaying());
        EXPECT_EQ(cell.item.sprite->GetDrawSpec().GetPosition(), cell.pos);
    }
    // Starts at 1 because the update that returned true counts as the first rising step.
    int up = 1, down = 0;
    while (extra.sparkleRising) {
        extra.update(16, true);
        ++up;
    }
    while (extra.sparkleActive) {
        EXPECT_FALSE(extra.update(16, true));
        ++down;
    }
    EXPECT_EQ(up, 19);
    EXPECT_EQ(down, 20);
    EXPECT_TRUE(extra.iconsCreated) << "they appear once a level";
}

TEST_F(ExtraItemTest, TheAppearanceIsAnnouncedOnceWithTheTutorial) {
    Board(FullTable('1'));
    extraItemData extra;
    extra.setServices(&services);
    extra.weapon = LANDSLIDE;
    extra.announcePending = true;
    extra.placeExtraItems(Triple());
    extra.Draw();
    EXPECT_EQ(Played(extraItemData::kAppearSound), 0u) << "nothing before the sparkle";
    while (!extra.update(16, true)) {
    }
    // Drawn twice, because the sound may be heard just once however many frames follow.
    extra.Draw();
    extra.Draw();
    EXPECT_EQ(Played(extraItemData::kAppearSound), 1u);
    EXPECT_TRUE(Progress().isOneTimeDialogShown(ONETIME_NAMES(extraItemData::kTutorialDialog)));
}

TEST_F(ExtraItemTest, CollectSparklesOnTheCellsGiven) {
    Board(FullTable('1'));
    extraItemData extra;
    extra.setServices(&services);
    // Not the cells that collect is given below, so a sparkle placed from this member would show
    // at the wrong position.
    extra.places = {boardPos{3, 3}, boardPos{4, 4}, boardPos{5, 3}};
    // No tubes were placed or shown in this test, so the pictures are loaded by hand before
    // collect.
    extra.loadItemAndSparklePics();
    struct row {
        std::array<boardPos, 3> cells;
        int sparkles;
    };
    // boardPos 0, 0 stands for no cell, as the board counts from 1: the first row has one real
    // cell and gives one sparkle, the second has three.
    const row rows[] = {{{boardPos{7, 2}, boardPos{0, 0}, boardPos{0, 0}}, 1},
                        {{boardPos{7, 2}, boardPos{8, 2}, boardPos{9, 2}}, 3}};
    for (const row& r : rows) {
        // Set to 3 first, so that the 1 expected for the first row can only come from collect.
        extra.sparkleCount = 3;
        extra.collect(r.cells);
        EXPECT_TRUE(extra.sparkleActive);
        EXPECT_EQ(extra.sparkleCount, r.sparkles);
        EXPECT_EQ(extra.sparkle(0)->GetDrawSpec().GetPosition(), board[7][2].pos);
    }
}

TEST_F(ExtraItemTest, ARunOfTheThreeTubesPaysTheOfferedCharge) {
    Board(FullTable('1'));
    game->createPointLabels();
    game->offerTestTubesForTest(WTYPE(CHAINLIGHTNING));
    // Three tubes side by side in row 5, put there without a countdown; the match check below
    // starts from the middle one.
    for (const int col : {4, 5, 6}) {
        board[col][5].item.type = IT_EXTRA;
        board[col][5].item.sprite = game->testTubes().newItemSprite(board[col][5].pos);
    }
    const int before = Progress().getWeaponCharges(WTYPE(CHAINLIGHTNING));
    ASSERT_TRUE(game->checkMatchesAt(5, 5, true));
    EXPECT_EQ(Progress().getWeaponCharges(WTYPE(CHAINLIGHTNING)), before + 1);
    EXPECT_EQ(game->bonuses().weaponChargeDelta[CHAINLIGHTNING], 1);
    EXPECT_FALSE(game->testTubes().active);
    EXPECT_TRUE(game->testTubes().sparkleActive);
    EXPECT_EQ(game->testTubes().sparkleCount, 3);
    EXPECT_EQ(game->testTubes().sparkle(1)->GetDrawSpec().GetPosition(), board[5][5].pos);
    EXPECT_EQ(game->levelRun().earnings.points, 0) << "test tubes earn no points";
    EXPECT_EQ(Played("audio/sfx/extraitem_success.ogg"), 1u);
}

}  // namespace
