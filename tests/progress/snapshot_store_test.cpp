// The stored game of a level left in the middle: the byte layout of its eight values, a round trip, the
// list numbers that decide over older records, the charge changes the world map reads, a failed save, and
// stored values that cannot be used.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "progress/snapshot_record.h"
#include "progress_fixture.h"

using namespace veltrana;

namespace {

// Writes v low byte first, so 265 (0x0109) becomes 9, 1, 0, 0. The cast to unsigned keeps the
// shifts free of sign bits, and b.at throws when the offset runs past the stored value instead of
// writing outside it.
void PutLe32(std::vector<uint8_t>& b, size_t offset, int32_t v) {
    for (size_t i = 0; i < 4; ++i) b.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
// Takes the four bytes as a bit pattern and not as a number to convert. That is why the tests can
// compare floats with EXPECT_EQ: a value such as 1.92f must come back with the very same bits.
float LeFloat(const std::vector<uint8_t>& b, size_t offset) {
    return std::bit_cast<float>(progress_test::Le32(b, offset));
}
void PutFloat(std::vector<uint8_t>& b, size_t offset, float v) { PutLe32(b, offset, std::bit_cast<int32_t>(v)); }

// The table is stored column by column: a cell takes 36 bytes and a column of twelve rows 432.
// Cell 3,4 starts at 3 * 432 + 4 * 36 = 1440, and the last cell, 21,11, at 9468, which ends the
// value at 9504 bytes. The arguments are not range checked here.
constexpr size_t CellAt(int col, int row) { return static_cast<size_t>(col) * 432 + static_cast<size_t>(row) * 36; }

// A record with a value in every field that is stored.
gameplaySnapshot SampleRecord() {
    gameplaySnapshot r;
    // Every cell gets its own centre first, so that cells the sample does not touch, such as the
    // last one, also have a known position to compare with.
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row) r.table[col][row].pos = cellCentre(col, row);
    // One cell with a value in each stored field, and a position that is not its centre, so a
    // reader or writer that recomputed positions from the column and row would be noticed.
    boardCell& cell = r.table[3][4];
    cell.tile.type = TT_LOCK_OPENED;
    cell.item.type = IT_STONE;
    cell.item.flag = IF_LOCKED;
    cell.pos = PG50::TVec2(212.5f, 290.25f);
    r.table[5][2].item.type = IT_OTHER2;
    r.table[5][2].item.flag = IF_FALLING;

    // Neighbouring fields get different values where they can: gameEnded is false beside
    // gameOverWindowSet true, and the two fall columns are 2 and 7. Fields stored in exchanged
    // places then fail the layout test.
    snapshotState& s = r.state;
    s.gameEnded = false;
    s.gameOverWindowSet = true;
    s.fallActive = true;
    s.fallStartCol = 2;
    s.fallEndCol = 7;
    s.fadeOutActive = true;
    s.fadeInActive = true;
    s.remainingTiles = 37;
    s.bgrNum = 14;
    s.swap.item1 = boardPos{6, 3};
    s.swap.item2 = boardPos{5, 3};
    s.swap.i1currpos = PG50::TVec2(321.0f, 250.0f);
    s.swap.i2currpos = PG50::TVec2(299.0f, 250.0f);
    s.swap.active = true;
    s.swap.swapDistance = 11.5f;
    s.swap.swapBackHappens = true;
    s.earnings = resourceSet{1500, 12, 9, 4, 2};
    s.stats = levelStats{30, 8, 1, 1, 3, 0};
    // Negative and positive changes are both present, so a signed byte read back as unsigned (255
    // for -1) shows up.
    s.weaponChargeDelta[EARTHQUAKE] = -1;
    s.weaponChargeDelta[LIGHTNING] = 1;
    s.weaponChargeDelta[RESHUFFLE] = -2;

    // The fall belongs to cell 5,2, the one flagged as falling above. The lists have different
    // lengths, one fade-in against two fade-outs, so mixing up their numbers or records is
    // noticed.
    r.falls.push_back(fallData{boardPos{5, 2}, PG50::TVec2(292.0f, 221.5f), 1.92f});
    fadeData in;
    in.item.type = IT_FOOD;
    in.item.flag = IF_FADING_OUT;
    in.place = boardPos{8, 1};
    in.futureYPos = 0;
    in.caller = TC_MATCH;
    in.fadeStarted = true;
    r.fadeIns.push_back(in);
    fadeData out;
    out.place = boardPos{9, 6};
    out.futureYPos = 8;
    out.caller = TC_FALL;
    r.fadeOuts.push_back(out);
    // A second record is needed to check the distance between records. Its place, 10,6, is looked
    // for at byte 32 + 16 of the stored list.
    r.fadeOuts.push_back(fadeData{itemData{}, boardPos{10, 6}, 0, TCALLER(TC_MATCH), false});
    return r;
}

// Shared by the tests that go through the settings object's store. It gives them a profile to save
// under and a view of the log that holds the game's own errors.
class SnapshotStoreTest : public progress_test::ProgressTest {
protected:
    // Saved games belong to a profile, so one must be current before a test stores anything. The
    // log is emptied last, which keeps lines from creating the profile out of the counts the tests
    // make.
    void SetUp() override {
        ProgressTest::SetUp();
        Settings().CreateNewUser("Tester");
        harness->ClearDebug();
    }
    // The game's error lines (the store's own reports of a refused write are not counted).
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : harness->DebugLines())
            if (line.rfind("!E!", 0) == 0 && line.find("TPrefsDB") == std::string::npos) lines.push_back(line);
        return lines;
    }
};

// Pins the stored layout byte by byte, with offsets written out as numbers. A round trip alone
// would not notice a field that moved in the writer and the reader alike, yet games already stored
// would then be misread.
TEST_F(SnapshotStoreTest, EveryFieldIsStoredAtItsPlace) {
    ASSERT_TRUE(Progress().saveGameplayData(SampleRecord()));
    EXPECT_TRUE(Logged("userData::saveGameplayData: saving User Data"));

    const std::vector<uint8_t> table = Stored("GameTable", 9504);
    // Stored hands back an empty vector when the length differs, so the size has to be asserted
    // before any byte is indexed.
    ASSERT_EQ(table.size(), 9504u);
    // Within a cell the tile's sprite is at 0, its type at 8, the item's type at 12, its sprite at
    // 16, its flag at 24 and the position at 28 and 32. The sample has no sprites, and their
    // places are expected to hold zeros.
    const size_t c = CellAt(3, 4);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(table[c + i], 0) << "tile sprite byte " << i;
    EXPECT_EQ(table[c + 8], TT_LOCK_OPENED);
    EXPECT_EQ(table[c + 12], IT_STONE);
    for (size_t i = 16; i < 24; ++i) EXPECT_EQ(table[c + i], 0) << "item sprite byte " << i;
    EXPECT_EQ(table[c + 24], IF_LOCKED);
    EXPECT_EQ(LeFloat(table, c + 28), 212.5f);
    EXPECT_EQ(LeFloat(table, c + 32), 290.25f);
    EXPECT_EQ(table[CellAt(5, 2) + 12], IT_OTHER2);
    // The last cell of the table: its x lies at 9468 + 28 = 9496, which leaves exactly the eight
    // bytes of the position before the end of the value.
    EXPECT_EQ(LeFloat(table, CellAt(21, 11) + 28), cellCentre(21, 11).x);

    const std::vector<uint8_t> st = Stored("GameFixedSizeData", 264);
    ASSERT_EQ(st.size(), 264u);
    // Flags take one byte and whole numbers four, aligned to four. The three flags at 0 to 2 are
    // therefore followed by an unused byte, and the first fall column starts at 4.
    EXPECT_EQ(st[0], 0);
    EXPECT_EQ(st[1], 1);
    EXPECT_EQ(st[2], 1);
    EXPECT_EQ(progress_test::Le32(st, 4), 2);
    EXPECT_EQ(progress_test::Le32(st, 8), 7);
    EXPECT_EQ(st[12], 1);
    EXPECT_EQ(st[13], 1);
    EXPECT_EQ(progress_test::Le32(st, 16), 37);
    EXPECT_EQ(progress_test::Le32(st, 20), 14);
    EXPECT_EQ(st[24], 0);
    // The swap.
    EXPECT_EQ(progress_test::Le32(st, 28), 6);
    // Both cells of the swap come first as column and row, then both current positions from 44 to
    // 59. Byte 56 is the y of the second position, and the flags at 60 and 61 are active and
    // upDownSwap.
    EXPECT_EQ(progress_test::Le32(st, 32), 3);
    EXPECT_EQ(progress_test::Le32(st, 36), 5);
    EXPECT_EQ(progress_test::Le32(st, 40), 3);
    EXPECT_EQ(LeFloat(st, 44), 321.0f);
    EXPECT_EQ(LeFloat(st, 56), 250.0f);
    EXPECT_EQ(st[60], 1);
    EXPECT_EQ(st[61], 0);
    EXPECT_EQ(LeFloat(st, 64), 11.5f);
    EXPECT_EQ(st[68], 1);
    // No extra item on the board: a reset controller (sparkles rising, three of them, no countdown of
    // 1200000 ms, nothing else).
    for (size_t i = 72; i < 156; ++i) {
        // Bytes 128 to 131 are left out because they hold the countdown, a four-byte number that
        // is checked as a whole after the loop.
        if (i < 128 || i >= 132) {
            EXPECT_EQ(st[i], i == 76 ? 1 : i == 84 ? 3 : 0) << "extra item byte " << i;
        }
    }
    EXPECT_EQ(progress_test::Le32(st, 128), 1200000);
    const int32_t earned[] = {1500, 12, 9, 4, 2};
    // The five earnings fill 156 to 175 and the six level figures 176 to 199, right up to the
    // challenge's bytes at 200.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(progress_test::Le32(st, 156 + 4 * i), earned[i]) << i;
    const int32_t stats[] = {30, 8, 1, 1, 3, 0};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(progress_test::Le32(st, 176 + 4 * i), stats[i]) << i;
    // No quick challenge: its state byte says disabled.
    for (size_t i = 200; i < 252; ++i) EXPECT_EQ(st[i], 0) << "challenge byte " << i;
    // One signed byte per power-up, indexed by its number. The cast back to int8_t is needed
    // because the stored byte for -1 reads as 255 in a vector of unsigned bytes.
    EXPECT_EQ(static_cast<int8_t>(st[252 + EARTHQUAKE]), -1);
    EXPECT_EQ(static_cast<int8_t>(st[252 + LIGHTNING]), 1);
    EXPECT_EQ(static_cast<int8_t>(st[252 + RESHUFFLE]), -2);

    // List lengths are stored under their own keys as two bytes, low byte first, apart from the
    // records.
    EXPECT_EQ(Stored("GameFallDataNumber", 2), (std::vector<uint8_t>{1, 0}));
    // A fall record is 20 bytes: column and row, the current x and y, then the speed.
    const std::vector<uint8_t> fall = Stored("GameFallData", 20);
    ASSERT_EQ(fall.size(), 20u);
    EXPECT_EQ(progress_test::Le32(fall, 0), 5);
    EXPECT_EQ(progress_test::Le32(fall, 4), 2);
    EXPECT_EQ(LeFloat(fall, 8), 292.0f);
    EXPECT_EQ(LeFloat(fall, 12), 221.5f);
    EXPECT_EQ(LeFloat(fall, 16), 1.92f);

    EXPECT_EQ(Stored("GameFadeInDataNumber", 2), (std::vector<uint8_t>{1, 0}));
    // A fade record is 32 bytes: the item in the first 16 (type at 0, sprite at 4, flag at 12),
    // then column, row and futureYPos, with the caller at 28 and fadeStarted at 29.
    const std::vector<uint8_t> in = Stored("GameFadeInData", 32);
    ASSERT_EQ(in.size(), 32u);
    EXPECT_EQ(in[0], IT_FOOD);
    for (size_t i = 4; i < 12; ++i) EXPECT_EQ(in[i], 0) << "sprite byte " << i;
    EXPECT_EQ(in[12], IF_FADING_OUT);
    EXPECT_EQ(progress_test::Le32(in, 16), 8);
    EXPECT_EQ(progress_test::Le32(in, 20), 1);
    EXPECT_EQ(progress_test::Le32(in, 24), 0);
    EXPECT_EQ(in[28], TC_MATCH);
    EXPECT_EQ(in[29], 1);
    EXPECT_EQ(Stored("GameFadeOutDataNumber", 2), (std::vector<uint8_t>{2, 0}));
    const std::vector<uint8_t> out = Stored("GameFadeOutData", 64);
    ASSERT_EQ(out.size(), 64u);
    EXPECT_EQ(progress_test::Le32(out, 16), 9);
    EXPECT_EQ(progress_test::Le32(out, 24), 8);
    EXPECT_EQ(out[28], TC_FALL);
    EXPECT_EQ(progress_test::Le32(out, 32 + 16), 10);
    EXPECT_TRUE(ErrorLines().empty());
}

// The stored games of real runs that an earlier build wrote (the snapshot reader's seeds: at rest, in a swap,
// in falls and fades) are read and written back byte for byte: a new build loads what an old one stored.
TEST(SnapshotBytesTest, StoredGamesOfEarlierBuildsComeBackByteForByte) {
    namespace fs = std::filesystem;
    const fs::path seeds = fs::path(VELTRANA_SOURCE_DIR) / "fuzz/corpus/snapshot";
    int games = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(seeds)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Eight values, each as two length bytes (little-endian) and its bytes.
        std::vector<std::vector<uint8_t>> values;
        // Stops after eight values or when fewer than two bytes remain for a length. Anything
        // after the eighth value is not looked at; too few values are caught by the size check
        // below.
        for (size_t at = 0; at + 2 <= file.size() && values.size() < 8;) {
            // The low byte comes first: the bytes 0x20, 0x25 give 0x2520, the 9504 bytes of a
            // table.
            const size_t n = file[at] | (file[at + 1] << 8);
            // Must come before the copy, since a length reaching past the end of the file would
            // form iterators outside the vector.
            ASSERT_LE(at + 2 + n, file.size()) << entry.path();
            values.emplace_back(file.begin() + static_cast<long>(at + 2), file.begin() + static_cast<long>(at + 2 + n));
            at += 2 + n;
        }
        ASSERT_EQ(values.size(), 8u) << entry.path();
        SCOPED_TRACE(entry.path().filename().string());
        // Made anew for each game, so nothing decoded from one seed can hide a gap in the next.
        gameplaySnapshot record;
        std::string problem;
        ASSERT_TRUE(decodeSnapshotTable(values[0], record, problem)) << problem;
        ASSERT_TRUE(decodeSnapshotState(values[1], record.state, problem)) << problem;
        EXPECT_EQ(encodeSnapshotTable(record), values[0]);
        EXPECT_EQ(encodeSnapshotState(record.state), values[1]);
        int count = 0;
        ASSERT_TRUE(decodeSnapshotCount(values[2], "GameFallCount", count, problem)) << problem;
        EXPECT_EQ(encodeSnapshotCount(count), values[2]);
        // An empty list leaves the records of an older one stored, unread.
        if (count > 0) {
            ASSERT_TRUE(decodeFallRecords(values[3], count, record.falls, problem)) << problem;
            EXPECT_EQ(encodeFallRecords(record.falls), values[3]);
        }
        // The two fade lists follow the falls as pairs of number and records: values 4 and 5, then
        // 6 and 7. Both use the same record format.
        for (size_t list : {4u, 6u}) {
            std::vector<fadeData> fades;
            ASSERT_TRUE(decodeSnapshotCount(values[list], "GameFadeCount", count, problem)) << problem;
            EXPECT_EQ(encodeSnapshotCount(count), values[list]);
            if (count == 0) continue;
            ASSERT_TRUE(decodeFadeRecords(values[list + 1], count, "GameFadeData", fades, problem)) << problem;
            EXPECT_EQ(encodeFadeRecords(fades), values[list + 1]);
        }
        ++games;
    }
    // A loop over an empty folder checks nothing and would pass, so a minimum number of seeds is
    // demanded.
    EXPECT_GE(games, 10);
}

// Compares the record field by field after the settings object was destroyed and created again, so
// the values have to come from the store's file and not from an object still in memory.
TEST_F(SnapshotStoreTest, AStoredGameReadsBackAsItWasAfterTheStoreIsOpenedAgain) {
    const gameplaySnapshot saved = SampleRecord();
    ASSERT_TRUE(Progress().saveGameplayData(saved));
    ReopenStore();
    gameplaySnapshot read;
    std::string problem;
    ASSERT_EQ(Progress().loadGameplayData(read, problem), snapshotRead::kLoaded) << problem;
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const boardCell& a = saved.table[col][row];
            const boardCell& b = read.table[col][row];
            EXPECT_EQ(a.tile.type.raw(), b.tile.type.raw());
            EXPECT_EQ(a.item.type.raw(), b.item.type.raw());
            EXPECT_EQ(a.item.flag.raw(), b.item.flag.raw());
            EXPECT_EQ(a.pos, b.pos);
            // A loaded cell has no pictures. Whoever takes over the record has to supply the
            // sprites from the types.
            EXPECT_FALSE(b.tile.sprite || b.item.sprite);
        }
    }
    const snapshotState& s = read.state;
    EXPECT_TRUE(s.gameOverWindowSet && s.fallActive && s.fadeOutActive && s.fadeInActive && !s.gameEnded);
    EXPECT_EQ(s.fallStartCol, 2);
    EXPECT_EQ(s.fallEndCol, 7);
    EXPECT_EQ(s.remainingTiles, 37);
    EXPECT_EQ(s.bgrNum, 14);
    EXPECT_EQ(s.swap.item1, (boardPos{6, 3}));
    EXPECT_EQ(s.swap.i2currpos, PG50::TVec2(299.0f, 250.0f));
    EXPECT_TRUE(s.swap.active && !s.swap.upDownSwap && s.swap.swapBackHappens);
    EXPECT_EQ(s.swap.swapDistance, 11.5f);
    EXPECT_EQ(s.earnings.points, 1500);
    EXPECT_EQ(s.earnings.wood, 2);
    EXPECT_EQ(s.stats.allItems, 30);
    EXPECT_EQ(s.stats.levelTries, 3);
    EXPECT_EQ(s.weaponChargeDelta, saved.state.weaponChargeDelta);
    ASSERT_EQ(read.falls.size(), 1u);
    EXPECT_EQ(read.falls[0].place, (boardPos{5, 2}));
    EXPECT_EQ(read.falls[0].currPos, PG50::TVec2(292.0f, 221.5f));
    EXPECT_EQ(read.falls[0].speed, 1.92f);
    ASSERT_EQ(read.fadeIns.size(), 1u);
    EXPECT_EQ(read.fadeIns[0].item.type.raw(), IT_FOOD);
    EXPECT_EQ(read.fadeIns[0].item.flag.raw(), IF_FADING_OUT);
    EXPECT_TRUE(read.fadeIns[0].fadeStarted);
    ASSERT_EQ(read.fadeOuts.size(), 2u);
    EXPECT_EQ(read.fadeOuts[0].futureYPos, 8);
    EXPECT_EQ(read.fadeOuts[0].caller.raw(), TC_FALL);
    EXPECT_EQ(read.fadeOuts[1].place, (boardPos{10, 6}));
}

// The number decides what is read, not the length of the records. Forty bytes would make two
// falls, but with a stored number of 0 they must be neither overwritten nor decoded.
TEST_F(SnapshotStoreTest, AnEmptyListStoresItsNumberAndLeavesOlderRecordsWhichAreNotRead) {
    const std::vector<uint8_t> older(40, 0xEE);
    Store("GameFallData", older);
    Store("GameFadeInData", std::vector<uint8_t>(32, 0xEE));
    gameplaySnapshot record = SampleRecord();
    record.falls.clear();
    record.fadeIns.clear();
    ASSERT_TRUE(Progress().saveGameplayData(record));
    EXPECT_EQ(Stored("GameFallDataNumber", 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(Stored("GameFallData", 40), older);
    EXPECT_EQ(Stored("GameFadeInDataNumber", 2), (std::vector<uint8_t>{0, 0}));

    gameplaySnapshot read;
    std::string problem;
    ASSERT_EQ(Progress().loadGameplayData(read, problem), snapshotRead::kLoaded) << problem;
    EXPECT_TRUE(read.falls.empty());
    EXPECT_TRUE(read.fadeIns.empty());
    EXPECT_EQ(read.fadeOuts.size(), 2u);
}

// Tells an absent game from a damaged one: a new profile gives kMissing. Once the table and the
// state are there, absent list numbers count as zero, and neither case is logged as an error.
TEST_F(SnapshotStoreTest, NothingStoredIsMissingAndAMissingNumberMeansNoRecords) {
    gameplaySnapshot read;
    std::string problem;
    EXPECT_EQ(Progress().loadGameplayData(read, problem), snapshotRead::kMissing);
    Store("GameTable", encodeSnapshotTable(SampleRecord()));
    Store("GameFixedSizeData", encodeSnapshotState(SampleRecord().state));
    ASSERT_EQ(Progress().loadGameplayData(read, problem), snapshotRead::kLoaded) << problem;
    EXPECT_TRUE(read.falls.empty() && read.fadeIns.empty() && read.fadeOuts.empty());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SnapshotStoreTest, TheChargeChangesAreReadFromTheStoredState) {
    std::array<int8_t, kWeaponTypeCount> deltas{};
    // A leftover value put in on purpose: a failed read has to set all changes to zero and not
    // just leave the caller's array alone.
    deltas[HURRICANE] = 5;
    EXPECT_FALSE(Progress().readSnapshotChargeDeltas(deltas));
    EXPECT_EQ(deltas, (std::array<int8_t, kWeaponTypeCount>{}));

    ASSERT_TRUE(Progress().saveGameplayData(SampleRecord()));
    ASSERT_TRUE(Progress().readSnapshotChargeDeltas(deltas));
    EXPECT_EQ(deltas, SampleRecord().state.weaponChargeDelta);
    EXPECT_TRUE(ErrorLines().empty());
}

struct UnusableState {
    const char* name;
    // A function and not the bytes themselves, so the value is built inside the running test and
    // not while the list of cases is put together.
    std::function<std::vector<uint8_t>()> bytes;
    const char* reason;
};
// GoogleTest finds this by argument type and prints the case's name in its messages; otherwise it
// would print the object's raw bytes.
void PrintTo(const UnusableState& c, std::ostream* os) { *os << c.name; }

class UnusableStateTest : public SnapshotStoreTest, public ::testing::WithParamInterface<UnusableState> {};

// An unusable state must not change any charge, must leave the array at zero and must be logged
// exactly once, with the reason inside the brackets of the message.
TEST_P(UnusableStateTest, ChangesNoChargeAndSaysWhy) {
    Store("GameFixedSizeData", GetParam().bytes());
    std::array<int8_t, kWeaponTypeCount> deltas{};
    EXPECT_FALSE(Progress().readSnapshotChargeDeltas(deltas));
    EXPECT_EQ(deltas, (std::array<int8_t, kWeaponTypeCount>{}));
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("!E! userData::readSnapshotChargeDeltas: the stored game cannot be used (", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
}

// A valid state with a single byte changed, so the case can fail for that byte alone. An offset
// beyond the value throws through at.
std::vector<uint8_t> StateWith(size_t offset, uint8_t value) {
    std::vector<uint8_t> b = encodeSnapshotState(SampleRecord().state);
    b.at(offset) = value;
    return b;
}

// The length must match exactly, so 263 and 300 bytes are both refused. Byte 2 is the fallActive
// flag, where 7 is neither 0 nor 1. Byte 159 is the top byte of the points: 0x80 there turns 1500
// (0x000005DC) into 0x800005DC, which is -2147482148.
INSTANTIATE_TEST_SUITE_P(
    States, UnusableStateTest,
    ::testing::Values(
        UnusableState{"short", [] { return std::vector<uint8_t>(263, 0); }, "263 bytes, 264 expected"},
        UnusableState{"long", [] { return std::vector<uint8_t>(300, 0); }, "300 bytes, 264 expected"},
        UnusableState{"flagByte", [] { return StateWith(2, 7); }, "fall active 7"},
        UnusableState{"negativePoints", [] { return StateWith(159, 0x80); }, "points -"}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves a good game, takes the current profile away so that the second save must fail, then
// returns to the profile and compares the table with the first one.
TEST_F(SnapshotStoreTest, AFailedSaveIsReportedAndLeavesTheStoredGameWhole) {
    ASSERT_TRUE(Progress().saveGameplayData(SampleRecord()));
    const std::vector<uint8_t> table = Stored("GameTable", 9504);
    ASSERT_TRUE(Prefs().SetCurrentUser(-1));   // no profile: nothing can be written
    harness->ClearDebug();
    // A default record, unlike the stored sample, so a partial write of it would show in the table
    // comparison at the end.
    gameplaySnapshot other;
    EXPECT_FALSE(Progress().saveGameplayData(other));
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "!E! userData::saveGameplayData: the level in progress could not be stored (store failure); "
                         "the previous stored game is kept");
    // Profile 0 is the one SetUp created; the stored bytes can be read again only after it is
    // current.
    ASSERT_TRUE(Prefs().SetCurrentUser(0));
    EXPECT_EQ(Stored("GameTable", 9504), table);
}

TEST_F(SnapshotStoreTest, ListsLongerThanTheBoardAreNotStored) {
    gameplaySnapshot record = SampleRecord();
    // One entry above the limit, the smallest list that has to be refused.
    record.fadeOuts.resize(kMaxSnapshotListLength + 1);
    EXPECT_FALSE(Progress().saveGameplayData(record));
    EXPECT_TRUE(Logged("!E! userData::saveGameplayData: the level in progress could not be stored (a list is too "
                       "long); the previous stored game is kept"));
    // The fade-outs are the list at fault, yet the table must not be stored either: a refused
    // record leaves nothing behind under the profile, which had no earlier game.
    EXPECT_TRUE(Stored("GameTable", 9504).empty());
}

// Stored values that cannot be used: the read says why and hands back a fresh record.
struct DamagedValue {
    const char* name;
    // Run after a good game has been saved, so it spoils one value while the rest stays usable. It
    // goes through the store and therefore has to wait until the fixture is set up.
    std::function<void()> damage;
    const char* reason;
};
void PrintTo(const DamagedValue& c, std::ostream* os) { *os << c.name; }

class DamagedValueTest : public SnapshotStoreTest, public ::testing::WithParamInterface<DamagedValue> {
public:
    // Store and Stored are protected in the fixture's base. These public wrappers let the free
    // function below and the lambdas in the list of cases reach them.
    static void Put(const char* key, const std::vector<uint8_t>& bytes) { Store(key, bytes); }
    static std::vector<uint8_t> Get(const char* key, int size) { return Stored(key, size); }
};

// Reads a stored value, lets edit alter it and writes it back at the same length. If the value
// does not have the expected size, the assertion leaves this function only; the test then goes on
// with an undamaged game and fails on its kDamaged check.
void Change(const char* key, int size, const std::function<void(std::vector<uint8_t>&)>& edit) {
    std::vector<uint8_t> b = DamagedValueTest::Get(key, size);
    ASSERT_EQ(b.size(), static_cast<size_t>(size)) << key;
    edit(b);
    DamagedValueTest::Put(key, b);
}

TEST_P(DamagedValueTest, IsReportedAndNotTaken) {
    ASSERT_TRUE(Progress().saveGameplayData(SampleRecord()));
    GetParam().damage();
    gameplaySnapshot read;
    // A mark that is neither the stored 14 nor the fresh 0. Finding 0 afterwards proves that the
    // record was reset, not left as it was or half filled.
    read.state.bgrNum = 99;
    std::string problem;
    EXPECT_EQ(Progress().loadGameplayData(read, problem), snapshotRead::kDamaged);
    EXPECT_NE(problem.find(GetParam().reason), std::string::npos) << problem;
    EXPECT_EQ(read.state.bgrNum, 0);
    EXPECT_TRUE(read.falls.empty() && read.fadeIns.empty() && read.fadeOuts.empty());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each reason names the key, the place and the raw value. An existing but empty table is damage,
// unlike an absent one. 0xF0 is reported as -16 because item types are signed. 3e9 is finite and
// still refused as a position. Byte 32 + 28 is the caller of the second fade-out, hence record 1.
// A number of 3 falls asks for 3 * 20 = 60 bytes where 20 are stored.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedValueTest,
    ::testing::Values(
        DamagedValue{"shortTable", [] { DamagedValueTest::Put("GameTable", std::vector<uint8_t>(9503, 0)); },
                     "GameTable: 9503 bytes, 9504 expected"},
        DamagedValue{"noTable",
                     [] { DamagedValueTest::Put("GameTable", {}); },
                     "GameTable: 0 bytes, 9504 expected"},
        DamagedValue{"tileType",
                     [] { Change("GameTable", 9504, [](auto& b) { b[CellAt(2, 2) + 8] = 7; }); },
                     "GameTable, cell 2,2: tile type 7"},
        DamagedValue{"itemType",
                     [] { Change("GameTable", 9504, [](auto& b) { b[CellAt(20, 10) + 12] = 0xF0; }); },
                     "GameTable, cell 20,10: item type -16"},
        DamagedValue{"itemFlag",
                     [] { Change("GameTable", 9504, [](auto& b) { b[CellAt(0, 0) + 24] = 8; }); },
                     "GameTable, cell 0,0: item flag 8"},
        DamagedValue{"nanPosition",
                     [] { Change("GameTable", 9504, [](auto& b) { PutFloat(b, CellAt(4, 4) + 32, kNaN); }); },
                     "GameTable, cell 4,4: position nan"},
        DamagedValue{"farPosition",
                     [] { Change("GameTable", 9504, [](auto& b) { PutFloat(b, CellAt(4, 4) + 28, 3e9f); }); },
                     "GameTable, cell 4,4: position 3e+09"},
        DamagedValue{"swapFlag",
                     [] { Change("GameFixedSizeData", 264, [](auto& b) { b[61] = 2; }); },
                     "GameFixedSizeData, swap: upDownSwap 2"},
        DamagedValue{"negativeTiles",
                     [] { Change("GameFixedSizeData", 264, [](auto& b) { PutLe32(b, 16, -4); }); },
                     "GameFixedSizeData: remainingTiles -4"},
        DamagedValue{"hugeCount",
                     [] { DamagedValueTest::Put("GameFallDataNumber", {0xFF, 0xFF}); },
                     "GameFallDataNumber: 65535 records, at most 264"},
        DamagedValue{"oneTooMany",
                     [] {
                         // Low byte first, this is 9 + 1 * 256 = 265, one above the limit. The
                         // next step stores the full 265 * 32 bytes to match, so the case does not
                         // depend on a wrong record length.
                         DamagedValueTest::Put("GameFadeOutDataNumber", {9, 1});
                         DamagedValueTest::Put("GameFadeOutData", std::vector<uint8_t>(265 * 32, 0));
                     },
                     "GameFadeOutDataNumber: 265 records, at most 264"},
        DamagedValue{"countOfThreeBytes",
                     [] { DamagedValueTest::Put("GameFadeInDataNumber", {1, 0, 0}); },
                     "GameFadeInDataNumber: 3 bytes, 2 expected"},
        DamagedValue{"fewerRecordsThanCounted",
                     [] { DamagedValueTest::Put("GameFallDataNumber", {3, 0}); },
                     "GameFallData: 20 bytes, 60 expected"},
        DamagedValue{"infiniteSpeed",
                     [] { Change("GameFallData", 20, [](auto& b) { PutFloat(b, 16, kInf); }); },
                     "GameFallData, record 0: speed inf"},
        DamagedValue{"risingSpeed",
                     [] { Change("GameFallData", 20, [](auto& b) { PutFloat(b, 16, -1.0f); }); },
                     "GameFallData, record 0: speed -1"},
        DamagedValue{"caller",
                     [] { Change("GameFadeOutData", 64, [](auto& b) { b[32 + 28] = 4; }); },
                     "GameFadeOutData, record 1: caller 4"},
        DamagedValue{"fadeStarted",
                     [] { Change("GameFadeInData", 32, [](auto& b) { b[29] = 0x80; }); },
                     "GameFadeInData, record 0: fadeStarted 128"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
