// Profiles: creation by the first value, the current profile across runs, deletion and index moves.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "prefs_fixture.h"

using PG50::TPrefsDB;
using prefs_test::PrefsTest;

namespace {

using NameList = std::vector<std::string>;

// Checks the rules for profile indexes against real stores on disk. Tests append profiles through
// MakeProfiles, change or delete them, and compare names, values and the current index. Where
// persistence matters, the first store lives in an inner scope so that it is closed before a
// second one opens the same file. Profiles are numbered from 0 without gaps, and -1 stands for no
// current profile.
TEST_F(PrefsTest, ANewStoreHasNoProfilesAndNoCurrentOne) {
    TPrefsDB prefs(true);
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_FALSE(prefs.WasRecovered());
    EXPECT_EQ(prefs.GetNumUsers(), 0);
    EXPECT_EQ(prefs.GetCurrentUser(), -1);
    EXPECT_EQ(prefs.GetString("name", "", 0).std_str(), "");
    EXPECT_TRUE(std::filesystem::exists(StorePath()));
}

TEST_F(PrefsTest, ProfilesComeIntoBeingInOrderAndOnlyAtTheNextIndex) {
    {
        TPrefsDB prefs(true);
        // With no profiles the next index is 0, so a write at index 1 is refused and must leave
        // the count at 0.
        EXPECT_FALSE(prefs.SetString("name", "Too far", 1, true));
        EXPECT_EQ(prefs.GetNumUsers(), 0);
        MakeProfiles(prefs, {"Ann", "Bob", "Cid"});
        EXPECT_EQ(prefs.GetNumUsers(), 3);
        EXPECT_EQ(prefs.GetCurrentUser(), -1);   // creating a profile does not make it current
        // Any kind of value creates the profile, not only the name.
        ASSERT_TRUE(prefs.SetInt("soundlevel", 300, 3, true));
        EXPECT_EQ(prefs.GetNumUsers(), 4);
        // Indexes 0 to 3 are taken now, so 4 would create a profile and 5 leaves a gap.
        EXPECT_FALSE(prefs.SetInt("soundlevel", 300, 5, true));
        ASSERT_TRUE(prefs.SetCurrentUser(2));
    }
    TPrefsDB again(true);
    // The fourth profile was created by a sound level alone, so its name reads as the "?" default.
    EXPECT_EQ(Names(again), (NameList{"Ann", "Bob", "Cid", "?"}));
    EXPECT_EQ(again.GetInt("soundlevel", 750, 3), 300);
    EXPECT_EQ(again.GetCurrentUser(), 2);
    EXPECT_EQ(again.GetString("name", "", TPrefsDB::kCurrentUser).std_str(), "Cid");
}

TEST_F(PrefsTest, SetCurrentUserAcceptsNoneAndRefusesUnknownProfiles) {
    TPrefsDB prefs(true);
    EXPECT_FALSE(prefs.SetCurrentUser(0));
    EXPECT_TRUE(prefs.SetCurrentUser(-1));
    MakeProfiles(prefs, {"Ann", "Bob"});
    // Two profiles make 0 and 1 valid. 2 is the first index past the end, and -2 shows that -1 is
    // the one negative value accepted.
    for (int bad : {2, 7, -2, -100}) {
        EXPECT_FALSE(prefs.SetCurrentUser(bad)) << bad;
    }
    EXPECT_TRUE(LogHas("there is no profile 7"));
    ASSERT_TRUE(prefs.SetCurrentUser(1));
    EXPECT_EQ(prefs.GetCurrentUser(), 1);
    ASSERT_TRUE(prefs.SetCurrentUser(-1));
    EXPECT_EQ(prefs.GetCurrentUser(), -1);
}

// One deletion among Ann, Bob and Cid. Both indexes refer to the list before it, while
// currentAfter refers to the shortened list: with Cid current at 2, deleting index 0 leaves Cid
// current at 1.
struct DeleteCase {
    const char* name;
    int current;
    int deleted;
    NameList left;
    int currentAfter;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class PrefsDelete : public PrefsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(PrefsDelete, LaterProfilesMoveDownAndTheCurrentOneStaysWithItsProfile) {
    const DeleteCase& c = GetParam();
    {
        TPrefsDB prefs(true);
        MakeProfiles(prefs, {"Ann", "Bob", "Cid"});
        // Ann gets 100, Bob 200 and Cid 300, which ties each value to a name rather than to an
        // index.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(prefs.SetInt("soundlevel", 100 * (i + 1), i, true));
        ASSERT_TRUE(prefs.SetCurrentUser(c.current));
        ASSERT_TRUE(prefs.DeleteUser(c.deleted));
        EXPECT_EQ(Names(prefs), c.left);
        EXPECT_EQ(prefs.GetCurrentUser(), c.currentAfter);
    }
    TPrefsDB again(true);
    EXPECT_EQ(Names(again), c.left);
    EXPECT_EQ(again.GetCurrentUser(), c.currentAfter);
    // Each profile kept its own values through the move.
    for (int i = 0; i < again.GetNumUsers(); ++i) {
        // The expected value is chosen by name because indexes have shifted: once Ann is deleted,
        // Bob is at 0 and must still read 200.
        const std::string name = again.GetString("name", "", i).std_str();
        const int expected = name == "Ann" ? 100 : name == "Bob" ? 200 : 300;
        EXPECT_EQ(again.GetInt("soundlevel", 0, i), expected) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsDelete,
    ::testing::Values(DeleteCase{"FirstWhileLastIsCurrent", 2, 0, {"Bob", "Cid"}, 1},
                      DeleteCase{"LastWhileFirstIsCurrent", 0, 2, {"Ann", "Bob"}, 0},
                      DeleteCase{"MiddleWhileLastIsCurrent", 2, 1, {"Ann", "Cid"}, 1},
                      DeleteCase{"TheCurrentOne", 1, 1, {"Ann", "Cid"}, -1},
                      DeleteCase{"NoneCurrent", -1, 0, {"Bob", "Cid"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, ADeletedProfilesValuesAreGoneAndNeverReachANewProfile) {
    TPrefsDB prefs(true);
    MakeProfiles(prefs, {"Ann", "Bob"});
    const char record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(prefs.SetBinary("UserAllTimeSpent", record, 8, 1, true));
    ASSERT_TRUE(prefs.SetInt("soundoff", 1, 1, true));
    ASSERT_TRUE(prefs.DeleteUser(1));
    // Only index 0 is left, so deleting 1 again fails. Unlike SetCurrentUser, DeleteUser refuses
    // -1.
    EXPECT_FALSE(prefs.DeleteUser(1));
    EXPECT_FALSE(prefs.DeleteUser(-1));
    EXPECT_EQ(prefs.GetNumUsers(), 1);

    MakeProfiles(prefs, {"Dan"});   // index 1 again
    // A null buffer of size 0 asks just whether the record exists. Bob's record was stored under
    // this same index, so a leftover row would show up as Dan's.
    EXPECT_EQ(prefs.GetBinary("UserAllTimeSpent", nullptr, 0, 1), TPrefsDB::kAbsent);
    EXPECT_EQ(prefs.GetInt("soundoff", 0, 1), 0);
    EXPECT_EQ(Names(prefs), (NameList{"Ann", "Dan"}));

    ASSERT_TRUE(prefs.DeleteUser(0));
    // Dan moved from 1 to 0 when Ann was deleted, so the same index removes the second profile
    // too.
    ASSERT_TRUE(prefs.DeleteUser(0));
    EXPECT_EQ(prefs.GetNumUsers(), 0);
    EXPECT_EQ(prefs.GetCurrentUser(), -1);
}

}  // namespace
