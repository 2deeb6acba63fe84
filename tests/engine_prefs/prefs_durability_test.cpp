// Durability and atomicity: transactions, processes that die mid-save, writes that must survive a kill.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "prefs_fixture.h"
#include "progress_records.h"

using PG50::str;
using PG50::TPrefsDB;
using prefs_test::PrefsTest;

namespace {

using prefs_records::kProgress;
using prefs_records::Record;

// Fills the whole record with the generation number, so any byte tells which save wrote it. The
// record must be at least one byte long, because byte 0 is set on its own.
std::string RecordBytes(const Record& record, uint8_t generation) {
    std::string bytes(static_cast<size_t>(record.size), static_cast<char>(generation));
    bytes[0] = static_cast<char>(generation);
    return bytes;
}

// Stores every record for whichever profile is current, so callers select the profile first. The
// results of the single writes are ignored here; callers learn the outcome from Commit() or by
// reading back with StoredGeneration().
void SaveProgress(TPrefsDB& prefs, uint8_t generation) {
    for (const prefs_records::Record& record : kProgress) {
        std::string bytes = RecordBytes(record, generation);
        prefs.SetBinary(record.key, bytes.data(), record.size, TPrefsDB::kCurrentUser, true);
    }
}

// The generation every record holds, or -1 when they disagree or one is missing or malformed.
int StoredGeneration(const TPrefsDB& prefs) {
    // -2 means no record has been compared yet. It cannot clash with a stored generation, which is
    // a byte from 0 to 255, nor with the -1 returned on failure.
    int generation = -2;
    for (const prefs_records::Record& record : kProgress) {
        std::string bytes(static_cast<size_t>(record.size), '\0');
        if (prefs.GetBinary(record.key, bytes.data(), record.size, TPrefsDB::kCurrentUser) != record.size) return -1;
        // Rebuilds the record from its own first byte, so a record that is part old and part new
        // is caught: bytes 2, 2, 1 do not equal the expected 2, 2, 2.
        if (bytes != RecordBytes(record, static_cast<uint8_t>(bytes[0]))) return -1;
        int mine = static_cast<uint8_t>(bytes[0]);
        // Each record may be whole and still come from a different save. With records at 1, 1, 2
        // the third one differs from the generation carried over, and the result is -1.
        if (generation != -2 && mine != generation) return -1;
        generation = mine;
    }
    return generation;
}

// Runs `body` in a child process, which must end itself; returns the wait status.
int RunChild(const std::function<void()>& body) {
    // Empties the stdio buffers before the fork, otherwise the child inherits a copy of pending
    // output and could print it a second time.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        body();
        _exit(99);   // the body was meant to end the process itself
    }
    int status = 0;
    EXPECT_GT(child, 0);
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

// Gives every test the same starting store: one profile at index 0, made current, with all
// progress records at generation 1. The handle used for this is closed when SetUp() returns, so
// tests and children open their own.
class PrefsDurability : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        TPrefsDB prefs(true);
        MakeProfiles(prefs, {"Ann"});
        ASSERT_TRUE(prefs.SetCurrentUser(0));
        // Declared after prefs, so it is destroyed first and never outlives the store it refers
        // to.
        TPrefsDB::Transaction save(prefs);
        SaveProgress(prefs, 1);
        ASSERT_TRUE(save.Commit());
    }
};

// Two ways to end a process without running C++ destructors: leaving through _exit, or a signal
// that cannot be caught.
enum class Death { kExit, kKill };

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in its
// messages.
void PrintTo(Death death, std::ostream* os) { *os << (death == Death::kExit ? "_exit" : "SIGKILL"); }

class PrefsKilledMidTransaction : public PrefsDurability, public ::testing::WithParamInterface<Death> {};

TEST_P(PrefsKilledMidTransaction, NothingWrittenInsideIsStored) {
    const Death death = GetParam();
    int status = RunChild([death] {
        TPrefsDB prefs(true);
        TPrefsDB::Transaction save(prefs);
        // Generation 2 differs from the 1 stored by SetUp(), so any record that leaks out of the
        // open transaction shows up in the parent.
        SaveProgress(prefs, 2);
        prefs.SetString("name", "Half made", 1, true);   // a new profile inside the same save
        // Profile 1 exists only inside this transaction, made by the write above, so the order of
        // the two calls matters.
        prefs.SetCurrentUser(1);
        prefs.SetInt("fullscreen", 0, TPrefsDB::kSharedUser, true);
        if (death == Death::kKill) raise(SIGKILL);
        _exit(0);   // skips every destructor: the scope never ends
    });
    // The status is checked first to prove that the child reached its intended end. A body that
    // returned early would give exit code 99 instead.
    if (death == Death::kKill) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    TPrefsDB prefs(true);
    EXPECT_FALSE(prefs.WasRecovered());
    EXPECT_EQ(StoredGeneration(prefs), 1);
    EXPECT_EQ(prefs.GetNumUsers(), 1);
    EXPECT_EQ(prefs.GetCurrentUser(), 0);
    // The child wrote 0 and the fallback is 1, so reading 1 shows that the write was dropped.
    EXPECT_EQ(prefs.GetInt("fullscreen", 1, TPrefsDB::kSharedUser), 1);
}

INSTANTIATE_TEST_SUITE_P(Deaths, PrefsKilledMidTransaction, ::testing::Values(Death::kExit, Death::kKill),
                         [](const auto& info) { return info.param == Death::kExit ? "Exit" : "Kill"; });

struct DurableCase {
    // Also becomes the suffix of the test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Runs in the child, while check runs in the parent on a newly opened store. A failed
    // assertion in here is recorded only in the child; the parent notices it through what check
    // finds.
    std::function<void(TPrefsDB&)> write;
    std::function<void(const TPrefsDB&)> check;
};

void PrintTo(const DurableCase& c, std::ostream* os) { *os << c.name; }

class PrefsKilledAfterWrite : public PrefsDurability, public ::testing::WithParamInterface<DurableCase> {};

TEST_P(PrefsKilledAfterWrite, ADurableWriteSurvivesAKillRightAfterItReturns) {
    const DurableCase& c = GetParam();
    int status = RunChild([&c] {
        TPrefsDB prefs(true);
        c.write(prefs);
        // Killed while prefs is still open, so nothing done on closing can help the write reach
        // the store.
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    TPrefsDB prefs(true);
    c.check(prefs);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PrefsKilledAfterWrite,
    ::testing::Values(
        DurableCase{"WriteThroughBinary",
                    [](TPrefsDB& p) {
                        const char bytes[4] = {9, 8, 7, 6};
                        ASSERT_TRUE(p.SetBinary("UserLevelRemainingTime", bytes, 4, TPrefsDB::kCurrentUser, true));
                    },
                    [](const TPrefsDB& p) {
                        char bytes[4] = {};
                        // Reads profile 0 by index, which is the profile that was current when the
                        // child wrote. The buffer starts zeroed, so bytes that were not read
                        // cannot match.
                        EXPECT_EQ(p.GetBinary("UserLevelRemainingTime", bytes, 4, 0), 4);
                        EXPECT_EQ(std::string(bytes, 4), std::string("\x09\x08\x07\x06", 4));
                    }},
        DurableCase{"WriteThroughInt",
                    [](TPrefsDB& p) { ASSERT_TRUE(p.SetInt("letterbox", 1, TPrefsDB::kSharedUser, true)); },
                    [](const TPrefsDB& p) { EXPECT_EQ(p.GetInt("letterbox", 0, TPrefsDB::kSharedUser), 1); }},
        DurableCase{"CommittedTransaction",
                    [](TPrefsDB& p) {
                        // The transaction ends inside this function, before the kill. Generation 7
                        // tells its records from the 1 of SetUp().
                        TPrefsDB::Transaction save(p);
                        SaveProgress(p, 7);
                        ASSERT_TRUE(save.Commit());
                    },
                    [](const TPrefsDB& p) { EXPECT_EQ(StoredGeneration(p), 7); }},
        DurableCase{"NewProfileAndCurrent",
                    [](TPrefsDB& p) {
                        // Writing a name at index 1, one past the only profile, is what creates
                        // the new profile.
                        ASSERT_TRUE(p.SetString("name", "Bob", 1, true));
                        ASSERT_TRUE(p.SetCurrentUser(1));
                    },
                    [](const TPrefsDB& p) {
                        EXPECT_EQ(p.GetNumUsers(), 2);
                        EXPECT_EQ(p.GetCurrentUser(), 1);
                    }},
        DurableCase{"DeletedProfile", [](TPrefsDB& p) { ASSERT_TRUE(p.DeleteUser(0)); },
                    [](const TPrefsDB& p) {
                        EXPECT_EQ(p.GetNumUsers(), 0);
                        // With the last profile gone there is no current one, which is reported as
                        // -1.
                        EXPECT_EQ(p.GetCurrentUser(), -1);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A child saving in a loop is killed at an arbitrary moment, mid-write or mid-commit: every time the
// store must hold one whole save, never a mix of two.
TEST_F(PrefsDurability, AKillAtAnyMomentLeavesOneWholeSave) {
    int last = 1;
    // Zero kills the child straight after its first save; longer waits let it get further through
    // the loop.
    const unsigned delaysUs[] = {0, 300, 1500, 4000, 9000, 20000};
    for (unsigned delay : delaysUs) {
        SCOPED_TRACE(delay);
        // The child sends one byte through this pipe once its first save is complete, so the delay
        // is counted from a known point.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            TPrefsDB prefs(true);
            int generation = StoredGeneration(prefs);
            // Fewer saves than generations, so the parent can tell the child's last save from its own.
            for (int saves = 0; saves < 240; ++saves) {
                // Steps through 1 to 250 and wraps, so 250 is followed by 1 and 0 is never used.
                // Starting at 241, 240 saves end at 231, which is still not 241.
                generation = generation % 250 + 1;
                {
                    TPrefsDB::Transaction save(prefs);
                    SaveProgress(prefs, static_cast<uint8_t>(generation));
                }
                // Sent after the scope above has closed, since it is the end of the scope that
                // commits.
                if (saves == 0 && write(ready[1], "r", 1) != 1) _exit(3);
            }
            // Keeps a child that finished all its saves alive, so that it too ends by the signal
            // and the status check below holds for every delay.
            for (;;) pause();
        }
        // The parent must drop its copy of the write end, or the read below would block forever if
        // the child died before sending its byte.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);   // one save of the child is complete
        close(ready[0]);
        usleep(delay);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before the store is opened again.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        TPrefsDB prefs(true);
        EXPECT_FALSE(prefs.WasRecovered());
        const int generation = StoredGeneration(prefs);
        // A mix of two saves makes StoredGeneration() return -1, which fails here.
        EXPECT_GE(generation, 1);
        EXPECT_NE(generation, last);   // the child's first save at least is there
        last = generation;
    }
}

TEST_F(PrefsDurability, WritesWithoutWriteThroughSurviveANormalClose) {
    int status = RunChild([] {
        {
            TPrefsDB prefs(true);
            for (int i = 0; i < 50; ++i) prefs.SetInt(str::getFormatted("batched%d", i), i * 3, 0, false);
            prefs.SetString("name", "Renamed", TPrefsDB::kCurrentUser, false);
        }
        // Called after the inner block, because _exit would skip the destructor of prefs and the
        // normal close is what is being tested.
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    TPrefsDB prefs(true);
    // The stored values run from 0 to 147, so the fallback -1 cannot pass for one of them.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(prefs.GetInt(str::getFormatted("batched%d", i), -1, 0), i * 3);
    EXPECT_EQ(prefs.GetString("name", "", 0).std_str(), "Renamed");
}

struct ScopeCase {
    const char* name;
    std::function<bool(TPrefsDB&)> run;   // returns what the outermost scope reported
    bool stored;
};

void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

class PrefsTransactionScope : public PrefsDurability, public ::testing::WithParamInterface<ScopeCase> {};

// Checks each outcome twice: through the handle that ran the transaction, then through a new one
// opened after the first has closed.
TEST_P(PrefsTransactionScope, StoresAllOrNothing) {
    const ScopeCase& c = GetParam();
    {
        TPrefsDB prefs(true);
        EXPECT_EQ(c.run(prefs), c.stored);
        // Whatever happened, the profile list in memory matches the file.
        EXPECT_EQ(prefs.GetNumUsers(), c.stored ? 2 : 1);
        EXPECT_EQ(prefs.GetCurrentUser(), c.stored ? 1 : 0);
    }
    TPrefsDB prefs(true);
    EXPECT_EQ(prefs.GetNumUsers(), c.stored ? 2 : 1);
    EXPECT_EQ(prefs.GetCurrentUser(), c.stored ? 1 : 0);
    // Profile 0 holds generation 1 in every case; the new profile the new save when stored.
    ASSERT_TRUE(prefs.SetCurrentUser(0));
    EXPECT_EQ(StoredGeneration(prefs), 1);
    if (c.stored) {
        ASSERT_TRUE(prefs.SetCurrentUser(1));
        EXPECT_EQ(StoredGeneration(prefs), 5);
    }
}

// A new player's first save: the profile, the current index and eleven records.
void NewPlayerSave(TPrefsDB& prefs) {
    ASSERT_TRUE(prefs.SetString("name", "Bob", 1, true));
    // SaveProgress() writes to the current profile, so this switch must come first; otherwise
    // generation 5 would overwrite the records of profile 0.
    ASSERT_TRUE(prefs.SetCurrentUser(1));
    SaveProgress(prefs, 5);
    EXPECT_EQ(StoredGeneration(prefs), 5);   // reads inside the scope see its writes
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, PrefsTransactionScope,
    ::testing::Values(
        ScopeCase{"Committed",
                  [](TPrefsDB& p) {
                      TPrefsDB::Transaction save(p);
                      NewPlayerSave(p);
                      return save.Commit();
                  },
                  true},
        ScopeCase{"EndOfScopeCommits",
                  [](TPrefsDB& p) {
                      { TPrefsDB::Transaction save(p); NewPlayerSave(p); }
                      // No Commit() is called here, so there is no result to pass on; the checks
                      // on the profile list and records prove that the save was stored.
                      return true;
                  },
                  true},
        ScopeCase{"Cancelled",
                  [](TPrefsDB& p) {
                      TPrefsDB::Transaction save(p);
                      NewPlayerSave(p);
                      save.Cancel();
                      // Commit() after Cancel() stores nothing and reports false.
                      return save.Commit();
                  },
                  false},
        ScopeCase{"ARefusedWriteDropsTheWholeSave",
                  [](TPrefsDB& p) {
                      TPrefsDB::Transaction save(p);
                      NewPlayerSave(p);
                      // Only profiles 0 and 1 exist at this point, so index 9 is refused, and that
                      // one refusal fails the writes already made in this scope.
                      EXPECT_FALSE(p.SetInt("soundlevel", 1, 9, true));
                      EXPECT_FALSE(p.SetInt("musiclevel", 1, 0, true));   // nothing more joins a failed save
                      return save.Commit();
                  },
                  false},
        ScopeCase{"InnerScopeCancelled",
                  [](TPrefsDB& p) {
                      TPrefsDB::Transaction outer(p);
                      NewPlayerSave(p);
                      {
                          TPrefsDB::Transaction inner(p);
                          p.SetInt("soundlevel", 5, 1, true);
                          // Cancelling the inner scope also dooms the outer one: the later outer
                          // Commit() returns false, and the writes made before the inner scope
                          // opened are lost too.
                          inner.Cancel();
                      }
                      return outer.Commit();
                  },
                  false},
        ScopeCase{"InnerCommitWaitsForTheOuterScope",
                  [](TPrefsDB& p) {
                      TPrefsDB::Transaction outer(p);
                      {
                          TPrefsDB::Transaction inner(p);
                          NewPlayerSave(p);
                          // True here does not mean stored. The writes still depend on the outer
                          // scope, whose Cancel() below discards them.
                          EXPECT_TRUE(inner.Commit());
                      }
                      outer.Cancel();
                      // The outer scope is cancelled without a Commit(), so the result is given by
                      // hand.
                      return false;
                  },
                  false},
        ScopeCase{"InnerScopeJoinsTheOuterOne",
                  [](TPrefsDB& p) {
                      TPrefsDB::Transaction outer(p);
                      {
                          TPrefsDB::Transaction inner(p);
                          NewPlayerSave(p);
                          EXPECT_TRUE(inner.Commit());
                      }
                      return outer.Commit();
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
