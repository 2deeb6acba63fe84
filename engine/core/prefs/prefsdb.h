// TPrefsDB: the player's preferences and profiles, kept in one SQLite file, "user:prefs.sqlite".
//
// Every value lives in a section: the shared section (user -1) belongs to no profile, and each profile
// has its own. Readers and writers name the section with a user argument:
//   kSharedUser (-1)   the shared section
//   kCurrentUser (-2)  the current profile (nothing is read or written when there is none)
//   0 .. n-1           a profile by index, n = GetNumUsers(), in order of creation
// A profile comes into being when a value is first stored for index n; storing for an index beyond n is
// refused. Deleting a profile moves the later ones down one index.
//
// A key holds one value of one kind (int, string or binary); reading it as another kind gives the
// default (or kAbsent) and a debug line. Keys, names and values are stored as plain data: nothing a
// caller passes ever becomes part of an SQL statement.
//
// Durability. A write with writeThrough = true is on disk before it returns. A write without it is
// committed at once as well (other readers see it, and it survives the process being killed) but is not
// forced to disk; the next write-through write, transaction or the close makes it durable. Several
// writes made inside a Transaction are stored all together or not at all, even when the process dies in
// the middle.
//
// Damage. A file that cannot be opened, is not a database, is not ours or fails its integrity check is
// renamed to "prefs.sqlite.broken-<local date and time>" (never over an older one, never changed) and a
// fresh store starts with every row that could still be read from it, copied in one go; the salvage
// notice tells the game what to tell the player, until it says it has. A file that only cannot be
// written stays as it is: its rows are read into memory for this run. When no file can be used at all
// (the user folder cannot be written, for example) the store lives in memory for this run only;
// IsPersistent() says so. Every such event is reported through pfWriteDbg.
//
// One thread only, like the rest of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/str.h"

struct sqlite3;
namespace PG50 {
struct TSalvagedStore;
}
struct sqlite3_stmt;

namespace PG50 {

class TPrefsDB {
public:
    static constexpr int kSharedUser = -1;
    static constexpr int kCurrentUser = -2;
    // GetBinary's result for a key that holds no binary value.
    static constexpr int kAbsent = -1;
    // The name of the store inside the per-user folder.
    static constexpr const char* kFileName = "user:prefs.sqlite";

    // createIfMissing: true makes a new, empty store when "user:prefs.sqlite" does not exist yet (what
    // the game passes); false never creates the file, and a missing store is then an empty one kept in
    // memory for this run (for tools that must not leave a file behind).
    explicit TPrefsDB(bool createIfMissing);
    // Makes every write durable and closes the file. No Transaction may outlive the store.
    ~TPrefsDB();
    TPrefsDB(const TPrefsDB&) = delete;
    TPrefsDB& operator=(const TPrefsDB&) = delete;

    // Reads: the stored value, or the default when the key, the profile or the current profile is absent.
    int GetInt(const str& key, int defaultValue, int user) const;
    str GetString(const str& key, const str& defaultValue, int user) const;
    // Binary values: returns the stored length in bytes, or kAbsent. The value is copied into `buffer`
    // only when its stored length equals `size`; a value of another length leaves the buffer untouched
    // (and is logged), so a record of the wrong size never half-overwrites the caller's data. Ask with
    // buffer = nullptr and size = 0 to learn the length of a value before reading it.
    int GetBinary(const str& key, void* buffer, int size, int user) const;

    // Writes: true when the value is stored (or joined the open transaction). False, with a debug line,
    // for a refused user argument, a negative size, or a store failure.
    bool SetInt(const str& key, int value, int user, bool writeThrough);
    bool SetString(const str& key, const str& value, int user, bool writeThrough);
    bool SetBinary(const str& key, const void* data, int size, int user, bool writeThrough);

    // Profiles.
    int GetNumUsers() const;
    // Index of the current profile, -1 when there is none. Remembered across runs.
    int GetCurrentUser() const;
    // Makes profile `index` current (-1: none). Refused (false, debug line) outside -1 .. n-1. Durable at
    // once unless a Transaction is open.
    bool SetCurrentUser(int index);
    // Deletes the profile and all its values; later profiles move down one index. The current profile
    // stays the same profile (its index may drop by one); deleting the current one leaves none current.
    bool DeleteUser(int index);

    // Makes every write so far durable. Not needed before a normal close.
    bool Flush();

    // A copy of the whole store as it stands, into a new file at `path` (a file
    // system path), through SQLite's online backup: a file of its own (no journal beside it), written under a
    // passing name and renamed onto `path` once it is complete, so it is never half a store. Works for a store
    // kept in memory as well. False, with the reason in `why`, when the copy cannot be written.
    bool CopyTo(const std::string& path, std::string* why) const;

    // Where the store lives and what happened to it at open. GetPath() names the file even when the
    // store had to stay in memory.
    bool IsPersistent() const { return persistent_; }
    const std::string& GetPath() const { return path_; }
    // What stands in the way of the store, in words a player can be given. kNone: nothing.
    enum class Problem { kNone, kDiskFull, kReadOnly, kNoPermission, kBusy, kNewer, kNoFolder, kOther };
    static const char* ProblemName(Problem problem);
    // Why the file is not in use this run (the store then lives in memory, IsPersistent() false), or kNone.
    // A file that could not be opened for any reason but damage is left exactly as it was.
    Problem GetOpenProblem() const { return openProblem_; }
    // The last write's trouble with the disk, kNone again once a write is stored; GetWriteFailures counts the
    // writes that failed on the disk, so a caller can tell a new failure from one it has reported.
    Problem GetWriteProblem() const { return writeProblem_; }
    uint64_t GetWriteFailures() const { return writeFailures_; }
    // For telling the player once: true the first time it is asked while the store could not be opened; and
    // true the first time it is asked after a write failed, then not again until a write has worked.
    bool TakeOpenProblemNotice();
    bool TakeWriteProblemNotice();

    // True when a damaged file was kept aside at open; GetRecoveredPath() names the kept file.
    bool WasRecovered() const { return !recoveredPath_.empty(); }
    const std::string& GetRecoveredPath() const { return recoveredPath_; }

    // The salvage notice: set when a damaged store was replaced by what could be read of it, and kept
    // across runs until ClearSalvageNotice(), so the player is told even when this run stops before the
    // game could say so. The path names the kept copy; players is how many players came back (0: none).
    bool HasSalvageNotice() const { return !salvageNoticePath_.empty(); }
    const std::string& GetSalvageNoticePath() const { return salvageNoticePath_; }
    int GetSalvageNoticePlayers() const { return salvageNoticePlayers_; }
    // The player has been told: the notice is gone, durably. False when there was none or it failed.
    bool ClearSalvageNotice();

    // Makes the writes of a scope atomic: every write between construction and the end of the scope is
    // stored together, or none is. The end of the scope commits (durably), unless Cancel() was called
    // or one of the writes was refused or failed; then everything written inside is dropped (logged)
    // and later writes in the scope are refused. Scopes nest:
    // inner ones join the outermost, which alone commits. Reads inside see the scope's own writes.
    class Transaction {
    public:
        explicit Transaction(TPrefsDB& prefs);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Ends the scope now. True when the writes are stored (for an inner scope: when nothing has
        // failed so far; the outermost scope decides).
        bool Commit();
        // Drops everything written inside the outermost scope when it ends.
        void Cancel();

    private:
        TPrefsDB* prefs_;
        bool ended_ = false;
    };

private:
    enum class Kind : int { kInt = 1, kString = 2, kBinary = 3 };
    // A section as stored: 0 for the shared one, a profile's stable id otherwise.
    using SectionId = int64_t;
    enum class Sync { kUnknown, kNormal, kFull };
    struct Stored;

    void Open(bool createIfMissing);
    bool OpenFile(const std::string& path, int& failure);
    void OpenInMemory();
    bool Prepare();
    void CloseHandle();
    // Damage: the fresh store is built beside the damaged file from what can be read of it, then the
    // damaged file goes to its kept name and the fresh store takes its place.
    std::string FreeKeptName() const;
    bool Salvage();
    bool FinishSalvage();
    void LoadSalvageNotice();
    int CopyIntoMemory(const TSalvagedStore& rows);
    bool LoadProfiles();

    // Which section a reader's user argument names; false when there is none.
    bool ReadSection(int user, const char* caller, SectionId& section) const;
    bool Lookup(const str& key, int user, Kind kind, const char* caller, Stored& out) const;
    bool Store(const str& key, Kind kind, int64_t number, const void* bytes, size_t length, int user,
               bool writeThrough, const char* caller);

    // Write scaffolding: each write runs in a transaction of its own, or joins the open Transaction.
    bool BeginWrite(bool durable, const char* caller);
    bool EndWrite(bool ok, const char* caller);
    bool Refuse(const str& line);
    // Keeps the outcome of a write that reached the file (or failed on the way there).
    void NoteWrite(bool ok);
    bool SetSync(Sync sync);
    bool Exec(const char* sql, const char* caller);
    void LogSqlError(const char* caller, const char* what) const;
    void TransactionBegin();
    bool TransactionEnd(bool commit);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* newProfile_ = nullptr;
    sqlite3_stmt* dropProfile_ = nullptr;
    sqlite3_stmt* dropSection_ = nullptr;
    sqlite3_stmt* setMeta_ = nullptr;
    sqlite3_stmt* clearMeta_ = nullptr;

    std::string path_;
    std::string recoveredPath_;
    std::string salvageNoticePath_;
    int salvageNoticePlayers_ = 0;
    bool persistent_ = false;
    Problem openProblem_ = Problem::kNone;
    Problem writeProblem_ = Problem::kNone;
    uint64_t writeFailures_ = 0;
    bool openProblemTold_ = false;
    bool writeProblemTold_ = false;

    // Profile ids in index order, and the current one (0: none), mirrored from the file.
    std::vector<SectionId> profiles_;
    SectionId current_ = 0;

    Sync sync_ = Sync::kUnknown;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
    bool transactionCancelled_ = false;
};

}  // namespace PG50
