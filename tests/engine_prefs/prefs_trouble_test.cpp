// A store that cannot be used is no damaged store: missing rights leave every file as it was, and a write the
// disk refuses is reported (once to the player) while the store keeps working when the disk does again.
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <functional>
#include <map>

#include "full_disk.h"
#include "prefs_fixture.h"

namespace fs = std::filesystem;
using PG50::TPrefsDB;
using Problem = PG50::TPrefsDB::Problem;

namespace {

using prefs_test::PrefsTest;
using prefs_test::ReadWholeFile;

// Every file of a folder with its bytes: what "untouched" is checked against.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    return files;
}

// Runs `body` in a child process as an ordinary user (root reads every file, so permissions could not fail
// otherwise); its exit status is the child's: 0 when every check inside held.
int AsOrdinaryUser(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

struct rightsCase {
    const char* what;
    mode_t folderMode;
    mode_t fileMode;
    bool playersFolder;   // the folder belongs to the player, who could move the file if the game wished
};

class StoreRightsTest : public PrefsTest, public ::testing::WithParamInterface<rightsCase> {};

TEST_P(StoreRightsTest, AStoreThePlayerMayNotOpenIsLeftAsItIsAndSaid) {
    {
        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.SetString("name", "Ann", 0, true));
        ASSERT_TRUE(prefs.SetCurrentUser(0));
    }
    ASSERT_EQ(chmod(StorePath().c_str(), GetParam().fileMode), 0);
    const auto before = FolderContents(folder_);
    ASSERT_EQ(chmod(folder_.c_str(), GetParam().folderMode), 0);
    if (GetParam().playersFolder && geteuid() == 0) ASSERT_EQ(chown(folder_.c_str(), 65534, 65534), 0);

    const int status = AsOrdinaryUser([] {
        TPrefsDB prefs(true);
        int failed = 0;
        if (prefs.IsPersistent()) failed |= 1;
        if (prefs.WasRecovered() || prefs.HasSalvageNotice()) failed |= 2;
        if (prefs.GetOpenProblem() != Problem::kNoPermission) failed |= 4;
        if (!prefs.TakeOpenProblemNotice() || prefs.TakeOpenProblemNotice()) failed |= 8;
        // The run goes on in memory: a player can still be made and played.
        if (!prefs.SetString("name", "Bob", prefs.GetNumUsers(), true)) failed |= 16;
        return failed;
    });
    ASSERT_EQ(chmod(folder_.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder_.c_str(), geteuid(), getegid()), 0);
    EXPECT_EQ(status, 0) << GetParam().what << ": the child's failed checks (bits) or its end";
    EXPECT_EQ(FolderContents(folder_), before) << GetParam().what << ": a file of the folder was moved or changed";

    // Given its rights back, the store is the player's store, whole.
    ASSERT_EQ(chmod(StorePath().c_str(), 0600), 0);
    TPrefsDB prefs(true);
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetOpenProblem(), Problem::kNone);
    EXPECT_EQ(prefs.GetString("name", "", TPrefsDB::kCurrentUser), "Ann");
}

INSTANTIATE_TEST_SUITE_P(Rights, StoreRightsTest,
                         ::testing::Values(rightsCase{"another user's file in the player's folder", 0755, 0600, true},
                                           rightsCase{"a folder that may not be entered", 0700, 0644, false}));

class DiskFullTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        ASSERT_TRUE(disk_.Installed());
    }
    vtest::FullDisk disk_;
};

TEST_F(DiskFullTest, AFullDiskIsToldOnceAndSavingGoesOnWhenThereIsRoomAgain) {
    TPrefsDB prefs(true);
    ASSERT_TRUE(prefs.IsPersistent());
    ASSERT_TRUE(prefs.SetString("name", "Ann", 0, true));
    ASSERT_TRUE(prefs.SetCurrentUser(0));
    ASSERT_TRUE(prefs.SetBinary("UserProgress", "first", 5, TPrefsDB::kCurrentUser, true));
    EXPECT_EQ(prefs.GetWriteProblem(), Problem::kNone);
    EXPECT_FALSE(prefs.TakeWriteProblemNotice());

    disk_.SetFull(true);
    EXPECT_FALSE(prefs.SetBinary("UserProgress", "second", 6, TPrefsDB::kCurrentUser, true));
    EXPECT_EQ(prefs.GetWriteProblem(), Problem::kDiskFull);
    EXPECT_STREQ(TPrefsDB::ProblemName(prefs.GetWriteProblem()), "the disk is full");
    EXPECT_TRUE(prefs.TakeWriteProblemNotice());
    {
        // A whole save fails as one, and is not told a second time.
        TPrefsDB::Transaction save(prefs);
        prefs.SetBinary("UserProgress", "third", 5, TPrefsDB::kCurrentUser, true);
        prefs.SetInt("UserLevel", 4, TPrefsDB::kCurrentUser, true);
        EXPECT_FALSE(save.Commit());
    }
    EXPECT_EQ(prefs.GetWriteFailures(), 2u);
    EXPECT_FALSE(prefs.TakeWriteProblemNotice());
    char stored[5] = {};
    EXPECT_EQ(prefs.GetBinary("UserProgress", stored, 5, TPrefsDB::kCurrentUser), 5);
    EXPECT_EQ(std::string(stored, 5), "first") << "a failed save changed what was stored";

    // Room again: the next save is stored, and a later failure is news again.
    disk_.SetFull(false);
    EXPECT_TRUE(prefs.SetBinary("UserProgress", "fourth", 6, TPrefsDB::kCurrentUser, true));
    EXPECT_EQ(prefs.GetWriteProblem(), Problem::kNone);
    disk_.SetFull(true);
    EXPECT_FALSE(prefs.SetInt("UserLevel", 5, TPrefsDB::kCurrentUser, true));
    EXPECT_TRUE(prefs.TakeWriteProblemNotice());
    disk_.SetFull(false);
}

TEST_F(DiskFullTest, AStoreFilledToTheLastByteOpensWholeAfterwards) {
    {
        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.SetString("name", "Ann", 0, true));
        ASSERT_TRUE(prefs.SetBinary("UserProgress", "kept", 4, 0, true));
        disk_.SetFull(true);
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(prefs.SetBinary("UserProgress", "lost", 4, 0, true));
        disk_.SetFull(false);
    }
    TPrefsDB prefs(true);
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_FALSE(prefs.WasRecovered()) << "a full disk left a store that looked damaged";
    char stored[4] = {};
    EXPECT_EQ(prefs.GetBinary("UserProgress", stored, 4, 0), 4);
    EXPECT_EQ(std::string(stored, 4), "kept");
}

// A real full disk: a tiny tmpfs as the user folder, in a mount namespace of a child process of its own.
TEST_F(PrefsTest, ARealFullDiskIsSaidAsAFullDisk) {
    const fs::path mountPoint = folder_ / "small";
    fs::create_directories(mountPoint);
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=96k") != 0)
            _exit(77);
        PG50::pfSetUserRoot(mountPoint.string());
        int failed = 0;
        {
            TPrefsDB prefs(true);
            if (!prefs.IsPersistent()) _exit(1);
            prefs.SetString("name", "Ann", 0, true);
            const std::string big(16 * 1024, 'x');
            bool refused = false;
            for (int i = 0; i < 64 && !refused; ++i)
                refused = !prefs.SetBinary(PG50::str::getFormatted("Record%d", i), big.data(), static_cast<int>(big.size()), 0, true);
            if (!refused) failed |= 2;
            if (prefs.GetWriteProblem() != Problem::kDiskFull) failed |= 4;
        }
        TPrefsDB again(true);
        if (!again.IsPersistent() || again.WasRecovered()) failed |= 8;
        if (again.GetString("name", "", 0) != "Ann") failed |= 16;
        _exit(failed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs may be mounted here; the injected full disk covers it";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed checks (bits)";
}

}  // namespace

namespace {

// Another program that holds the store locked the whole time the game waits for it: the game plays on without
// saving, and the file is not moved or changed.
TEST_F(PrefsTest, AStoreLockedByAnotherProgramIsLeftAsItIsAndSaid) {
    {
        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.SetString("name", "Ann", 0, true));
    }
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        sqlite3* db = nullptr;
        const bool locked =
            sqlite3_open(StorePath().c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        const char answer = locked ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y') << "the other program could not lock the store";
    const auto before = FolderContents(folder_);
    {
        TPrefsDB prefs(true);
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_FALSE(prefs.WasRecovered()) << "a locked store was taken for a damaged one";
        EXPECT_EQ(prefs.GetOpenProblem(), Problem::kBusy);
    }
    EXPECT_EQ(FolderContents(folder_), before) << "a file of the folder was moved or changed";
    (void)!write(release[1], "g", 1);
    int status = 0;
    waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    TPrefsDB prefs(true);
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetString("name", "", 0), "Ann");
}

}  // namespace
