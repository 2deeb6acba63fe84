// A level left in the middle through the pause menu and opened again: the board, the running fall and
// fades and the run's counts come back as they were; a stored game that cannot be used gives a new board
// with the stored time; the map's start-over gives back the charges the stored game names.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "progress/snapshot_record.h"
#include "worldmap/worldmap.h"
#include "play_fixture.h"
#include "worldmap_fixture.h"

using namespace play_test;
using veltrana::EARTHQUAKE;
using veltrana::fadeData;
using veltrana::fallData;

namespace {

// Every stored number of a cell, and where its item is drawn.
struct cellView {
    // The raw numbers of the typed fields: tile type, item type and item flag, filled in this
    // order by gameView::Of.
    int tile, item, flag;
    PG50::TVec2 pos;
    // Memberwise, so two cells are equal only when all three numbers and the position agree.
    bool operator==(const cellView&) const = default;
};
// A fade record reduced to values that can be compared after the level has been closed and opened
// again. The item's sprite is left out, since it is an object of one opening and not a stored
// number.
struct fadeView {
    int item, flag;
    boardPos place;
    int futureYPos, caller;
    bool fadeStarted;
    bool operator==(const fadeView&) const = default;
};
// Keeps the order of the list, so comparing two results also fails when records were lost, added
// or swapped around.
std::vector<fadeView> FadeViews(const std::vector<fadeData>& list) {
    std::vector<fadeView> views;
    for (const fadeData& f : list)
        views.push_back({f.item.type.raw(), f.item.flag.raw(), f.place, f.futureYPos, f.caller.raw(), f.fadeStarted});
    return views;
}

// Where each falling item stood when the level was left, kept beside the list.
struct fallView {
    boardPos place;
    PG50::TVec2 currPos;
    float speed;
    bool operator==(const fallView&) const = default;
};

// A level's whole board and lists.
struct gameView {
    // The tests compare the parts one by one, not whole views: some must equal the earlier value,
    // others, such as fallActive, must be true in themselves.
    std::vector<cellView> cells;
    std::vector<fallView> falls;
    std::vector<fadeView> fadeIns, fadeOuts;
    bool fallActive, fadeInActive, fadeOutActive;
    int32_t remainingTiles, bgrNum;

    // Copies everything by value, out of the global board as well as out of the game, so the view
    // outlives the game object and the next filling of the board. Take it while the level in
    // question is the one on the board.
    static gameView Of(const TGame& game) {
        gameView v;
        // Goes over the whole table, frame cells included, column by column. Cell (col, row)
        // therefore ends up at index col * kBoardRows + row in both views, and equal indexes mean
        // the same cell.
        for (int col = 0; col < veltrana::kBoardCols; ++col)
            for (int row = 0; row < veltrana::kBoardRows; ++row) {
                const veltrana::boardCell& c = board[col][row];
                v.cells.push_back({c.tile.type.raw(), c.item.type.raw(), c.item.flag.raw(), c.pos});
            }
        for (const fallData& f : game.animations().falldata) v.falls.push_back({f.place, f.currPos, f.speed});
        v.fadeIns = FadeViews(game.animations().fadeInData);
        v.fadeOuts = FadeViews(game.animations().fadeOutData);
        v.fallActive = game.animations().fallActive;
        v.fadeInActive = game.animations().fadeInActive;
        v.fadeOutActive = game.animations().fadeOutActive;
        v.remainingTiles = game.levelRun().remainingTiles;
        v.bgrNum = game.levelRun().bgrNum;
        return v;
    }
};

// The small level's block with a swap at (3,6)-(4,6) that makes a run of three food items in row 6, so
// the items above it fall and new ones fade in.
const std::vector<std::string> kCascadeItems = {"12341234", "34123412", "12341234", "34123412", "12341234",
                                                "11211234"};

// Shared steps for leaving a level and opening it again. A test usually plays to some state,
// copies what it wants to compare, quits through the pause menu, opens the level once more and
// compares.
class SnapshotTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Progress().setTutorialsEnabled(false);
        // Done last, so that lines logged during the set-up do not count among those the tests
        // look for.
        harness->ClearDebug();
    }

    // The player leaves through the pause menu's quit button.
    void QuitThroughThePauseMenu() {
        harness->Key(PG50::TEvent::kEscape);
        ASSERT_EQ(TopName(), TGame::kPauseMenuName);
        ClickOn(Find("quit"));
        // The script's own variable shows that the quit button led to the main menu; the frame
        // after it lets the change of screen run before the game pointer is dropped.
        ASSERT_EQ(Number("gShownMainMenu"), 1.0);
        harness->Frame();
        // From here on game must not be used until the level is opened again. Whatever a test
        // needs from the old run has to be copied before the quit.
        game = nullptr;
    }

    // The swap that starts the cascade, and steps until items are falling and fading in.
    void StartCascade() {
        SetItems(kCascadeItems);
        // Row 6 reads 11211234. Exchanging its third and fourth cells gives 11121234, so columns 1
        // to 3 hold three equal items.
        ClickCell(3, 6);
        ClickCell(4, 6);
        ASSERT_TRUE(game->animations().swapData.active);
        // Falls and fade-ins need not begin in the same step, so the loop waits until both lists
        // have records. The limit of 200 steps keeps a cascade that does not start from hanging
        // the test; the checks below then fail instead.
        for (int i = 0; i < 200 && (game->animations().falldata.empty() || game->animations().fadeInData.empty()); ++i)
            harness->Step(TGame::kStepMs);
        // A few steps more, so some items are between two cells.
        harness->Step(TGame::kStepMs * 3);
        // Checked after the extra steps, because those could have emptied a list that the loop had
        // seen filled.
        ASSERT_FALSE(game->animations().falldata.empty());
        ASSERT_FALSE(game->animations().fadeInData.empty());
    }

    // Picks the error lines with these beginnings out of the log since the last ClearDebug. An
    // error that begins otherwise is not seen here, so an empty result speaks for these prefixes
    // only.
    std::vector<std::string> GameErrors() const {
        return board_test::LinesStartingWith(*harness, {"!E! Game", "!E! userData", "!E! Unhandled", "!E! ITYPE",
                                                        "!E! IFLAG", "!E! TTYPE", "!E! TCALLER"});
    }

    // Every playfield tile holds an item at rest (or a locked one), drawn at its cell.
    static bool BoardAtRest() {
        // Reads the global board, not a game object, so it describes whichever level was filled in
        // last.
        for (int col = veltrana::kFirstPlayCol; col <= veltrana::kLastPlayCol; ++col)
            for (int row = veltrana::kFirstPlayRow; row <= veltrana::kLastPlayRow; ++row) {
                const veltrana::boardCell& c = board[col][row];
                // A playfield cell without a tile says nothing about rest and is passed over,
                // whatever its item fields hold.
                if (!veltrana::hasTileAt(col, row)) continue;
                // The sprite has to be known to exist before the position check below goes through
                // it.
                if (c.item.type.get() == veltrana::IT_NONE || !c.item.sprite) return false;
                if (c.item.flag.get() != veltrana::IF_IDLE && c.item.flag.get() != veltrana::IF_LOCKED) return false;
                // An item between two cells is drawn away from its cell's position, so this
                // catches a fall that the flags alone would not show.
                if (!(c.item.sprite->GetDrawSpec().GetPosition() == c.pos)) return false;
            }
        return true;
    }
};

// Compares the state just before the quit with the state just after the reopening, with no step
// played in between on either side, and then lets the cascade run out to show that the restored
// lists still work.
TEST_F(SnapshotTest, ALevelLeftInTheMiddleOfACascadeComesBackWithItsFallAndFades) {
    ASSERT_TRUE(OpenAndSettle());
    StartCascade();
    game->addEarnings(veltrana::resourceSet{0, 0, 7, 0, 0});   // a prize on top of the run's own, to see it come back
    const int32_t money = game->levelRun().earnings.money;
    // At least 7 and not exactly 7, because the run may have earned money of its own before the
    // prize was added.
    ASSERT_GE(money, 7);
    // Taken in mid-cascade; a step between this and the quit would move the falling items and make
    // the later comparison fail.
    const gameView before = gameView::Of(*game);
    const veltrana::levelStats stats = game->levelRun().stats;
    ASSERT_GT(stats.allItems, 0) << "the counts of the run so far, to see them come back";
    const int32_t remaining = game->globeGraphics().getRemaining();
    // Where the falling items are drawn: their list positions.
    for (const fallData& f : game->animations().falldata)
        ASSERT_EQ(board[f.place.col][f.place.row].item.sprite->GetDrawSpec().GetPosition(), f.currPos);
    QuitThroughThePauseMenu();
    // Exactly one line from the game and one from the progress: the quit stores the level once,
    // not twice.
    EXPECT_EQ(LoggedLines("Game::saveAllGameData: saving Game data to disk"), 1u);
    EXPECT_EQ(LoggedLines("userData::saveGameplayData: saving User Data"), 1u);
    EXPECT_TRUE(Progress().isLevelStarted());
    harness->ClearDebug();

    // Plain Open, not OpenAndSettle: settling would play the falls and fades on before they could
    // be compared.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(game->levelRun().resuming);
    EXPECT_EQ(LoggedLines("Game::startup: resuming level"), 1u);
    EXPECT_TRUE(harness->DebugContains("[RESUMELEVEL]"));
    EXPECT_EQ(LoggedLines("Game::loadAllGameData: loading Game data from disk"), 1u);
    EXPECT_EQ(LoggedLines("Game::loadAllGameData: the level starts with a new board"), 0u);
    const gameView after = gameView::Of(*game);
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.falls, before.falls);
    EXPECT_EQ(after.fadeIns, before.fadeIns);
    EXPECT_EQ(after.fadeOuts, before.fadeOuts);
    // Required to be true rather than merely equal, since StartCascade made sure both lists had
    // records when the level was left.
    EXPECT_TRUE(after.fallActive && after.fadeInActive);
    EXPECT_EQ(after.fadeOutActive, before.fadeOutActive);
    EXPECT_EQ(after.remainingTiles, before.remainingTiles);
    EXPECT_EQ(after.bgrNum, before.bgrNum);
    EXPECT_EQ(game->levelRun().stats.allItems, stats.allItems);
    // The one run of three made by the swap. Below, levelTries stays 1 because coming back to a
    // stored level does not count as another try.
    EXPECT_EQ(game->levelRun().stats.itemsMatch3, 1);
    EXPECT_EQ(game->levelRun().stats.levelTries, 1);
    EXPECT_EQ(game->levelRun().earnings.money, money);
    EXPECT_EQ(game->globeGraphics().getRemaining(), remaining);
    // The falling items are drawn where they were; every item starts invisible and the board fades in.
    for (const fallData& f : game->animations().falldata)
        EXPECT_EQ(board[f.place.col][f.place.row].item.sprite->GetDrawSpec().GetPosition(), f.currPos);
    // A fade record may hold no item. Those have no sprite to look at and are skipped.
    for (const fadeData& f : game->animations().fadeInData)
        if (f.item.type.get() != veltrana::IT_NONE) {
            ASSERT_TRUE(f.item.sprite);
            EXPECT_EQ(f.item.sprite->GetDrawSpec().GetPosition(), board[f.place.col][f.place.row].pos);
        }
    for (int col = 0; col < veltrana::kBoardCols; ++col)
        for (int row = 0; row < veltrana::kBoardRows; ++row)
            if (board[col][row].item.sprite) {
                EXPECT_EQ(board[col][row].item.sprite->GetDrawSpec().alpha, 0.0f);
            }
    // The fade of the whole board on opening, a separate switch from fadeInActive, which goes with
    // the records in fadeInData.
    EXPECT_TRUE(game->animations().simpleFadeInActive);

    // The cascade plays on to a calm, whole board.
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(BoardAtRest());
    // GoogleTest evaluates the streamed text only when the check fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

// Saves, reads back and checks the stored game before each step of a cascade, so that the moments
// of swapping, falling and fading all have to produce a record the level accepts.
TEST_F(SnapshotTest, EveryStepOfACascadeCanBeLeftAndTakenBack) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kCascadeItems);
    ClickCell(3, 6);
    ClickCell(4, 6);
    auto record = std::make_unique<veltrana::gameplaySnapshot>();
    for (int step = 0; step < 200 && game->isBoardBusy(); ++step) {
        // Saving does not end the level: the same game is stepped on afterwards, and the next
        // round overwrites what was stored.
        ASSERT_TRUE(game->saveAllGameData());
        std::string problem;
        ASSERT_EQ(Progress().loadGameplayData(*record, problem), veltrana::snapshotRead::kLoaded) << problem;
        // An empty text means that the record fits the level; otherwise the text says what does
        // not, and the step number tells when.
        EXPECT_EQ(game->snapshotMisfit(*record).std_str(), "") << "step " << step;
        harness->Step(TGame::kStepMs);
    }
    // Tells a cascade that came to rest from one that merely used up the 200 steps.
    EXPECT_FALSE(game->isBoardBusy());
}

TEST_F(SnapshotTest, ALevelLeftWithNothingFallingStoresNoFallsAndIgnoresOlderOnes) {
    // As long as one fall record, with a filler byte that is easy to recognise. It is in the store
    // before the level is first opened.
    const std::vector<uint8_t> older(20, 0xEE);
    Store("GameFallData", older);
    ASSERT_TRUE(OpenAndSettle());
    const gameView before = gameView::Of(*game);
    QuitThroughThePauseMenu();
    // The count is written as zero while the old record bytes stay untouched. The count alone
    // decides how many records are read, so the leftover must not come back as a falling item.
    EXPECT_EQ(Stored("GameFallDataNumber", 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(Stored("GameFallData", 20), older);
    harness->ClearDebug();

    ASSERT_TRUE(Open());
    EXPECT_TRUE(game->animations().falldata.empty());
    EXPECT_FALSE(game->animations().fallActive);
    EXPECT_EQ(gameView::Of(*game).cells, before.cells);
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

// Plays one cascade, quits, resumes and wins, then checks that the result window and the level's
// record both show the counts made before the quit.
TEST_F(SnapshotTest, AResumedLevelThatIsWonShowsTheCountsOfTheWholeRun) {
    ASSERT_TRUE(OpenAndSettle());
    SetItems(kCascadeItems);
    ClickCell(3, 6);
    ClickCell(4, 6);
    ASSERT_TRUE(RunUntilIdle());
    const veltrana::levelStats stats = game->levelRun().stats;
    ASSERT_GT(stats.allItems, 0) << "the counts of the run so far, to see them come back";
    ASSERT_GE(stats.itemsMatch3, 1);
    ASSERT_EQ(stats.levelTries, 1);
    QuitThroughThePauseMenu();
    // The game is started again: the progress comes from the store.
    Progress().loadUserData();

    ASSERT_TRUE(OpenAndSettle());
    EXPECT_EQ(game->levelRun().stats.levelTries, 1);
    game->setRemainingTilesForTest(0);   // the last tile is cleared
    // The win needs a step or so to be noticed and shown. The loop stops as soon as the result
    // window is on top, and the check below fails if three steps were not enough.
    for (int i = 0; i < 3 && TopName() != TGame::kGameOverName; ++i) harness->Step(TGame::kStepMs);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(TextOf(Find("LevelTriesValue")), "1");
    EXPECT_EQ(TextOf(Find("AllItemsValue")), std::to_string(stats.allItems));
    EXPECT_EQ(TextOf(Find("ItemsMatch3Value")), std::to_string(stats.itemsMatch3));
    // The result must reach the stored level record as well as the window's texts.
    EXPECT_EQ(Progress().getCurrentLevelRecord(0).stats.levelTries, 1);
    EXPECT_EQ(Progress().getCurrentLevelRecord(0).stats.allItems, stats.allItems);
}

TEST_F(SnapshotTest, ALevelWonAndStoredBeforeItsResultWithTheClockTimeUnroundedResumesInWholeSeconds) {
    ASSERT_TRUE(OpenAndSettle());
    // The last tiles are cleared.
    for (int col = 1; col <= 8; ++col) board[col][1].tile.type = veltrana::TT_SIMPLE;
    game->setRemainingTilesForTest(0);
    harness->Step(TGame::kStepMs);
    ASSERT_TRUE(game->levelRun().gameEnded);
    // The level has to be left in exactly this gap: won, but with the result not yet shown.
    // Another step could open the window and the case would be lost.
    ASSERT_FALSE(game->levelRun().gameOverWindowSet);
    // The game closes before the result is shown; earlier builds stored the clock's 59.6 s as they were.
    game->SendGameMessage("quit");
    harness->Frame();
    game = nullptr;
    std::vector<uint8_t> state = Stored("GameFixedSizeData", 264);
    ASSERT_EQ(state.size(), 264u);
    ASSERT_EQ(state[0], 1) << "stored as won";
    // Writes 59600, which is 0xE8D0, low byte first: D0, E8, 00, 00 at offsets 196 to 199 of the
    // fixed-size record.
    for (size_t i = 0; i < 4; ++i) state[196 + i] = static_cast<uint8_t>(59600u >> (8 * i));
    Store("GameFixedSizeData", state);
    Progress().loadUserData();

    ASSERT_TRUE(Open());
    // The stored 59600 has to come back as 60000, which the window then shows as 01:00 and the
    // level record keeps.
    EXPECT_EQ(game->levelRun().stats.timeMs, 60000) << "read as the whole seconds of a 60 s level";
    for (int i = 0; i < 3 && TopName() != TGame::kGameOverName; ++i) harness->Step(TGame::kStepMs);
    ASSERT_EQ(TopName(), TGame::kGameOverName);
    EXPECT_EQ(TextOf(Find("TimePassedValue")), "01:00");
    EXPECT_EQ(Progress().getCurrentLevelRecord(0).stats.timeMs, 60000);
}

TEST_F(SnapshotTest, StartingOverOnTheMapGivesBackAChargeSpentBeforeTheQuit) {
    for (const char* script : {"worldmap", "next_station_dialog", "weapon_unlocked", "confirm_dialog"})
        CopySource(std::string("scripts/") + script + ".lua");
    Write("levels/stations", map_test::StationsText(map_test::TwentyStations()));
    Progress().setOneTimeDialogShown(veltrana::ONETIME_NAMES(12));
    Progress().setOneTimeDialogShown(veltrana::ONETIME_NAMES(16));
    Progress().unlockWeapon(EARTHQUAKE);
    // Leaves one charge before the level: the use brings it to 0, and starting over has to bring
    // it back to 1.
    Progress().addWeaponCharge(EARTHQUAKE);
    ASSERT_TRUE(OpenAndSettle());
    // The earthquake is used in the level.
    Progress().decWeaponCharge(EARTHQUAKE);
    // The use has two sides, and both are set by hand: the progress loses the charge, and the game
    // notes a change of -1 that goes into the snapshot.
    game->setChargeChangeForTest(veltrana::WTYPE(EARTHQUAKE), -1);
    QuitThroughThePauseMenu();
    // The changes are signed bytes, one per weapon from offset 252. The store hands back unsigned
    // ones, so -1 arrives as 255 and needs the cast.
    EXPECT_EQ(static_cast<int8_t>(Stored("GameFixedSizeData", 264).at(252 + EARTHQUAKE)), -1);
    std::array<int8_t, veltrana::kWeaponTypeCount> deltas{};
    // Reads the changes straight from the stored game, with no level open, as they are needed on
    // the map.
    ASSERT_TRUE(Progress().readSnapshotChargeDeltas(deltas));
    EXPECT_EQ(deltas[EARTHQUAKE], -1);
    ASSERT_EQ(Progress().getWeaponCharges(EARTHQUAKE), 0);

    ASSERT_TRUE(Run("ShowScreen('scripts/worldmap.lua')"));
    ASSERT_NE(veltrana::getWorldMap(), nullptr);
    Frames(1);
    Run("resetLevelInProgress()");
    // The stored change of -1 is undone: 0 charges become 1, and the level no longer counts as
    // started.
    EXPECT_EQ(Progress().getWeaponCharges(EARTHQUAKE), 1);
    EXPECT_FALSE(Progress().isLevelStarted());
}

// Stored games that cannot be used, each made from a good one left on the small level.
struct DamageCase {
    const char* name;
    // A function and not ready-made bytes, because the parameters are built before a test runs,
    // while the damage needs the good stored game that the test body makes first.
    std::function<void()> damage;
    const char* error;   // the start of the one error line
};
// GoogleTest finds this by its name and prints the case's name in messages in place of the raw
// bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedSnapshotTest : public SnapshotTest, public ::testing::WithParamInterface<DamageCase> {
public:
    // The damage functions stand outside the fixture and reach the store through this and Change,
    // by way of the alias D.
    static void Put(const char* key, const std::vector<uint8_t>& bytes) { Store(key, bytes); }
    // Edits a stored value in place, so the rest of the record stays good and only the changed
    // bytes can be the cause of a refusal. With an unexpected size it stops before the edit and
    // leaves the store alone.
    static void Change(const char* key, int size, const std::function<void(std::vector<uint8_t>&)>& edit) {
        std::vector<uint8_t> b = Stored(key, size);
        ASSERT_EQ(b.size(), static_cast<size_t>(size)) << key;
        edit(b);
        Store(key, b);
    }
};

void PutLe32(std::vector<uint8_t>& b, size_t offset, int32_t v) {
    // Low byte first, whatever the machine's own order: 5000, or 0x1388, becomes 88 13 00 00. The
    // cast to unsigned makes negative values shift cleanly, and at() throws when the offset runs
    // past the record.
    for (size_t i = 0; i < 4; ++i) b.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
// Byte offset of a cell in GameTable, stored column by column: 36 bytes a cell and 432 a column
// make 12 rows, and the table's 9504 bytes make 22 columns. Cell (2,3) starts at 864 + 108 = 972,
// and the cases add the offset of a field within the cell.
constexpr size_t CellAt(int col, int row) { return static_cast<size_t>(col) * 432 + static_cast<size_t>(row) * 36; }
// One fall record of cell (col, row) resting at its cell.
std::vector<uint8_t> FallRecord(int col, int row, float x, float y) {
    std::vector<uint8_t> b(20, 0);
    PutLe32(b, 0, col);
    PutLe32(b, 4, row);
    // The bits of the float are stored, not its value turned into an integer, so that fractions
    // and NaN survive.
    PutLe32(b, 8, std::bit_cast<int32_t>(x));
    PutLe32(b, 12, std::bit_cast<int32_t>(y));
    return b;
}

// Runs once per damage case. The bad record must cost the player the old board only: the time
// left, the points and the started level stay as they were.
TEST_P(DamagedSnapshotTest, GivesOneErrorLineAndANewBoardWithTheStoredTime) {
    ASSERT_TRUE(OpenAndSettle());
    // Three seconds of play, so that the stored time differs from the level's full time and the
    // check further down can tell the two apart.
    harness->Step(3000);
    QuitThroughThePauseMenu();
    const int32_t remaining = Progress().getLevelRemainingTime();
    const int points = Progress().getPoints();
    // Has to come after the quit, which writes the good record, and before the level is opened,
    // which reads it.
    GetParam().damage();
    harness->ClearDebug();

    ASSERT_TRUE(Open());
    const std::vector<std::string> errors = GameErrors();
    // Stops the test here when there is no line, since the next check reads the first one.
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // an empty log or a different message fails it.
    EXPECT_EQ(errors[0].rfind(GetParam().error, 0), 0u) << errors[0];
    EXPECT_EQ(LoggedLines("Game::loadAllGameData: the level starts with a new board"), 1u);
    EXPECT_TRUE(game->animations().falldata.empty() && game->animations().fadeInData.empty() && game->animations().fadeOutData.empty());
    EXPECT_FALSE(game->animations().swapData.active);
    // The small level's full number of tiles, so nothing of the old board's progress is carried
    // over.
    EXPECT_EQ(game->levelRun().remainingTiles, 8);
    EXPECT_GE(game->levelRun().bgrNum, 1);
    EXPECT_LE(game->levelRun().bgrNum, 21);
    EXPECT_EQ(game->globeGraphics().getRemaining(), remaining);
    EXPECT_TRUE(Progress().isLevelStarted());
    EXPECT_EQ(Progress().getPoints(), points);
    // The moves are looked up before the board settles, so the new board has to offer them as it
    // was laid out.
    game->findPossibleMoves();
    EXPECT_GE(game->selection().hint.moves.size(), 3u) << "a board offers at least three moves";
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(BoardAtRest());
    EXPECT_FALSE(game->levelRun().gameEnded);
}

// Begins the message for bytes that are no valid game in themselves, such as a wrong length or
// tile type 9. The cases that name only this prefix leave the detail in brackets open.
constexpr const char* kUnusable = "!E! Game::loadAllGameData: the stored game cannot be used (";
// Begins the message for values that are valid alone but disagree with this level, such as a tile
// harder than the level's own.
constexpr const char* kMisfit = "!E! Game::loadAllGameData: the stored game does not fit the level (";
using D = DamagedSnapshotTest;

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedSnapshotTest,
    ::testing::Values(
        DamageCase{"shortRecord", [] { D::Put("GameFixedSizeData", std::vector<uint8_t>(200, 0)); },
                   "!E! Game::loadAllGameData: the stored game cannot be used (GameFixedSizeData: 200 bytes, 264 "
                   "expected)"},
        DamageCase{"hugeCount", [] { D::Put("GameFadeInDataNumber", {0xFF, 0x7F}); }, kUnusable},
        DamageCase{"countWithoutRecords", [] { D::Put("GameFadeOutDataNumber", {2, 0}); }, kUnusable},
        DamageCase{"fallCellOutOfRange",
                   [] {
                       // The good game was left with nothing falling, so the count is raised to 1,
                       // low byte first, or the record below would not be read.
                       D::Put("GameFallDataNumber", {1, 0});
                       D::Put("GameFallData", FallRecord(5000, 3, 100, 100));
                   },
                   "!E! Game::loadAllGameData: the stored game does not fit the level (falling item at cell 5000,3)"},
        DamageCase{"fallCellInTheFrame",
                   [] {
                       D::Put("GameFallDataNumber", {1, 0});
                       // Row 11 is the last of the table's 12 rows, so the cell exists but lies
                       // outside the playfield. It is therefore a misfit and not an out-of-range
                       // number.
                       D::Put("GameFallData", FallRecord(3, 11, 100, 100));
                   },
                   kMisfit},
        DamageCase{"nanFallPosition",
                   [] {
                       D::Put("GameFallDataNumber", {1, 0});
                       // The cell (3,3) is a usable one, which leaves the position as the only
                       // thing to refuse.
                       D::Put("GameFallData", FallRecord(3, 3, std::numeric_limits<float>::quiet_NaN(), 100));
                   },
                   "!E! Game::loadAllGameData: the stored game cannot be used (GameFallData, record 0: position nan)"},
        DamageCase{"nanCellPosition",
                   [] {
                       D::Change("GameTable", 9504, [](auto& b) {
                           const float inf = std::numeric_limits<float>::infinity();
                           // Infinity here, where the fall case above uses NaN: between them the
                           // two cases ask that stored positions be finite.
                           PutLe32(b, CellAt(2, 2) + 28, std::bit_cast<int32_t>(inf));
                       });
                   },
                   kUnusable},
        DamageCase{"badTileType", [] { D::Change("GameTable", 9504, [](auto& b) { b[CellAt(1, 1) + 8] = 9; }); },
                   "!E! Game::loadAllGameData: the stored game cannot be used (GameTable, cell 1,1: tile type 9)"},
        DamageCase{"badItemType", [] { D::Change("GameTable", 9504, [](auto& b) { b[CellAt(1, 1) + 12] = 9; }); },
                   kUnusable},
        DamageCase{"itemWithoutAStyle",
                   [] { D::Change("GameTable", 9504, [](auto& b) { b[CellAt(2, 3) + 12] = 7; }); },
                   "!E! Game::loadAllGameData: wrong item type?!? Type: 7"},
        DamageCase{"fadeInItemWithoutAStyle",
                   [] {
                       // One whole record of 32 bytes, matching the count of 1 stored below. Its
                       // first byte is the item type, which the expected message repeats as 6.
                       std::vector<uint8_t> r(32, 0);
                       r[0] = 6;
                       PutLe32(r, 16, 2);
                       PutLe32(r, 20, 1);
                       r[28] = 2;
                       D::Put("GameFadeInDataNumber", {1, 0});
                       D::Put("GameFadeInData", r);
                   },
                   "!E! Game::loadAllGameData: wrong item type 2 ?!? Type: 6"},
        DamageCase{"tileWhereTheLevelHasNone",
                   [] { D::Change("GameTable", 9504, [](auto& b) { b[CellAt(15, 8) + 8] = 1; }); },
                   "!E! Game::loadAllGameData: the stored game does not fit the level (cell 15,8: tile type 1, the "
                   "level has 0)"},
        DamageCase{"tileHarderThanTheLevels",
                   [] { D::Change("GameTable", 9504, [](auto& b) { b[CellAt(2, 3) + 8] = 5; }); }, kMisfit},
        DamageCase{"itemOnABorder",
                   [] { D::Change("GameTable", 9504, [](auto& b) { b[CellAt(0, 3) + 12] = 1; }); },
                   "!E! Game::loadAllGameData: the stored game does not fit the level (cell 0,3: an item without a "
                   "tile)"},
        DamageCase{"noTilesLeft",
                   [] { D::Change("GameFixedSizeData", 264, [](auto& b) { PutLe32(b, 16, 0); }); },
                   "!E! Game::loadAllGameData: the stored game does not fit the level (remainingTiles 0, the tiles "
                   "need 8)"},
        DamageCase{"background", [] { D::Change("GameFixedSizeData", 264, [](auto& b) { PutLe32(b, 20, 22); }); },
                   kMisfit},
        DamageCase{"swapOutsideTheBoard",
                   [] {
                       D::Change("GameFixedSizeData", 264, [](auto& b) {
                           // 31 and 30 are beyond both the 22 columns and the 12 rows of the
                           // table, so neither can name a cell of the board.
                           PutLe32(b, 28, 31);
                           PutLe32(b, 36, 30);
                           b[60] = 1;
                       });
                   },
                   kMisfit},
        DamageCase{"flagByte", [] { D::Change("GameFixedSizeData", 264, [](auto& b) { b[13] = 3; }); },
                   kUnusable}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
