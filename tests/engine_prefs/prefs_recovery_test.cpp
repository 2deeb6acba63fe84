// Damaged, foreign and unreachable stores: kept aside with a fresh start, or kept in memory.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <ostream>
#include <string>
#include <vector>

#include "prefs_fixture.h"

using PG50::str;
using PG50::TPrefsDB;
using prefs_test::DebugLines;
using prefs_test::Garbage;
using prefs_test::PrefsTest;
using prefs_test::ReadWholeFile;
using prefs_test::WriteWholeFile;

namespace fs = std::filesystem;

namespace {

// A real store with enough values to span many pages.
void MakeStore() {
    TPrefsDB prefs(true);
    ASSERT_TRUE(prefs.IsPersistent());
    for (int i = 0; i < 40; ++i) {
        // The index is the seed, so each profile's record has different bytes. The 40 records
        // alone come to 80,000 bytes.
        std::string record = Garbage(2000, static_cast<unsigned>(i));
        ASSERT_TRUE(prefs.SetString("name", str::getFormatted("Player %d", i), i, true));
        ASSERT_TRUE(prefs.SetBinary("UserStationsSaveData", record.data(), 2000, i, true));
    }
}

// Changes the file through SQLite directly, bypassing TPrefsDB, so callers close their store
// first. sqlite3_open creates a missing file, which lets a case build a foreign database from
// nothing.
void RunSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // The message stays null on success, and sqlite3_free accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefsDamaged : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamaged, IsKeptAsideAndAFreshStoreStarts) {
    // The damage step may build a whole store first. It closes that store before spoiling the
    // file, so the bytes read below are the ones the next open will meet.
    GetParam().damage(StorePath());
    // One case puts a folder where the store belongs. It has no bytes to compare, so for it the
    // test later checks just that something exists under the kept name.
    const bool wasFile = fs::is_regular_file(StorePath());
    const std::string before = wasFile ? ReadWholeFile(StorePath()) : "";
    const fs::path wal = StorePath().string() + "-wal";
    const std::string walBefore = fs::exists(wal) ? ReadWholeFile(wal) : "";
    // Building the store may have logged lines of its own. Dropping them ensures that a match
    // below comes from the recovery.
    DebugLines().clear();

    std::string aside;
    int restored = 0;
    {
        TPrefsDB prefs(true);
        EXPECT_TRUE(prefs.WasRecovered());
        EXPECT_TRUE(prefs.IsPersistent());
        aside = prefs.GetRecoveredPath();
        EXPECT_EQ(fs::path(aside).parent_path(), folder_);
        // regex_match must cover the whole file name, so anything after the seconds would fail.
        // The time is written with hyphens instead of colons.
        EXPECT_TRUE(std::regex_match(fs::path(aside).filename().string(),
                                     std::regex(R"(prefs\.sqlite\.broken-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d)")))
            << aside;
        EXPECT_TRUE(LogHas("kept as " + aside)) << "the player must be told";

        // The fresh store holds what could be read of the damaged one (prefs_salvage_test.cpp) and works.
        restored = prefs.GetNumUsers();
        EXPECT_EQ(prefs.GetSalvageNoticePlayers(), restored);
        // None of the damage cases stores a fullscreen value in a real store, so the default of 1
        // must come back. Writing 0 afterwards makes the later read distinguishable from that
        // default.
        EXPECT_EQ(prefs.GetInt("fullscreen", 1, TPrefsDB::kSharedUser), 1);
        // The number of restored profiles is also the next free index: with none restored "Fresh"
        // becomes profile 0, with five it becomes profile 5.
        ASSERT_TRUE(prefs.SetString("name", "Fresh", restored, true));
        ASSERT_TRUE(prefs.SetInt("fullscreen", 0, TPrefsDB::kSharedUser, true));
    }
    // Nothing of the damaged file is lost: it is there as it was, with its journal beside it.
    if (wasFile) {
        // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both files.
        EXPECT_TRUE(ReadWholeFile(aside) == before) << "the kept file differs from the damaged one";
    } else {
        EXPECT_TRUE(fs::exists(aside));
    }
    if (!walBefore.empty()) {
        EXPECT_TRUE(ReadWholeFile(aside + "-wal") == walBefore) << "the journal was not kept with its file";
    }

    TPrefsDB again(true);
    // WasRecovered describes this opening alone, so it is false once the fresh store is in place.
    EXPECT_FALSE(again.WasRecovered());
    // This must stop the test on a mismatch, because back() on an empty list on the next line
    // would be undefined.
    ASSERT_EQ(again.GetNumUsers(), restored + 1);
    EXPECT_EQ(Names(again).back(), "Fresh");
    EXPECT_EQ(again.GetInt("fullscreen", 1, TPrefsDB::kSharedUser), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsDamaged,
    ::testing::Values(
        DamageCase{"GarbageBytes", [](const fs::path& p) { WriteWholeFile(p, Garbage(8192, 1)); }},
        DamageCase{"GarbageWithAJournal",
                   [](const fs::path& p) {
                       WriteWholeFile(p, Garbage(4096, 2));
                       WriteWholeFile(p.string() + "-wal", Garbage(3000, 3));
                   }},
        DamageCase{"TextFile", [](const fs::path& p) { WriteWholeFile(p, "fullscreen=1\nletterbox=0\n"); }},
        DamageCase{"TruncatedStore",
                   [](const fs::path& p) {
                       MakeStore();
                       // The SQLite header at the start of the file survives, but pages it counts
                       // are gone, so the damage lies beyond the first bytes.
                       fs::resize_file(p, fs::file_size(p) / 3);
                   }},
        DamageCase{"TruncatedStoreWithAJournal",
                   [](const fs::path& p) {
                       MakeStore();
                       fs::resize_file(p, fs::file_size(p) / 2);
                       WriteWholeFile(p.string() + "-wal", Garbage(5000, 5));
                   }},
        DamageCase{"ScrambledPages",
                   [](const fs::path& p) {
                       MakeStore();
                       std::string bytes = ReadWholeFile(p);
                       std::string noise = Garbage(bytes.size() / 2, 4);
                       // Overwrites the middle half and keeps the length: in a file of 80,000
                       // bytes, offsets 20,000 to 59,999 become noise while the header and the
                       // tail stay intact.
                       bytes.replace(bytes.size() / 4, noise.size(), noise);
                       WriteWholeFile(p, bytes);
                   }},
        DamageCase{"AnotherProgramsDatabase",
                   [](const fs::path& p) {
                       // This is a sound SQLite file that lacks the store's tables, so being a
                       // readable database is not enough to be accepted.
                       RunSql(p, "CREATE TABLE highscores(name TEXT, score INTEGER);"
                                 "INSERT INTO highscores VALUES('x', 1);");
                   }},
        DamageCase{"OurStoreWithATableMissing",
                   [](const fs::path& p) {
                       MakeStore();
                       // The file remains valid SQLite with the other tables in place, so the loss
                       // shows in the schema and not as corruption.
                       RunSql(p, "DROP TABLE profiles;");
                   }},
        DamageCase{"AFolderInItsPlace", [](const fs::path& p) { fs::create_directory(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, ASecondDamageNeverOverwritesTheFirstKeptFile) {
    std::vector<std::string> kept;
    for (unsigned round = 0; round < 3; ++round) {
        // Length and seed both depend on the round, giving 1000, 1001 and 1002 bytes, so each kept
        // file can be matched to its round. The rounds follow quickly and may share a second, yet
        // the kept names must differ.
        WriteWholeFile(StorePath(), Garbage(1000 + round, round));
        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.WasRecovered());
        kept.push_back(prefs.GetRecoveredPath());
    }
    for (unsigned round = 0; round < 3; ++round) {
        EXPECT_TRUE(ReadWholeFile(kept[round]) == Garbage(1000 + round, round)) << kept[round];
    }
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_NE(kept[1], kept[2]);
    EXPECT_NE(kept[0], kept[2]);
}

TEST_F(PrefsTest, AnUnwritableFolderGivesAStoreInMemory) {
    WriteWholeFile(folder_ / "plain-file", "not a folder");
    // A regular file stands in the middle of the path, so no folder can be created below it. This
    // holds for the superuser too, whom permission bits would not stop.
    PG50::pfSetUserRoot((folder_ / "plain-file" / "veltrana").string());
    TPrefsDB prefs(true);
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_FALSE(prefs.WasRecovered());
    EXPECT_TRUE(LogHas("kept in memory"));
    // The game goes on: values and profiles work for this run.
    ASSERT_TRUE(prefs.SetString("name", "Ann", 0, true));
    ASSERT_TRUE(prefs.SetCurrentUser(0));
    ASSERT_TRUE(prefs.SetInt("soundlevel", 300, TPrefsDB::kCurrentUser, false));
    {
        TPrefsDB::Transaction save(prefs);
        ASSERT_TRUE(prefs.SetBinary("UserLevelStarted", "\x01", 1, TPrefsDB::kCurrentUser, true));
    }
    // Written through kCurrentUser and read through index 0, which name the same profile after
    // SetCurrentUser(0).
    EXPECT_EQ(prefs.GetInt("soundlevel", 750, 0), 300);
    // With a null buffer GetBinary returns the stored length, here 1 byte.
    EXPECT_EQ(prefs.GetBinary("UserLevelStarted", nullptr, 0, 0), 1);
    EXPECT_EQ(prefs.GetCurrentUser(), 0);
    EXPECT_TRUE(prefs.Flush());
}

TEST_F(PrefsTest, WithoutCreateAMissingStoreIsNotMade) {
    {
        TPrefsDB prefs(false);
        EXPECT_FALSE(prefs.IsPersistent());
        // The write succeeds although nothing is persistent, and the value lasts as long as this
        // object. The check after the scope shows that closing it creates no file either.
        ASSERT_TRUE(prefs.SetInt("fullscreen", 0, TPrefsDB::kSharedUser, true));
        EXPECT_EQ(prefs.GetInt("fullscreen", 1, TPrefsDB::kSharedUser), 0);
    }
    EXPECT_FALSE(fs::exists(StorePath()));
    // An existing store is opened as usual.
    { TPrefsDB(true).SetInt("fullscreen", 0, TPrefsDB::kSharedUser, true); }
    TPrefsDB prefs(false);
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetInt("fullscreen", 1, TPrefsDB::kSharedUser), 0);
}

TEST_F(PrefsTest, AStoreOfANewerVersionIsLeftAsItIs) {
    {
        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.SetString("name", "Ann", 0, true));
    }
    RunSql(StorePath(), "PRAGMA user_version = 99;");
    const std::string before = ReadWholeFile(StorePath());
    {
        TPrefsDB prefs(true);
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_FALSE(prefs.WasRecovered());
        EXPECT_TRUE(LogHas("newer version"));
        // The result is left unchecked, since what counts is that this write does not reach the
        // file. The comparison waits until the store is closed, so writes made on closing would be
        // noticed as well.
        prefs.SetString("name", "Bob", 0, true);
    }
    EXPECT_TRUE(ReadWholeFile(StorePath()) == before) << "the newer store was changed";
    EXPECT_TRUE(fs::is_regular_file(StorePath()));
}

}  // namespace
