// Damaged or foreign save values: a value of the wrong length or with numbers outside the tables is not
// used; that value keeps its first-start state, a level-2 line names its key, the rest of the save stays.
#include <array>
#include <string_view>

#include "progress_fixture.h"

using namespace veltrana;

namespace {

class DamageTest : public progress_test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        Settings().CreateNewUser("Ann");
        MakeProgress();
        ASSERT_TRUE(Progress().saveUserData());
        harness->ClearDebug();
    }

    // A save in which every value differs from its first-start value.
    static void MakeProgress() {
        userData& p = Progress();
        p.addResources(11, 22, 33, 44, 55);
        for (int l = 1; l <= 6; ++l) p.setNextLevel(0, static_cast<int8_t>(l));   // station 1 opened
        p.setNextLevel(1, 1);
        p.setLevelStarted(true);
        p.setLevelRemainingTime(4242);
        p.unlockWeapon(LIGHTNING);
        p.addWeaponCharge(LIGHTNING);
        p.decWeaponCharge(RESHUFFLE);   // also sets the used flag
        allTimeSpent = 987654321012LL;
        p.setOneTimeDialogShown(ONETIME_NAMES(12));
    }

    // Whether each value holds what MakeProgress gave it (true) or its first-start value (false).
    struct Held {
        bool points, stations, current, highest, reshuffleUsed, remaining, started, weapons, allTime, dialogs;
    };
    static Held Inspect() {
        const userData& p = Progress();
        return {p.getPoints() == 11,
                p.getStoredStation(0).currentLevel == 6,
                p.getCurrentStationId() == 1 && p.getCurrentLevel() == 1,
                p.getHighestStationId() == 1,
                p.isReShuffleCardUsed(),
                p.getLevelRemainingTime() == 4242,
                p.isLevelStarted(),
                p.isWeaponUnlocked(LIGHTNING),
                allTimeSpent == 987654321012LL,
                p.isOneTimeDialogShown(ONETIME_NAMES(12))};
    }
    // The good save again, in memory and in the store.
    static void Restore() {
        Progress().initUserData();
        MakeProgress();
        ASSERT_TRUE(Progress().saveUserData());
    }
    // Every value but the damaged one holds what MakeProgress gave it.
    static void ExpectOnlyRejected(std::string_view damaged) {
        Held h = Inspect();
        EXPECT_EQ(h.points, damaged != kKeyPoints.key);
        EXPECT_EQ(h.stations, damaged != kKeyStations.key);
        EXPECT_EQ(h.current, damaged != kKeyCurrentStation.key);
        EXPECT_EQ(h.highest, damaged != kKeyHighestStation.key);
        EXPECT_EQ(h.reshuffleUsed, damaged != kKeyReShuffleCardUsed.key);
        EXPECT_EQ(h.remaining, damaged != kKeyLevelRemainingTime.key);
        EXPECT_EQ(h.started, damaged != kKeyLevelStarted.key);
        EXPECT_EQ(h.weapons, damaged != kKeyWeaponCharges.key);
        EXPECT_EQ(h.allTime, damaged != kKeyAllTimeSpent.key);
        EXPECT_EQ(h.dialogs, damaged != kKeyOneTimeDialogs.key);
    }
    void LoadWithStored(const char* key, const std::vector<uint8_t>& bytes) {
        Store(key, bytes);
        harness->ClearDebug();
        Load();
    }
    static void Load() {
        Progress().initUserData();
        allTimeSpent = 0;
        Progress().loadUserData();
    }
};

TEST_F(DamageTest, AnUndamagedSaveLoadsWhole) {
    Load();
    Held h = Inspect();
    EXPECT_TRUE(h.points && h.stations && h.current && h.highest && h.reshuffleUsed && h.remaining && h.started &&
                h.weapons && h.allTime && h.dialogs);
    EXPECT_FALSE(Logged("stored value rejected"));
}

TEST_F(DamageTest, AValueOfTheWrongLengthIsNotUsed) {
    for (const SaveKey& key : kSaveKeys) {
        for (int delta : {-1, +1}) {
            SCOPED_TRACE(testing::Message() << key.key << " " << delta);
            Restore();
            LoadWithStored(key.key, std::vector<uint8_t>(key.size + delta, 0x7F));
            ExpectOnlyRejected(key.key);
            EXPECT_TRUE(Logged(std::string("!E! userData::loadUserData: stored value rejected, key: ") + key.key + " (" +
                               std::to_string(key.size + delta) + " bytes, expected " + std::to_string(key.size) + ")"));
        }
    }
}

TEST_F(DamageTest, NumbersOutsideTheTablesAreNotUsed) {
    struct Case {
        const char* name;
        const char* key;
        int size;
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"station id", kKeyStations.key, kKeyStations.size, 272 * 3 + 0, 20},
        {"station id negative", kKeyStations.key, kKeyStations.size, 272 * 7 + 0, 0xFF},
        {"station current level", kKeyStations.key, kKeyStations.size, 272 * 19 + 1, 7},
        {"station highest level", kKeyStations.key, kKeyStations.size, 272 * 0 + 2, 0x80},
        {"current station id", kKeyCurrentStation.key, kKeyCurrentStation.size, 0, 0xEC},
        {"current level", kKeyCurrentStation.key, kKeyCurrentStation.size, 1, 9},
        {"current highest level", kKeyCurrentStation.key, kKeyCurrentStation.size, 2, 0xFE},
        {"highest station", kKeyHighestStation.key, kKeyHighestStation.size, 0, 21},
        {"highest station negative", kKeyHighestStation.key, kKeyHighestStation.size, 0, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restore();
        std::vector<uint8_t> bytes = Stored(c.key, c.size);
        ASSERT_EQ(bytes.size(), static_cast<size_t>(c.size));
        bytes[c.offset] = c.value;
        LoadWithStored(c.key, bytes);
        ExpectOnlyRejected(c.key);
        EXPECT_TRUE(Logged(std::string("!E! userData::loadUserData: stored value rejected, key: ") + c.key));
        // Whatever was refused, every number the game indexes with is inside its table.
        const userData& p = Progress();
        EXPECT_GE(p.getCurrentStationId(), 0);
        EXPECT_LT(p.getCurrentStationId(), kStationCount);
        EXPECT_GE(p.getCurrentLevel(), 0);
        EXPECT_LE(p.getCurrentLevel(), kLevelsPerStation);
        EXPECT_GE(p.getHighestStationId(), 0);
        EXPECT_LE(p.getHighestStationId(), kStationCount);
    }
}

TEST_F(DamageTest, AStationStoredAsZerosIsEnteredUnderItsOwnNumber) {
    // The player is back on station 0 when the stations value is refused; the highest station (1) is
    // kept, so station 1's record is all zeros. Entering it must not turn it into a second station 0
    // that would overwrite the real one on the way out.
    Progress().setCurrentStation(0);
    ASSERT_TRUE(Progress().saveUserData());
    std::vector<uint8_t> bytes = Stored(kKeyStations);
    bytes[272 * 5] = 33;
    Store(kKeyStations.key, bytes);
    Load();
    ASSERT_EQ(Progress().getCurrentStationId(), 0);
    ASSERT_EQ(Progress().getCurrentLevel(), 6);
    Progress().setCurrentStation(1);
    EXPECT_EQ(Progress().getCurrentStationId(), 1);
    Progress().setNextLevel(1, 1);
    EXPECT_EQ(Progress().getStoredStation(1).id, 1);
    EXPECT_EQ(Progress().getStoredStation(0).currentLevel, 6);   // station 0's record is whole
}

TEST_F(DamageTest, AForeignPreferencesFileStartsAFreshStore) {
    veltrana::TSettings::DestroyInstance();
    harness->WriteUserFile("prefs.sqlite", std::string(4096, 'x'));
    veltrana::TSettings::CreateInstance();
    EXPECT_TRUE(Prefs().WasRecovered());
    EXPECT_EQ(Settings().GetNumUsers(), 0);
    Load();
    EXPECT_EQ(Progress().getHighestStationId(), 0);
    EXPECT_EQ(Progress().getWeaponCharges(RESHUFFLE), 2);
    Settings().CreateNewUser("Bob");
    EXPECT_EQ(Stored(kKeyWeaponCharges).size(), 18u);
}

}  // namespace
