// TPrefsDB::CopyTo: the copy for a problem report is one whole store of its own, whatever state the store is in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "prefs/prefsdb.h"
#include "prefs_fixture.h"

namespace fs = std::filesystem;
using PG50::TPrefsDB;

namespace {

class PrefsCopy : public prefs_test::PrefsTest {
protected:
    fs::path CopyPath() const { return StorePath().parent_path() / "copy" / "prefs.sqlite"; }
    void SetUp() override {
        PrefsTest::SetUp();
        fs::create_directories(CopyPath().parent_path());
    }
    // What a copy holds, read the way the game reads a store, from a folder of its own.
    static std::vector<std::string> NamesIn(const fs::path& folder) {
        PG50::pfSetUserRoot(folder.string());
        TPrefsDB copy(false);
        std::vector<std::string> names;
        for (int i = 0; i < copy.GetNumUsers(); ++i) names.push_back(copy.GetString("name", "", i).std_str());
        names.push_back(copy.GetString("language", "", TPrefsDB::kSharedUser).std_str());
        return names;
    }
};

TEST_F(PrefsCopy, TheCopyIsOneWholeFileWithEveryCommittedValue) {
    TPrefsDB prefs(true);
    MakeProfiles(prefs, {"Ann", "Bo"});
    ASSERT_TRUE(prefs.SetString("language", "de", TPrefsDB::kSharedUser, false));   // committed, not yet synced
    ASSERT_TRUE(fs::exists(StorePath().string() + "-wal")) << "the store has writes in its journal";
    std::string why;
    ASSERT_TRUE(prefs.CopyTo(CopyPath().string(), &why)) << why;
    // The store goes on as before.
    EXPECT_TRUE(prefs.SetInt("level", 3, 0, true));
    for (const char* beside : {"-wal", "-shm", "-journal", ".part"})
        EXPECT_FALSE(fs::exists(CopyPath().string() + beside)) << beside;
    const fs::path alone = CopyPath().parent_path();
    EXPECT_EQ(NamesIn(alone), (std::vector<std::string>{"Ann", "Bo", "de"}));
}

TEST_F(PrefsCopy, AStoreKeptInMemoryIsCopiedToo) {
    // A user folder that cannot be made: the store lives in memory this run.
    prefs_test::WriteWholeFile(StorePath().parent_path() / "plain-file", "not a folder");
    PG50::pfSetUserRoot((StorePath().parent_path() / "plain-file" / "veltrana").string());
    TPrefsDB prefs(true);
    ASSERT_FALSE(prefs.IsPersistent());
    MakeProfiles(prefs, {"Cy"});
    std::string why;
    ASSERT_TRUE(prefs.CopyTo(CopyPath().string(), &why)) << why;
    EXPECT_EQ(NamesIn(CopyPath().parent_path()), (std::vector<std::string>{"Cy", ""}));
}

TEST_F(PrefsCopy, ACopyThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    TPrefsDB prefs(true);
    MakeProfiles(prefs, {"Ann"});
    std::string why;
    const fs::path nowhere = StorePath().parent_path() / "missing" / "prefs.sqlite";
    EXPECT_FALSE(prefs.CopyTo(nowhere.string(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
    // An existing file in the way is replaced only by a whole copy.
    prefs_test::WriteWholeFile(CopyPath(), "older");
    ASSERT_TRUE(prefs.CopyTo(CopyPath().string(), &why)) << why;
    EXPECT_EQ(NamesIn(CopyPath().parent_path()), (std::vector<std::string>{"Ann", ""}));
}

}  // namespace
