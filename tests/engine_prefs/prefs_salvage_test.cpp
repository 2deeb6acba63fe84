// Salvage of damaged stores: what can still be read comes back, the kept copy is the damaged file as it
// was, and a start stopped anywhere in the middle ends in the same place.
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "prefs/salvage.h"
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

constexpr int kPlayers = 30;
constexpr size_t kPage = 4096;   // the page size every store is made with

std::string PlayerName(int i) { return str::getFormatted("Player-%02d", i).std_str(); }
int SoundLevel(int i) { return 100 + i; }
std::string Station(int i) { return Garbage(272, 100 + i); }
std::string Stations(int i) { return Garbage(5440, 200 + i); }

// A store as the game leaves it: players with a name, a setting and two progress records (one spills
// onto overflow pages), a shared setting, and the second-to-last player current.
void MakeStore(int players = kPlayers) {
    TPrefsDB prefs(true);
    ASSERT_TRUE(prefs.IsPersistent());
    ASSERT_TRUE(prefs.SetInt("fullscreen", 0, TPrefsDB::kSharedUser, true));
    for (int i = 0; i < players; ++i) {
        TPrefsDB::Transaction save(prefs);
        ASSERT_TRUE(prefs.SetString("name", PlayerName(i).c_str(), i, true));
        ASSERT_TRUE(prefs.SetInt("soundlevel", SoundLevel(i), i, true));
        ASSERT_TRUE(prefs.SetBinary("UserCurrentStationSaveData", Station(i).data(), 272, i, true));
        ASSERT_TRUE(prefs.SetBinary("UserStationsSaveData", Stations(i).data(), 5440, i, true));
    }
    ASSERT_TRUE(prefs.SetCurrentUser(players - 2));
}

// Pages of one of the store's tables, as SQLite itself counts them.
std::vector<size_t> TablePages(const fs::path& path, const char* table, const char* type) {
    std::vector<size_t> pages;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2", -1, &s, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, type, -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) pages.push_back(static_cast<size_t>(sqlite3_column_int64(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return pages;
}

void OverwritePages(const fs::path& path, const std::vector<size_t>& pages, unsigned seed) {
    std::string bytes = ReadWholeFile(path);
    for (size_t page : pages) bytes.replace((page - 1) * kPage, kPage, Garbage(kPage, seed + unsigned(page)));
    WriteWholeFile(path, bytes);
}

// Which players a damaged file can still give back: those whose name lies wholly on a page that was
// left alone. `unsure` holds the names on a page that was only partly cut away.
struct Expected {
    std::set<int> names;
    std::set<int> unsure;
    std::string extraName;   // a player written only to the journal
    bool shared = false;     // the shared setting lies outside the lost pages
};

Expected NamesOutside(const std::string& bytes, const std::vector<size_t>& lostPages, size_t cutAt = std::string::npos) {
    Expected expected;
    for (int i = 0; i < kPlayers; ++i) {
        const size_t at = bytes.find(PlayerName(i));
        if (at == std::string::npos) continue;
        const size_t page = at / kPage + 1;
        if (std::find(lostPages.begin(), lostPages.end(), page) != lostPages.end()) continue;
        if (cutAt != std::string::npos && at + PlayerName(i).size() > cutAt) continue;
        if (cutAt != std::string::npos && page * kPage > cutAt) {
            expected.unsure.insert(i);
            continue;
        }
        expected.names.insert(i);
    }
    // The shared section sorts first: its one row is the first key of the store's first leaf.
    const size_t shared = bytes.find("fullscreen");
    expected.shared = shared != std::string::npos && shared + 10 <= cutAt &&
                      std::find(lostPages.begin(), lostPages.end(), shared / kPage + 1) == lostPages.end() &&
                      (cutAt == std::string::npos || (shared / kPage + 1) * kPage <= cutAt);
    return expected;
}

struct SalvageCase {
    const char* name;
    // Damages the store in place and says what must come back.
    std::function<Expected(const fs::path&)> damage;
};

void PrintTo(const SalvageCase& c, std::ostream* os) { *os << c.name; }

class PrefsSalvage : public PrefsTest, public ::testing::WithParamInterface<SalvageCase> {
protected:
    // Every restored player is one of ours with its own values, never a mix of two.
    void CheckRestored(TPrefsDB& prefs, const Expected& expected) {
        std::set<int> named;
        std::set<std::string> extra;
        for (int user = 0; user < prefs.GetNumUsers(); ++user) {
            const std::string name = prefs.GetString("name", "", user).std_str();
            int i = -1;
            for (int k = 0; k < kPlayers; ++k) {
                if (name == PlayerName(k)) i = k;
            }
            if (i < 0) {
                if (!name.empty()) extra.insert(name);
                continue;
            }
            named.insert(i);
            // A player's other values may have been on a lost page; those that came back are theirs.
            const int sound = prefs.GetInt("soundlevel", -1, user);
            EXPECT_TRUE(sound == -1 || sound == SoundLevel(i)) << name << ": soundlevel " << sound;
            std::string station(272, '\0');
            if (prefs.GetBinary("UserCurrentStationSaveData", station.data(), 272, user) == 272) {
                EXPECT_TRUE(station == Station(i)) << name << ": a record came back changed";
            }
            std::string stations(5440, '\0');
            if (prefs.GetBinary("UserStationsSaveData", stations.data(), 5440, user) == 5440) {
                EXPECT_TRUE(stations == Stations(i)) << name << ": a record came back changed";
            }
        }
        for (int i : expected.names) EXPECT_TRUE(named.count(i)) << PlayerName(i) << " was readable but not restored";
        for (int i : named) {
            EXPECT_TRUE(expected.names.count(i) || expected.unsure.count(i)) << PlayerName(i) << " came from nowhere";
        }
        if (!expected.extraName.empty()) {
            EXPECT_TRUE(extra.count(expected.extraName)) << "the journal's newer player was not read";
        }
    }
};

TEST_P(PrefsSalvage, RestoresWhatCanBeReadAndKeepsTheDamagedFile) {
    const Expected expected = GetParam().damage(StorePath());
    const std::string damaged = ReadWholeFile(StorePath());
    const fs::path wal = StorePath().string() + "-wal";
    const std::optional<std::string> damagedWal = fs::exists(wal) ? std::optional(ReadWholeFile(wal)) : std::nullopt;
    DebugLines().clear();

    std::string kept;
    int restored = 0;
    {
        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.IsPersistent());
        ASSERT_TRUE(prefs.WasRecovered());
        ASSERT_TRUE(prefs.HasSalvageNotice());
        kept = prefs.GetRecoveredPath();
        EXPECT_EQ(prefs.GetSalvageNoticePath(), kept);
        restored = prefs.GetNumUsers();
        EXPECT_EQ(prefs.GetSalvageNoticePlayers(), restored);
        CheckRestored(prefs, expected);
        // The shared section and the current player are rows like any other.
        if (expected.shared) {
            EXPECT_EQ(prefs.GetInt("fullscreen", 1, TPrefsDB::kSharedUser), 0);
        }
        if (expected.names.count(kPlayers - 2)) {
            EXPECT_EQ(prefs.GetString("name", "", TPrefsDB::kCurrentUser).std_str(), PlayerName(kPlayers - 2));
        }
        // The fresh store takes new players after the restored ones.
        ASSERT_TRUE(prefs.SetString("name", "Fresh", restored, true));
    }
    EXPECT_TRUE(ReadWholeFile(kept) == damaged) << "the kept copy differs from the damaged file";
    if (damagedWal) {
        EXPECT_TRUE(ReadWholeFile(kept + "-wal") == *damagedWal) << "the journal was not kept with it";
    }
    EXPECT_FALSE(fs::exists(StorePath().string() + ".salvage"));

    // The notice stays until the game has told the player, then it is gone for good.
    {
        TPrefsDB prefs(true);
        EXPECT_FALSE(prefs.WasRecovered());
        ASSERT_TRUE(prefs.HasSalvageNotice());
        EXPECT_EQ(prefs.GetSalvageNoticePlayers(), restored);
        EXPECT_EQ(prefs.GetNumUsers(), restored + 1);
        EXPECT_EQ(prefs.GetString("name", "", restored).std_str(), "Fresh");
        EXPECT_TRUE(prefs.ClearSalvageNotice());
        EXPECT_FALSE(prefs.HasSalvageNotice());
    }
    TPrefsDB again(true);
    EXPECT_FALSE(again.HasSalvageNotice());
    EXPECT_FALSE(again.WasRecovered());
    EXPECT_TRUE(ReadWholeFile(kept) == damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsSalvage,
    ::testing::Values(
        SalvageCase{"APageOfDataOverwritten",
                    [](const fs::path& p) {
                        MakeStore();
                        const std::string bytes = ReadWholeFile(p);
                        const std::vector<size_t> lost = {bytes.find(PlayerName(10)) / kPage + 1};
                        OverwritePages(p, lost, 1);
                        Expected e = NamesOutside(bytes, lost);
                        EXPECT_LT(e.names.size(), size_t(kPlayers)) << "the page held no name";
                        return e;
                    }},
        SalvageCase{"TheIndexPagesOverwritten",
                    [](const fs::path& p) {
                        MakeStore();
                        const std::string bytes = ReadWholeFile(p);
                        std::vector<size_t> lost = TablePages(p, "prefs", "internal");
                        EXPECT_FALSE(lost.empty()) << "the store is too small to have index pages";
                        // The schema page goes too: every table's root is lost.
                        lost.push_back(1);
                        OverwritePages(p, lost, 2);
                        return NamesOutside(bytes, lost);
                    }},
        SalvageCase{"TheFileCutInHalf",
                    [](const fs::path& p) {
                        MakeStore();
                        const std::string bytes = ReadWholeFile(p);
                        const size_t half = bytes.size() / 2 + 1234;
                        fs::resize_file(p, half);
                        return NamesOutside(bytes, {}, half);
                    }},
        SalvageCase{"APageOverwrittenWithNewerWritesInTheJournal",
                    [](const fs::path& p) {
                        MakeStore(kPlayers);
                        const fs::path copy = p.string() + ".copy";
                        {
                            // Copied while the store is open, as a killed game leaves it.
                            TPrefsDB prefs(true);
                            EXPECT_TRUE(prefs.SetString("name", "Late", kPlayers, true));
                            fs::copy_file(p, copy);
                            fs::copy_file(p.string() + "-wal", copy.string() + "-wal");
                        }
                        fs::rename(copy, p);
                        fs::rename(copy.string() + "-wal", p.string() + "-wal");
                        const std::string bytes = ReadWholeFile(p);
                        const std::vector<size_t> lost = {bytes.find(PlayerName(3)) / kPage + 1};
                        OverwritePages(p, lost, 3);
                        Expected e = NamesOutside(bytes, lost);
                        e.extraName = "Late";
                        return e;
                    }},
        SalvageCase{"Noise", [](const fs::path& p) {
                        WriteWholeFile(p, Garbage(40 * kPage, 4));
                        return Expected{};
                    }},
        SalvageCase{"NoiseAfterTheHeader",
                    [](const fs::path& p) {
                        MakeStore();
                        std::string bytes = ReadWholeFile(p);
                        bytes.replace(100, bytes.size() - 100, Garbage(bytes.size() - 100, 5));
                        WriteWholeFile(p, bytes);
                        return Expected{};
                    }},
        SalvageCase{"ZeroLength", [](const fs::path& p) {
                        WriteWholeFile(p, "");
                        return Expected{};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The fresh store a finished salvage of `damaged` leaves, made in a folder of its own.
std::string FinishedSalvage(const fs::path& folder, const std::string& damaged) {
    fs::create_directory(folder);
    WriteWholeFile(folder / "prefs.sqlite", damaged);
    PG50::pfSetUserRoot(folder.string());
    { TPrefsDB prefs(true); }
    return ReadWholeFile(folder / "prefs.sqlite");
}

struct StopCase {
    const char* name;
    // Lays out the folder as a start stopped at one point of the salvage leaves it.
    std::function<void(const fs::path& store, const std::string& fresh, const fs::path& kept)> stoppedAt;
    bool keptHere;   // the damaged file had already moved to its kept name
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class PrefsSalvageStopped : public PrefsTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PrefsSalvageStopped, TheNextStartEndsWithTheFinishedStore) {
    MakeStore(8);
    std::string damaged = ReadWholeFile(StorePath());
    damaged.replace(damaged.size() - kPage, kPage, Garbage(kPage, 9));
    const std::string wal = Garbage(3000, 10);

    // The store a salvage without a stop makes, and the name it gives the kept copy.
    const fs::path elsewhere = folder_ / "elsewhere";
    const std::string fresh = FinishedSalvage(elsewhere, damaged);
    fs::path keptName;
    for (const auto& entry : fs::directory_iterator(elsewhere)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prefs.sqlite.broken-", 0) == 0 && name.find("-wal") == std::string::npos) keptName = name;
    }
    ASSERT_FALSE(keptName.empty());
    PG50::pfSetUserRoot(folder_.string());

    fs::remove(StorePath());
    WriteWholeFile(StorePath(), damaged);
    WriteWholeFile(StorePath().string() + "-wal", wal);
    GetParam().stoppedAt(StorePath(), fresh, folder_ / keptName);

    fs::path kept;
    {
        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.IsPersistent());
        EXPECT_TRUE(prefs.WasRecovered());
        ASSERT_TRUE(prefs.HasSalvageNotice());
        kept = prefs.GetRecoveredPath();
        if (GetParam().keptHere) {
            EXPECT_EQ(kept, folder_ / keptName);
        }
        EXPECT_EQ(prefs.GetNumUsers(), prefs.GetSalvageNoticePlayers());
        EXPECT_GT(prefs.GetNumUsers(), 0);
        for (int i = 0; i < prefs.GetNumUsers(); ++i) {
            EXPECT_EQ(prefs.GetString("name", "", i).std_str(), PlayerName(i));
        }
    }
    EXPECT_TRUE(ReadWholeFile(kept) == damaged);
    EXPECT_TRUE(ReadWholeFile(kept.string() + "-wal") == wal);
    EXPECT_FALSE(fs::exists(StorePath().string() + ".salvage"));
    EXPECT_FALSE(fs::exists(StorePath().string() + ".salvage-journal"));
    int keptCopies = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prefs.sqlite.broken-", 0) == 0 && name.find("-wal") == std::string::npos) ++keptCopies;
    }
    EXPECT_EQ(keptCopies, 1) << "a stopped salvage must not leave a second kept copy";
}

INSTANTIATE_TEST_SUITE_P(
    Stops, PrefsSalvageStopped,
    ::testing::Values(
        StopCase{"WhileTheFreshStoreWasWritten",
                 [](const fs::path& store, const std::string& fresh, const fs::path&) {
                     // Half a store and the journal of its open transaction.
                     WriteWholeFile(store.string() + ".salvage", fresh.substr(0, fresh.size() / 2));
                     WriteWholeFile(store.string() + ".salvage-journal", Garbage(512, 11));
                 },
                 false},
        StopCase{"WithAFreshStoreThatIsNotOne",
                 [](const fs::path& store, const std::string&, const fs::path&) {
                     WriteWholeFile(store.string() + ".salvage", Garbage(2 * kPage, 12));
                 },
                 false},
        StopCase{"AfterTheFreshStoreWasFinished",
                 [](const fs::path& store, const std::string& fresh, const fs::path&) {
                     WriteWholeFile(store.string() + ".salvage", fresh);
                 },
                 true},
        StopCase{"AfterTheDamagedFileMoved",
                 [](const fs::path& store, const std::string& fresh, const fs::path& kept) {
                     WriteWholeFile(store.string() + ".salvage", fresh);
                     fs::rename(store, kept);
                 },
                 true},
        StopCase{"AfterItsJournalMoved",
                 [](const fs::path& store, const std::string& fresh, const fs::path& kept) {
                     WriteWholeFile(store.string() + ".salvage", fresh);
                     fs::rename(store, kept);
                     fs::rename(store.string() + "-wal", kept.string() + "-wal");
                 },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same, with the start really killed: at whatever moment the kill comes, the next start ends with the
// store a salvage without a stop makes, and one kept copy that is the damaged file.
TEST_F(PrefsTest, AStartKilledAnywhereInTheSalvageEndsTheSameNextTime) {
    MakeStore(12);
    std::string damaged = ReadWholeFile(StorePath());
    damaged.replace(damaged.size() - kPage, kPage, Garbage(kPage, 21));
    std::vector<std::string> names;
    {
        const fs::path elsewhere = folder_ / "elsewhere";
        FinishedSalvage(elsewhere, damaged);
        TPrefsDB prefs(true);
        for (int i = 0; i < prefs.GetNumUsers(); ++i) names.push_back(prefs.GetString("name", "", i).std_str());
        PG50::pfSetUserRoot(folder_.string());
        fs::remove_all(elsewhere);
    }
    ASSERT_FALSE(names.empty());
    for (int attempt = 0; attempt < 16; ++attempt) {
        SCOPED_TRACE(attempt);
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        WriteWholeFile(StorePath(), damaged);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            { TPrefsDB prefs(true); }
            _exit(0);
        }
        // From at once to after the salvage has finished, in steps.
        usleep(static_cast<useconds_t>(attempt * attempt * 40));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        TPrefsDB prefs(true);
        ASSERT_TRUE(prefs.IsPersistent());
        EXPECT_TRUE(prefs.HasSalvageNotice());
        std::vector<std::string> now;
        for (int i = 0; i < prefs.GetNumUsers(); ++i) now.push_back(prefs.GetString("name", "", i).std_str());
        EXPECT_EQ(now, names);
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite.broken-", 0) != 0 || name.find("-wal") != std::string::npos) continue;
            ++kept;
            EXPECT_TRUE(ReadWholeFile(entry.path()) == damaged) << name;
        }
        EXPECT_EQ(kept, 1);
        EXPECT_FALSE(fs::exists(StorePath().string() + ".salvage"));
    }
}

// A sound store the player cannot write is theirs as it is: not damage, never moved, read for this run.
TEST_F(PrefsTest, AStoreThatCannotBeWrittenIsLeftAsItIsAndReadIntoMemory) {
    MakeStore(3);
    const std::string before = ReadWholeFile(StorePath());
    int fd = open(StorePath().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    bool locked = false;
    if (geteuid() == 0) {
        // Permissions do not stop the superuser; the immutable flag does.
        locked = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    } else {
        locked = fs::exists(StorePath());
        fs::permissions(StorePath(), fs::perms::owner_read, fs::perm_options::replace);
    }
    if (!locked) {
        close(fd);
        GTEST_SKIP() << "this file system cannot make a file read-only for the superuser";
    }
    {
        TPrefsDB prefs(true);
        EXPECT_FALSE(prefs.IsPersistent());
        EXPECT_FALSE(prefs.WasRecovered());
        EXPECT_FALSE(prefs.HasSalvageNotice());
        EXPECT_EQ(prefs.GetNumUsers(), 3);
        EXPECT_EQ(prefs.GetString("name", "", 2).std_str(), PlayerName(2));
        EXPECT_EQ(prefs.GetCurrentUser(), 1);
        EXPECT_TRUE(LogHas("cannot be written"));
        EXPECT_FALSE(LogHas("damaged"));
        prefs.SetString("name", "Changed", 0, true);
    }
    if (geteuid() == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    } else {
        fs::permissions(StorePath(), fs::perms::owner_all, fs::perm_options::replace);
    }
    close(fd);
    EXPECT_TRUE(ReadWholeFile(StorePath()) == before) << "a store that cannot be written was changed";
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << entry.path();
    }
}

// The reader alone, on bytes no store ever held: it never reads outside what it was given.
TEST(PrefsSalvageReader, ReadsNothingFromBytesThatAreNoStore) {
    const std::string cases[] = {
        "", "SQLite format 3", std::string("SQLite format 3\0", 16) + Garbage(84, 1),
        std::string("SQLite format 3\0\x10\x00", 18) + Garbage(kPage * 3, 2), Garbage(kPage * 5, 3),
        std::string(kPage * 2, '\x0d'), std::string(kPage * 2, '\x0a'), std::string(kPage * 2, '\x02'),
    };
    for (const std::string& bytes : cases) {
        const PG50::TSalvagedStore rows = PG50::SalvageStoreBytes(bytes, Garbage(kPage + 56, 4));
        EXPECT_TRUE(rows.values.empty());
        EXPECT_TRUE(rows.profiles.empty());
    }
}

}  // namespace
