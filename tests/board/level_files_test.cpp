// Level files, border style files and item style files: their keys and sections, the tile table with both
// kinds of line ends, broken and truncated files, the border placement rules and the item style blocks.
#include <gtest/gtest.h>

#include "board_fixture.h"

using namespace veltrana;
using board_test::BoardTest;
using board_test::FullTable;
using board_test::levelParts;

namespace {

// A '0' cell gets no tile, so a test sees just the tiles it adds itself. The board has a frame
// around the table: character c of table[r] lands on board[c + 1][r + 1].
std::vector<std::string> EmptyTable() { return FullTable('0'); }

std::string TextureName(const PG50::TTextureRef& texture) { return texture ? texture->GetName().std_str() : "(none)"; }

// Writes the whole board, frame included, as one string per row, so that two loads can be compared
// at once. The digits are 0 empty, 1 simple, 2 double, 3 triple, 4 open lock, 5 closed lock and 6
// border.
std::vector<std::string> AllTileRows() {
    std::vector<std::string> rows;
    for (int row = 0; row < kBoardRows; ++row) {
        std::string text;
        for (int col = 0; col < kBoardCols; ++col) text += static_cast<char>('0' + board[col][row].tile.type.raw());
        rows.push_back(text);
    }
    return rows;
}

TEST_F(BoardTest, ASmallLevelFillsTheWindowAndTheTable) {
    ASSERT_TRUE(game->loadLevel("levels/level_small"));
    EXPECT_EQ(game->levelRun().remainingTime, 90000);
    EXPECT_EQ(game->levelRun().foodLevel, 1);
    EXPECT_EQ(game->levelRun().moneyLevel, 2);
    EXPECT_EQ(game->levelRun().stoneLevel, 3);
    EXPECT_EQ(game->levelRun().woodlevel, 1);
    const char* tiles[] = {"pics/KEK_CSEMPE.jpg", "pics/Sarga_Csempe.jpg", "pics/CSEMPE3_PIROS.png",
                           "pics/CSEMPE3_PIROS_LAKAT_CLOSE.png", "pics/CSEMPE3_PIROS_LAKAT_OPEN.png"};
    const int types[] = {TT_SIMPLE, TT_DOUBLE, TT_TRIPLE, TT_LOCK_CLOSED, TT_LOCK_OPENED};
    // The closed lock's picture comes before the open one's, although their type digits run the
    // other way (closed 5, open 4). Each entry therefore carries its own type, which can't be
    // worked out from its index.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TextureName(game->tileImageSet()[i].texture), tiles[i]);
        EXPECT_EQ(game->tileImageSet()[i].type.raw(), types[i]);
    }
    EXPECT_EQ(TileRow(3), "0061222160000000000000");
    EXPECT_EQ(TileRow(5), "0061245160000000000000");
    EXPECT_EQ(TileRow(8), "0000000000000000636000");
    // Six doubles (1 hit each), two triples (2 each), lock_opened (3) and lock_closed (4).
    EXPECT_EQ(game->levelRun().remainingTiles, 6 + 4 + 3 + 4);
    ASSERT_EQ(game->itemStyleList().size(), 4u);
    EXPECT_EQ(TextureName(game->itemStyleList()[1].itemImageNormal), "pics/i/money2");
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
    // Each tile sits at its cell's centre.
    EXPECT_EQ(board[4][3].tile.sprite->GetDrawSpec().GetPosition(), PG50::TVec2(4 * 40 + 92, 3 * 40 + 130));
}

TEST_F(BoardTest, TheTimeLimitIsGivenInSeconds) {
    ASSERT_TRUE(LoadLevel(EmptyTable()));
    EXPECT_EQ(game->levelRun().remainingTime, 90000);
    levelParts parts;
    parts.common = "[Common]\r\nsomethingElse=\"5\"\r\n#\r\n";
    // A new TGame keeps nothing of the first load, so the 0 below is what a [Common] section
    // without a remainingTime key leaves.
    auto other = std::make_unique<TGame>();
    game = std::move(other);
    ASSERT_TRUE(LoadLevel(EmptyTable(), parts));
    EXPECT_EQ(game->levelRun().remainingTime, 0);
}

// "pics/cut-off.png" is read as "pics/cut", so a path with a minus sign can't be used in a level
// file. The shortened name still finds a texture because pics/cut.png is written first.
TEST_F(BoardTest, AValueEndsAtItsFirstMinusSign) {
    harness->WriteDataFile("pics/cut.png", gfxtest::MakePng(4, 4));
    levelParts parts;
    parts.tileImages = "[TileImages]\r\nsimple=\"pics/cut-off.png\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(EmptyTable(), parts));
    EXPECT_EQ(TextureName(game->tileImageSet()[0].texture), "pics/cut");
}

// Row 1 holds one tile of each type and needs 0 + 1 + 2 + 3 + 4 hits. The simples of row 5 need
// none, the twenty triples of row 10 two each: 50 together.
TEST_F(BoardTest, RowsEndingInLineFeedReadLikeRowsEndingInCarriageReturnLineFeed) {
    std::vector<std::string> table = EmptyTable();
    table[0] = "12345000000000000000";
    table[4] = "00000000011111111111";
    table[9] = "33333333333333333333";
    ASSERT_TRUE(LoadLevel(table));
    const auto crlfRows = AllTileRows();
    const int crlfTiles = game->levelRun().remainingTiles;

    // The board is shared and outlives the game object. Without this reset, tiles left from the
    // first load could make the comparison pass even if the second load read nothing.
    resetBoard();
    game = std::make_unique<TGame>();
    levelParts lf;
    lf.lineEnd = "\n";
    ASSERT_TRUE(LoadLevel(table, lf));
    EXPECT_EQ(AllTileRows(), crlfRows);
    EXPECT_EQ(game->levelRun().remainingTiles, crlfTiles);
    EXPECT_EQ(crlfTiles, 1 + 2 + 3 + 4 + 40);
    EXPECT_TRUE(ErrorLines().empty());
}

// The codes 120 and 97 are 'x' and 'a'. Their cells get no tile but can still hold a border:
// column 2 lies between two simples and column 4 to the right of one, hence 616160.
TEST_F(BoardTest, AnUnknownTableCharacterIsReportedByItsCodeAndLeavesTheCellEmpty) {
    std::vector<std::string> table = EmptyTable();
    table[1] = "1x1a0000000000000002";
    ASSERT_TRUE(LoadLevel(table));
    EXPECT_EQ(LoggedLines("!E! Game::loadLevel This kind of tile is nonexistent: 120"), 1u);
    EXPECT_EQ(LoggedLines("!E! Game::loadLevel This kind of tile is nonexistent: 97"), 1u);
    EXPECT_EQ(TileRow(2).substr(0, 6), "616160");
    EXPECT_EQ(board[20][2].tile.type.raw(), TT_DOUBLE) << "the rest of the row reads on";
    EXPECT_EQ(game->levelRun().remainingTiles, 1);
}

// The carriage return (code 13) after the three tiles is taken for a fourth cell and reported
// once. The row then ends, and the next line fills row 2 from its first column. In full rows it
// follows the twentieth cell and isn't reported.
TEST_F(BoardTest, AShortRowEndsAtItsLineBreak) {
    std::vector<std::string> table = EmptyTable();
    table[0] = "111";
    table[1] = "22222222222222222222";
    ASSERT_TRUE(LoadLevel(table));
    EXPECT_EQ(LoggedLines("!E! Game::loadLevel This kind of tile is nonexistent: 13"), 1u);
    EXPECT_EQ(TileRow(1), "6111" + std::string(18, '6')) << "the rest of row 1 has no tiles, only the border of row 2";
    EXPECT_EQ(TileRow(2), "6222222222222222222226");
}

TEST_F(BoardTest, SectionsMayComeInAnyOrder) {
    std::vector<std::string> table = EmptyTable();
    table[2] = "00123450000000000000";
    levelParts parts;
    // LoadLevelText takes finished text, so the table is put together by hand here. It has no
    // closing '#', and with all its rows present that is no error.
    const std::string tableText = [&] {
        std::string t = "[Table]\r\n";
        for (const auto& row : table) t += row + "\r\n";
        return t;
    }();
    // The table comes before the tile pictures, so a sprite can't take its texture at the moment
    // its character is read. The "--" line lies outside the sections and is passed over.
    ASSERT_TRUE(LoadLevelText("-- the table first\r\n" + tableText + parts.borderStyle + parts.itemStyle + parts.tileImages +
                              parts.common));
    EXPECT_EQ(TileRow(3), "0061234560000000000000");
    EXPECT_EQ(game->levelRun().remainingTiles, 0 + 1 + 2 + 3 + 4);
    EXPECT_EQ(TextureName(board[4][3].tile.sprite->GetTexture()), "pics/Sarga_Csempe.jpg");
    EXPECT_EQ(TextureName(board[6][3].tile.sprite->GetTexture()), "pics/CSEMPE3_PIROS_LAKAT_OPEN.png");
    EXPECT_EQ(game->levelRun().remainingTime, 90000);
    EXPECT_EQ(game->itemStyleList().size(), 4u);
    EXPECT_TRUE(ErrorLines().empty());
}

// Upper and lower case matter in keys: RemainingTime with a capital R is passed over, and
// remainingTime="7" gives 7000.
TEST_F(BoardTest, UnknownKeysSectionsAndLinesOutsideSectionsAreIgnored) {
    levelParts parts;
    parts.common = "stray line\r\n[Common]\r\nRemainingTime=\"5\"\r\nremainingTime=\"7\"\r\n#\r\nafter the end\r\n"
                   "[Music]\r\ntrack=\"x\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(EmptyTable(), parts));
    EXPECT_EQ(game->levelRun().remainingTime, 7000);
    EXPECT_TRUE(ErrorLines().empty());
}

// One level text with its expected error lines. The list is compared whole and in order, so an
// extra message or a changed order fails the case too.
struct truncatedCase {
    const char* name;
    std::string text;
    std::vector<std::string> errors;
};

class TruncatedLevelTest : public BoardTest, public ::testing::WithParamInterface<truncatedCase> {};

// Each of these texts loads with true, even the empty one. Faults in the content show up as error
// lines and not in the return value.
TEST_P(TruncatedLevelTest, SaysWhereItEndsAndStillLoadsWhatItHas) {
    const truncatedCase& c = GetParam();
    ASSERT_TRUE(LoadLevelText(c.text));
    EXPECT_EQ(ErrorLines(), c.errors);
}

// These three come after the error of a broken section, in this order: no border file named,
// resource levels not given, no item file named. A text that stops early collects each one that
// applies.
const std::string kNoBorder = "!E! Game::loadLevel: BorderStyle file not found!";
const std::string kNoLevels = "!E! Game:loadLevel: Some basic items are not initialized! Sg missing from the level File!";
const std::string kNoItems = "!E! Game::loadLevel: ItemStyle file not found!";

// The ItemStyle case gives all four levels and its item file before it breaks off, so just the
// missing end and the border are reported. MissingStyleFiles names both files, which turns "not
// found" into "can't open"; the border file is tried first although its section comes second.
// googletest builds the test names from the last argument, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Files, TruncatedLevelTest,
    ::testing::Values(
        truncatedCase{"Empty", "", {kNoBorder, kNoLevels, kNoItems}},
        truncatedCase{"Common",
                      "[Common]\r\nremainingTime=\"90\"\r\n",
                      {"!E! Game::loadLevel:[Common] File Shouldn't end here!", kNoBorder, kNoLevels, kNoItems}},
        truncatedCase{"TileImages",
                      "[TileImages]\r\nsimple=\"pics/KEK_CSEMPE.jpg\"",
                      {"!E! Game::loadLevel:[TileImages] File Shouldn't end here!", kNoBorder, kNoLevels, kNoItems}},
        truncatedCase{"ItemStyle",
                      "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/items_basic\"\r\n",
                      {"!E! Game::loadLevel:[ItemStyle] File Shouldn't end here!", kNoBorder}},
        truncatedCase{"BorderStyle",
                      "[BorderStyle]\r\n",
                      {"!E! Game::loadLevel:[BorderStyle] File Shouldn't end here!", kNoBorder, kNoLevels, kNoItems}},
        truncatedCase{"Table",
                      "[Table]\r\n11111111111111111111\r\n1111",
                      {"!E! Game::loadLevel:[Table] File Shouldn't end here!", kNoBorder, kNoLevels, kNoItems}},
        truncatedCase{"MissingStyleFiles",
                      "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/nothing\"\r\n#\r\n[BorderStyle]\r\nBorderFileName=\"levels/none\"\r\n#\r\n",
                      {"!E! Game::loadLevel: can't open the BorderStyle file: levels/none",
                       "!E! Game::loadLevel: can't open the ItemStyle file: levels/nothing"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a border style the cells around the tiles stay 0 and don't become 6. The four doubles of
// the unfinished row are kept and need one hit each; the rest of that row stays empty.
TEST_F(BoardTest, ATruncatedTableKeepsTheRowsItHas) {
    ASSERT_TRUE(LoadLevelText("[Table]\r\n11111111111111111111\r\n2222"));
    EXPECT_EQ(TileRow(1), "0111111111111111111110");
    EXPECT_EQ(TileRow(2), "0222200000000000000000");
    EXPECT_EQ(game->levelRun().remainingTiles, 4);
}

// The 75 seconds and food level 2 differ from the default parts, so a failed load that put
// defaults in their place would be noticed.
TEST_F(BoardTest, AMissingLevelFileChangesNothing) {
    levelParts before;
    before.common = "[Common]\r\nremainingTime=\"75\"\r\n#\r\n";
    before.itemStyle.replace(before.itemStyle.find("foodLevel=\"1\""), 13, "foodLevel=\"2\"");
    ASSERT_TRUE(LoadLevel(EmptyTable(), before));
    ASSERT_EQ(game->levelRun().remainingTime, 75000);
    ASSERT_EQ(game->levelRun().foodLevel, 2);
    userData::GetInstance()->setLevelStarted(false);   // that level was left
    EXPECT_FALSE(game->loadLevel("levels/not-there"));
    EXPECT_EQ(game->levelRun().remainingTime, 75000);
    EXPECT_EQ(game->levelRun().foodLevel, 2);
    EXPECT_EQ(LoggedLines("!E! Game::loadLevel: can't open the level file: levels/not-there"), 1u);
    EXPECT_FALSE(userData::GetInstance()->isLevelStarted());
}

TEST_F(BoardTest, AFreshStartIsRegisteredWithTheProgress) {
    // Two earlier tries of the level, each left before the next start.
    for (int tries = 1; tries <= 2; ++tries) {
        ASSERT_TRUE(LoadLevel(EmptyTable()));
        ASSERT_EQ(game->levelRun().stats.levelTries, tries);
        // With the flag left set, the next load would be a resumed level, which doesn't count as a
        // try.
        userData::GetInstance()->setLevelStarted(false);
    }
    ASSERT_TRUE(LoadLevel(EmptyTable()));
    userData& progress = *userData::GetInstance();
    EXPECT_TRUE(progress.isLevelStarted());
    EXPECT_EQ(progress.getLevelRemainingTime(), 90000);
    EXPECT_EQ(game->levelRun().stats.levelTries, 3);
    EXPECT_FALSE(game->levelRun().timeOver);
}

// With the started flag set before the load, the stored time replaces the file's 90 seconds on the
// clock, and zero or less means that time has run out. A stored 0 appears as -1 on the globe,
// while -300 stays as it is.
TEST_F(BoardTest, AResumedLevelGoesOnWithItsStoredTime) {
    struct {
        int32_t stored;
        bool runOut;
        int32_t remaining;
    } cases[] = {{45000, false, 45000}, {0, true, -1}, {-300, true, -300}};
    for (const auto& c : cases) {
        game = std::make_unique<TGame>();
        resetBoard();
        userData& progress = *userData::GetInstance();
        progress.setLevelStarted(true);
        progress.setLevelRemainingTime(c.stored);
        ASSERT_TRUE(LoadLevel(EmptyTable()));
        EXPECT_EQ(game->levelRun().stats.levelTries, 0) << "a resumed level is not a new try";
        EXPECT_EQ(game->levelRun().timeOver, c.runOut) << c.stored;
        EXPECT_EQ(game->globeGraphics().isTimeOver(), c.runOut) << c.stored;
        EXPECT_EQ(game->globeGraphics().getRemaining(), c.remaining) << c.stored;
        EXPECT_EQ(progress.getLevelRemainingTime(), c.stored);
    }
}

// The resource level picks the picture: money at level 2 gets money2, stone at level 3 gets
// stone3. Wood asks for level 7 and still gets a picture, wood0. The list follows the types, from
// 1 for food to 4 for wood.
TEST_F(BoardTest, EachBasicItemTakesThePicturesOfItsResourceLevel) {
    levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"2\"\r\nstoneLevel=\"3\"\r\nwoodlevel=\"7\"\r\n"
                      "ItemFileName=\"levels/items_basic\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(EmptyTable(), parts));
    ASSERT_EQ(game->itemStyleList().size(), 4u);
    const char* normal[] = {"pics/i/food1", "pics/i/money2", "pics/i/stone3", "pics/i/wood0"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->itemStyleList()[i].type.raw(), i + 1);
        EXPECT_EQ(TextureName(game->itemStyleList()[i].itemImageNormal), normal[i]);
        EXPECT_EQ(TextureName(game->itemStyleList()[i].itemImageHigh), std::string(normal[i]) + "h");
    }
}

// Four basic items and three others fill the types 1 to 7, so the fourth OTHER block is type 8 and
// is reported by that number. It isn't dropped: the list has eight entries, the last with both
// pictures.
TEST_F(BoardTest, AFourthOtherBlockIsOneTooMany) {
    levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/items_other4\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(EmptyTable(), parts));
    EXPECT_EQ(LoggedLines("!E! Game::loadItemStyle: too many OTHER types: 8"), 1u);
    EXPECT_EQ(harness->DebugCount("too many OTHER types"), 1u);
    ASSERT_EQ(game->itemStyleList().size(), 8u);
    const char* others[] = {"pics/i/drop", "pics/i/star", "pics/i/gem", "pics/i/moon"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->itemStyleList()[4 + i].type.raw(), 5 + i);
        EXPECT_EQ(TextureName(game->itemStyleList()[4 + i].itemImageNormal), others[i]);
        EXPECT_EQ(TextureName(game->itemStyleList()[4 + i].itemImageHigh), std::string(others[i]) + "h");
    }
}

TEST_F(BoardTest, ItemStylesStopAtTheFirstTypeTheFileLeavesOut) {
    // A '$' closes a block, and the '#' ends the list of blocks. The styles are collected in the
    // order of the types, not of the blocks, so the missing STONE also cuts off WOOD and OTHER,
    // although both stand before the '#'.
    harness->WriteDataFile("levels/items_gap",
                           "itemType=\"WOOD\"\nitemImageNormal=\"pics/i/wood0\"\n$\n"
                           "itemType=\"FOOD\"\n[Level1]\nitemImageNormal=\"pics/i/food1\"\nitemImageHigh=\"pics/i/food1h\"\n$\n"
                           "itemType=\"MONEY\"\n[Level1]\nitemImageNormal=\"pics/i/money1\"\n$\n"
                           "itemType=\"OTHER\"\nitemImageNormal=\"pics/i/drop\"\n$\n#\n"
                           "itemType=\"STONE\"\n$\n");
    levelParts parts;
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"1\"\r\nstoneLevel=\"1\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/items_gap\"\r\n#\r\n";
    ASSERT_TRUE(LoadLevel(EmptyTable(), parts));
    ASSERT_EQ(game->itemStyleList().size(), 2u) << "STONE after the closing '#' does not count";
    EXPECT_EQ(game->itemStyleList()[0].type.raw(), IT_FOOD);
    EXPECT_EQ(game->itemStyleList()[1].type.raw(), IT_MONEY);
    EXPECT_EQ(TextureName(game->itemStyleList()[1].itemImageHigh), "(none)");
}

TEST_F(BoardTest, ASingleTileGetsARingOfEightPieces) {
    std::vector<std::string> table = EmptyTable();
    table[4][4] = '2';   // cell (5, 5)
    ASSERT_TRUE(LoadLevel(table));
    struct {
        int col, row;
        const char* piece;
    } ring[] = {{5, 4, "b_straight_up"},        {5, 6, "b_straight_bottom"},     {4, 5, "b_straight_left"},
                {6, 5, "b_straight_right"},     {4, 4, "b_corner_up_left"},      {6, 4, "b_corner_up_right"},
                {4, 6, "b_corner_bottom_left"}, {6, 6, "b_corner_bottom_right"}};
    for (const auto& cell : ring) {
        EXPECT_EQ(board[cell.col][cell.row].tile.type.raw(), TT_BORDER) << cell.piece;
        EXPECT_EQ(TextureName(board[cell.col][cell.row].tile.sprite->GetTexture()), std::string("pics/b/") + cell.piece);
        EXPECT_FLOAT_EQ(board[cell.col][cell.row].tile.sprite->GetDrawSpec().alpha, 1.0f);
    }
    int pieces = 0;
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) pieces += board[col][row].tile.type.get() == TT_BORDER;
    EXPECT_EQ(pieces, 8);
}

TEST_F(BoardTest, AnEmptyCellWithTilesRightAndBelowGetsTheInvertedCorner) {
    std::vector<std::string> table = EmptyTable();
    table[3] = "00000111100000000000";   // row 4, cols 6..9
    table[4] = "00001111100000000000";   // row 5, cols 5..9
    ASSERT_TRUE(LoadLevel(table));
    EXPECT_EQ(TextureName(board[5][4].tile.sprite->GetTexture()), "pics/b/b_corner_bottom_right_invert");
    // The load has already put border pieces on this cell and on some of its neighbours. Asking
    // again gives the same answer, because border pieces don't count as tiles.
    EXPECT_EQ(borderPieceAt(5, 4), BP_CORNER_BOTTOM_RIGHT_INVERT);
}

// Each placement rule, from the neighbours of cell (5, 5) that have a tile.
TEST(BorderRules, EachRuleGivesItsPiece) {
    // More than one rule can fit, so the pairs here also fix which one wins. Two sides that meet
    // give an inverted corner. Of two opposite sides, the right one or the lower one decides. Of
    // two opposite diagonals the left one does: (-1, -1) with (1, 1) gives BP_CORNER_BOTTOM_RIGHT,
    // where (1, 1) alone gives BP_CORNER_UP_LEFT.
    struct {
        std::vector<std::pair<int, int>> tiles;   // offsets from (5, 5)
        BorderPiece piece;
    } cases[] = {
        {{{1, 0}, {0, 1}}, BP_CORNER_BOTTOM_RIGHT_INVERT}, {{{1, 0}, {0, -1}}, BP_CORNER_UP_RIGHT_INVERT},
        {{{-1, 0}, {0, 1}}, BP_CORNER_BOTTOM_LEFT_INVERT}, {{{-1, 0}, {0, -1}}, BP_CORNER_UP_LEFT_INVERT},
        {{{1, 0}, {-1, 0}}, BP_STRAIGHT_LEFT},             {{{0, 1}, {0, -1}}, BP_STRAIGHT_UP},
        {{{-1, 0}}, BP_STRAIGHT_RIGHT},                    {{{0, -1}}, BP_STRAIGHT_BOTTOM},
        {{{-1, -1}, {1, 1}}, BP_CORNER_BOTTOM_RIGHT},      {{{-1, 1}, {1, -1}}, BP_CORNER_UP_RIGHT},
        {{{1, -1}}, BP_CORNER_BOTTOM_LEFT},                {{{1, 1}}, BP_CORNER_UP_LEFT},
        {{}, BP_NONE},
    };
    for (const auto& c : cases) {
        resetBoard();
        for (auto [dc, dr] : c.tiles) board[5 + dc][5 + dr].tile.type = TT_DOUBLE;
        EXPECT_EQ(borderPieceAt(5, 5), c.piece) << static_cast<int>(c.piece);
    }
    resetBoard();
    board[5][4].tile.type = TT_BORDER;
    EXPECT_EQ(borderPieceAt(5, 5), BP_NONE) << "a border piece next to a cell counts as no tile";
    board[5][5].tile.type = TT_SIMPLE;
    EXPECT_EQ(borderPieceAt(5, 5), BP_NONE) << "a tile is no border";
    // The frame's own edges: nothing to the left of column 0 or below row 11 is looked at.
    board[1][11].tile.type = TT_SIMPLE;
    // Cell (0, 11) is a corner of the frame, so column -1 and row 12 would lie outside the board.
    // Its one tile is on the right.
    EXPECT_EQ(borderPieceAt(0, 11), BP_STRAIGHT_LEFT);
    // This test runs without the BoardTest fixture, so it empties the shared board itself.
    resetBoard();
}

// The tiles around a cell decide whether it becomes a border, the style file decides its picture.
// The piece below the tile is therefore a TT_BORDER with a sprite but no texture, as the file
// names none for it.
TEST_F(BoardTest, ABorderStyleFileWithoutItsEndStillPlacesWhatItHas) {
    harness->WriteDataFile("levels/border_short", "b_straight_up=\"pics/b/b_straight_up\"\n");
    levelParts parts;
    parts.borderStyle = "[BorderStyle]\r\nBorderFileName=\"levels/border_short\"\r\n#\r\n";
    std::vector<std::string> table = EmptyTable();
    table[4][4] = '1';
    ASSERT_TRUE(LoadLevel(table, parts));
    EXPECT_EQ(LoggedLines("!E! Game::loadBorderStyle File Shouldn't end here!"), 1u);
    EXPECT_EQ(TextureName(board[5][4].tile.sprite->GetTexture()), "pics/b/b_straight_up");
    EXPECT_EQ(board[5][6].tile.type.raw(), TT_BORDER);
    EXPECT_EQ(TextureName(board[5][6].tile.sprite->GetTexture()), "(none)");
}

}  // namespace
