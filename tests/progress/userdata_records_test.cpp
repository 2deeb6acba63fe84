// The save records as stored: every key's exact length and the offset of every field, read back from the
// preferences store; the first-start values of a new player; a round trip through a closed store.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <string_view>

#include "progress_fixture.h"

using namespace veltrana;
using progress_test::Le32;
using progress_test::Le64;

namespace {

// Stored bytes are compared with values set through userData, so a moved or resized field shows
// here even when saving and loading still agree with each other.
class RecordsTest : public progress_test::ProgressTest {
protected:
    // A player who has won station 0 (bought its landmark) and two levels of station 1.
    void PlayTwoStations() {
        Settings().CreateNewUser("Ann");
        userData& p = Progress();
        p.setLevelStarted(true);
        // This lands in the first level record of station 0, because no level has been advanced
        // yet. The numbers all differ, so two swapped fields would show.
        p.setLevelResult({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 12000});
        for (int l = 1; l <= 5; ++l) p.setNextLevel(0, static_cast<int8_t>(l));
        std::array<int32_t, 4> remainder{};
        // A failed ASSERT in a helper leaves only the helper; the calling test would carry on with
        // half the progress made.
        ASSERT_TRUE(p.isStationAffordable(0, 0, 0, 0, true, remainder));
        // Level indexes run from 0 to 5, so 6 marks the station as done and moves the player to
        // station 1. The next result therefore goes into station 1's first level record, not
        // station 0's.
        p.setNextLevel(0, 6);
        p.setLevelResult({100, 101, 102, 103, 104}, {105, 106, 107, 108, 109, 33000});
        p.setNextLevel(1, 1);
    }
};

// Passing no buffer and length 0 makes GetBinary report the stored length. There is no explicit
// save here: creating the user must already have written every key.
TEST_F(RecordsTest, EveryKeyHasItsExactLength) {
    Settings().CreateNewUser("Ann");
    for (const SaveKey& key : kSaveKeys)
        EXPECT_EQ(Prefs().GetBinary(key.key, nullptr, 0, PG50::TPrefsDB::kCurrentUser), key.size) << key.key;
}

TEST_F(RecordsTest, FirstStartValuesAreStoredForANewPlayer) {
    Settings().CreateNewUser("Ann");
    for (const SaveKey& key : kSaveKeys) {
        std::vector<uint8_t> bytes = Stored(key);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(key.size)) << key.key;
        std::vector<uint8_t> expected(key.size, 0);
        // Compared as text, since two equal key strings need not share an address. The weapon
        // record holds two bytes per weapon: unlocked flag at 2 * w, charges at 2 * w + 1.
        if (std::string_view(key.key) == kKeyWeaponCharges.key) {
            expected[2 * RESHUFFLE] = 1;       // the reshuffle card is unlocked
            expected[2 * RESHUFFLE + 1] = 2;   // with both its charges
        }
        if (std::string_view(key.key) == kKeyOneTimeDialogs.key) expected[0] = 1;   // tutorials on, nothing shown
        EXPECT_EQ(bytes, expected) << key.key;
    }
}

TEST_F(RecordsTest, AFreshProfileLoadsAtTheStart) {
    Settings().CreateNewUser("Ann");
    Progress().addResources(5, 5, 5, 5, 5);   // in memory only: the load must bring back the stored state
    Progress().loadUserData();
    const userData& p = Progress();
    EXPECT_EQ(p.getCurrentStationId(), 0);
    EXPECT_EQ(p.getCurrentLevel(), 0);
    EXPECT_EQ(p.getHighestStationId(), 0);
    EXPECT_EQ(p.getPoints() + p.getFood() + p.getMoney() + p.getStone() + p.getWood(), 0);
    for (int w = 0; w < kWeaponTypeCount; ++w) {
        const bool card = w == RESHUFFLE;
        EXPECT_EQ(p.isWeaponUnlocked(WTYPE(w)), card) << w;
        EXPECT_EQ(p.getWeaponCharges(WTYPE(w)), card ? 2 : 0) << w;
    }
    EXPECT_TRUE(p.areTutorialsEnabled());
    EXPECT_TRUE(Logged("userData::loadUserData: Loaded Data:"));
    EXPECT_TRUE(Logged("  User Name: Ann"));
    EXPECT_TRUE(Logged("  ReShuffle cards: 2,    unlocked(0/1): 1"));
}

TEST_F(RecordsTest, PointsRecordOffsets) {
    Settings().CreateNewUser("Ann");
    Progress().addResources(11, 22, 33, 44, 55);
    ASSERT_TRUE(Progress().saveUserData());
    std::vector<uint8_t> b = Stored(kKeyPoints);
    ASSERT_EQ(b.size(), 20u);
    EXPECT_EQ(Le32(b, 0), 11);   // points
    EXPECT_EQ(Le32(b, 4), 22);   // food
    EXPECT_EQ(Le32(b, 8), 33);   // money
    EXPECT_EQ(Le32(b, 12), 44);  // stone
    EXPECT_EQ(Le32(b, 16), 55);  // wood
}

// Earnings are added and counted out field by field: each field of a sum and of a difference comes from
// the same field of both sides, so a field read from its neighbour shows.
TEST(ResourceSetTest, SumsAndDifferencesKeepEveryFieldApart) {
    // Sums and differences are written out by hand, so the operators are checked against numbers
    // they did not produce themselves.
    struct Case {
        resourceSet a, b, sum, difference;
    };
    // In the second row each nonzero field faces a zero, so a value taken from a neighbouring
    // field cannot hide in the total. The third row starts from an empty set and flips signs: 0 -
    // (-4) gives 4.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}, {11, 22, 33, 44, 55}, {-9, -18, -27, -36, -45}},
        {{1500, 0, 7, 0, 2}, {0, 3, 0, 9, 0}, {1500, 3, 7, 9, 2}, {1500, -3, 7, -9, 2}},
        {{}, {-4, 5, -6, 7, -8}, {-4, 5, -6, 7, -8}, {4, -5, 6, -7, 8}},
    };
    auto fields = [](const resourceSet& r) { return std::array<int32_t, 5>{r.points, r.food, r.money, r.stone, r.wood}; };
    for (const Case& c : cases) {
        resourceSet sum = c.a;
        // The addresses are compared below because += must hand back its left operand itself; a
        // returned copy would hold equal fields but sit elsewhere.
        const resourceSet& returned = (sum += c.b);
        EXPECT_EQ(&returned, &sum);
        EXPECT_EQ(fields(sum), fields(c.sum));
        EXPECT_EQ(fields(c.a - c.b), fields(c.difference));
        EXPECT_EQ(fields(c.sum - c.b), fields(c.a));
    }
}

// One station takes 272 bytes: three single-byte numbers, one padding byte, six level records of
// 44 bytes (4 + 264 = 268), the bought flag at 268 and three more padding bytes. Twenty stations
// make 5440.
TEST_F(RecordsTest, StationRecordOffsets) {
    PlayTwoStations();
    ASSERT_TRUE(Progress().saveUserData());
    std::vector<uint8_t> all = Stored(kKeyStations);
    ASSERT_EQ(all.size(), 5440u);

    // Station 0 at offset 0: done and bought, with its first level's record.
    EXPECT_EQ(all[0], 0);     // id
    EXPECT_EQ(all[1], 6);     // current level: done
    EXPECT_EQ(all[2], 6);     // highest level
    EXPECT_EQ(all[3], 0);     // padding
    const int32_t level0[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12000};
    // A level record is eleven 32-bit values: the five resources first, then the six numbers of
    // the second argument. Field 10, the 12000, sits at 4 + 40 = 44.
    for (int f = 0; f < 11; ++f) EXPECT_EQ(Le32(all, 4 + 4 * f), level0[f]) << "field " << f;
    for (int l = 1; l < kLevelsPerStation; ++l)
        for (int f = 0; f < 11; ++f) EXPECT_EQ(Le32(all, 4 + 44 * l + 4 * f), 0);
    EXPECT_EQ(all[268], 1);   // bought
    // The OR is zero only if all three padding bytes are zero. Padding has to be settled because
    // records are compared as whole blocks of memory, here and in the round trip.
    EXPECT_EQ(all[269] | all[270] | all[271], 0);

    // Station 1 at offset 272.
    EXPECT_EQ(all[272 + 0], 1);
    EXPECT_EQ(all[272 + 1], 1);
    EXPECT_EQ(all[272 + 2], 1);
    const int32_t level1[11] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 33000};
    for (int f = 0; f < 11; ++f) EXPECT_EQ(Le32(all, 272 + 4 + 4 * f), level1[f]) << "field " << f;
    EXPECT_EQ(all[272 + 268], 0);

    // Every other station is untouched.
    for (size_t i = 2 * 272; i < all.size(); ++i) ASSERT_EQ(all[i], 0) << "byte " << i;

    // The current station is stored twice, under its own key and inside the stations array. A full
    // save has to leave both copies identical, here bytes 272 to 543 of the array.
    std::vector<uint8_t> current = Stored(kKeyCurrentStation);
    ASSERT_EQ(current.size(), 272u);
    EXPECT_EQ(std::vector<uint8_t>(current.begin(), current.end()),
              std::vector<uint8_t>(all.begin() + 272, all.begin() + 544));

    EXPECT_EQ(Stored(kKeyHighestStation), std::vector<uint8_t>{1});
}

TEST_F(RecordsTest, SmallValueOffsets) {
    Settings().CreateNewUser("Ann");
    userData& p = Progress();
    p.setLevelStarted(true);
    // Four different bytes make the byte order visible: the lowest, 0x04, is stored first.
    p.setLevelRemainingTime(0x01020304);
    ASSERT_TRUE(p.decWeaponCharge(RESHUFFLE));
    p.unlockWeapon(LIGHTNING);
    ASSERT_TRUE(p.addWeaponCharge(LIGHTNING));
    // Unlocked but given no charge, so the flag and the count are seen to be separate: its pair is
    // stored as 1, 0.
    p.unlockWeapon(FREEZETIME);
    // Both halves are nonzero, so a counter cut to 32 bits would lose the 5 expected in byte 4.
    allTimeSpent = 0x0000000500000007LL;
    p.setOneTimeDialogShown(ONETIME_NAMES(12));
    p.setTutorialsEnabled(false);
    ASSERT_TRUE(p.saveUserData());

    EXPECT_EQ(Stored(kKeyLevelRemainingTime), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(Stored(kKeyLevelStarted), std::vector<uint8_t>{1});
    EXPECT_EQ(Stored(kKeyLevelFinished), std::vector<uint8_t>{0});
    EXPECT_EQ(Stored(kKeyReShuffleCardUsed), std::vector<uint8_t>{1});
    EXPECT_EQ(Stored(kKeyAllTimeSpent), (std::vector<uint8_t>{7, 0, 0, 0, 5, 0, 0, 0}));

    std::vector<uint8_t> w = Stored(kKeyWeaponCharges);
    ASSERT_EQ(w.size(), 18u);
    std::vector<uint8_t> expected(18, 0);
    expected[2 * LIGHTNING] = 1;
    expected[2 * LIGHTNING + 1] = 1;
    expected[2 * FREEZETIME] = 1;
    expected[2 * RESHUFFLE] = 1;
    expected[2 * RESHUFFLE + 1] = 1;
    EXPECT_EQ(w, expected);

    std::vector<uint8_t> d = Stored(kKeyOneTimeDialogs);
    ASSERT_EQ(d.size(), 25u);
    std::vector<uint8_t> dialogs(25, 0);
    // Byte 0 is the tutorials switch and dialog n has byte 1 + n, so dialog 12 is byte 13 of the
    // 25.
    dialogs[1 + 12] = 1;   // byte 0 stays 0: tutorials off
    EXPECT_EQ(d, dialogs);

    // The won level flips the two flags.
    p.setLevelResult({}, {0, 0, 0, 0, 1, 5000});
    ASSERT_TRUE(p.saveUserData());
    EXPECT_EQ(Stored(kKeyLevelStarted), std::vector<uint8_t>{0});
    EXPECT_EQ(Stored(kKeyLevelFinished), std::vector<uint8_t>{1});
}

TEST_F(RecordsTest, RoundTripThroughAClosedStore) {
    PlayTwoStations();
    userData& p = Progress();
    p.unlockWeapon(HURRICANE);
    p.addWeaponCharge(HURRICANE);
    p.decWeaponCharge(RESHUFFLE);
    // Set again because recording a level result clears the started flag, and the reloaded state
    // is expected to be mid-level.
    p.setLevelStarted(true);
    p.setLevelRemainingTime(77000);
    p.setOneTimeDialogShown(ONETIME_NAMES(19));
    allTimeSpent = (int64_t{3} << 40) + 12345;
    ASSERT_TRUE(p.saveUserData());

    // These are copies, not references: the load writes into the same object, and a reference
    // would end up being compared with itself.
    const stationInfo current = p.getCurrentStationRecord();
    std::vector<stationInfo> stations;
    for (int s = 0; s < kStationCount; ++s) stations.push_back(p.getStoredStation(static_cast<int8_t>(s)));
    const resourceSet totals = p.getResources();
    const oneTimeDialogs dialogs = p.getDialogs();

    ReopenStore();
    // Memory is wiped before loading, so whatever the checks find can only have come from the
    // store. allTimeSpent lives outside userData and is cleared by hand.
    p.initUserData();
    allTimeSpent = 0;
    p.loadUserData();

    // memcmp covers padding as well as fields, so the record must come back byte for byte.
    EXPECT_EQ(std::memcmp(&p.getCurrentStationRecord(), &current, sizeof current), 0);
    for (int s = 0; s < kStationCount; ++s)
        EXPECT_EQ(std::memcmp(&p.getStoredStation(static_cast<int8_t>(s)), &stations[s], sizeof(stationInfo)), 0) << s;
    EXPECT_EQ(std::memcmp(&p.getResources(), &totals, sizeof totals), 0);
    EXPECT_EQ(std::memcmp(p.getDialogs().data(), dialogs.data(), oneTimeDialogs::kRecordSize), 0);
    EXPECT_EQ(p.getHighestStationId(), 1);
    EXPECT_TRUE(p.isWeaponUnlocked(HURRICANE));
    EXPECT_EQ(p.getWeaponCharges(HURRICANE), 1);
    EXPECT_EQ(p.getWeaponCharges(RESHUFFLE), 1);
    EXPECT_TRUE(p.isReShuffleCardUsed());
    EXPECT_TRUE(p.isLevelStarted());
    EXPECT_FALSE(p.isLevelFinished());
    EXPECT_EQ(p.getLevelRemainingTime(), 77000);
    EXPECT_EQ(allTimeSpent, (int64_t{3} << 40) + 12345);
}

TEST_F(RecordsTest, AllTimeSpentIsReadAndWrittenOnItsOwn) {
    Settings().CreateNewUser("Ann");
    allTimeSpent = int64_t{1} << 33;
    Progress().saveAllTimeSpent();
    EXPECT_TRUE(Logged("userData::saveAllTimeSpent: All Time value saved"));
    // A wrong value in memory proves that getAllTimeSpent reads the store and also writes the
    // result back to the global, rather than just returning what is there.
    allTimeSpent = 5;
    EXPECT_EQ(Progress().getAllTimeSpent(), int64_t{1} << 33);
    EXPECT_EQ(allTimeSpent, int64_t{1} << 33);

    // Without a stored value the counter keeps what it holds.
    Prefs().SetInt(kKeyAllTimeSpent.key, 0, PG50::TPrefsDB::kCurrentUser, true);   // another kind: no binary value
    allTimeSpent = 42;
    EXPECT_EQ(Progress().getAllTimeSpent(), 42);
}

TEST_F(RecordsTest, PartialSavesWriteOnlyTheirKeys) {
    Settings().CreateNewUser("Ann");
    userData& p = Progress();
    p.addResources(9, 9, 9, 9, 9);
    p.unlockWeapon(TSUNAMI);
    p.decWeaponCharge(RESHUFFLE);
    p.setOneTimeDialogShown(ONETIME_NAMES(2));   // saves the dialog record
    // Writes both the weapon record and the reshuffle-used flag; the checks below look for each.
    p.saveWeaponRelatedInfo();
    EXPECT_TRUE(Logged("userData::saveDialogData: saving Dialog Data"));
    EXPECT_TRUE(Logged("userData::saveWeaponRelatedInfo: Weapon info saved"));
    EXPECT_EQ(Stored(kKeyOneTimeDialogs)[1 + 2], 1);
    EXPECT_EQ(Stored(kKeyWeaponCharges)[2 * TSUNAMI], 1);
    EXPECT_EQ(Stored(kKeyReShuffleCardUsed), std::vector<uint8_t>{1});
    EXPECT_EQ(Le32(Stored(kKeyPoints), 0), 0);   // the totals wait for the next full save
}

TEST_F(RecordsTest, AKilledSaveLeavesAWholeSave) {
    // A child process saves again and again, each save numbering three values of different keys alike;
    // it is killed at some moment. Whatever that moment, the store holds one whole save.
    Settings().CreateNewUser("Ann");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Closed before the fork so that the child does not inherit an open store; parent and
        // child each open their own, never at the same time.
        TSettings::DestroyInstance();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            TSettings::CreateInstance();
            userData& p = Progress();
            p.loadUserData();
            // Counting goes on from the stored number, so it rises across rounds. The loop has no
            // exit: the child must never return into the test framework, and only the kill ends
            // it.
            for (int32_t g = p.getLevelRemainingTime() + 1;; ++g) {
                // addResources adds, so the difference is passed to make the points equal g: with
                // 7 points and g at 8, it adds 1.
                p.addResources(g - p.getPoints(), 0, 0, 0, 0);
                p.setLevelRemainingTime(g);
                allTimeSpent = g;
                p.saveUserData();
                // Signals the parent once, after the first completed save; -1 then keeps later
                // rounds of the loop from writing to the closed pipe.
                if (ready[1] >= 0 && ::write(ready[1], "s", 1) == 1) {
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        ::close(ready[1]);
        char c = 0;
        // Blocks until that signal. The parent has closed its own write end, so if the child dies
        // early the read returns 0 and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);   // the child has saved once
        ::close(ready[0]);
        // Waits of 3, 10, 17, 24, 31 and 38 ms spread the kill over different moments of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        // Besides collecting the child, this makes sure it is gone before the parent opens the
        // store again.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        TSettings::CreateInstance();
        Progress().loadUserData();
        const int32_t g = Progress().getLevelRemainingTime();
        // Each round completes at least one save, so the number is at least 1 after round 0 and 6
        // after round 5. Unequal values below would mean parts of two saves were mixed.
        EXPECT_GE(g, round + 1);
        EXPECT_EQ(Progress().getPoints(), g);
        EXPECT_EQ(allTimeSpent, g);
    }
}

TEST_F(RecordsTest, WithoutAPlayerNothingIsSaved) {
    ASSERT_EQ(Settings().GetNumUsers(), 0);
    Progress().addResources(1, 1, 1, 1, 1);
    EXPECT_FALSE(Progress().saveUserData());
    EXPECT_TRUE(Logged("!E! userData::saveUserData: the save could not be stored"));
    // The shared profile is checked too: a save without a player must not end up there instead.
    for (const SaveKey& key : kSaveKeys)
        EXPECT_EQ(Prefs().GetBinary(key.key, nullptr, 0, PG50::TPrefsDB::kSharedUser), PG50::TPrefsDB::kAbsent);
}

}  // namespace
