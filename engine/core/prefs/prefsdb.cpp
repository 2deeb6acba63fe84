// TPrefsDB on SQLite: opening and recovering the store, reads, writes, profiles and transactions.
#include "prefs/prefsdb.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <functional>
#include <set>
#include <string_view>

#include "base/debug.h"
#include "base/file.h"
#include "prefs/salvage.h"
#include "prefs/store_format.h"

namespace PG50 {

namespace {

constexpr int kApplicationId = static_cast<int>(kStoreApplicationId);
constexpr int kSchemaVersion = kStoreSchemaVersion;
// Other processes (a second game, a tool) hold the file only for single short transactions.
constexpr int kBusyTimeoutMs = 5000;

// Profiles get ids that never come back after a deletion, so a stale id can never name another player.
// Section 0 is the shared section.
constexpr const char* kSchemaSql =
    "CREATE TABLE profiles(id INTEGER PRIMARY KEY AUTOINCREMENT);"
    "CREATE TABLE prefs(section INTEGER NOT NULL, key TEXT NOT NULL, kind INTEGER NOT NULL, value,"
    " PRIMARY KEY(section, key)) WITHOUT ROWID;"
    "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
constexpr const char* kCurrentKey = "current";

// The statements the store runs, in the order of TPrefsDB's statement members.
constexpr const char* kStatementSql[] = {
    "SELECT kind, value FROM prefs WHERE section = ?1 AND key = ?2",
    "INSERT OR REPLACE INTO prefs(section, key, kind, value) VALUES(?1, ?2, ?3, ?4)",
    "INSERT INTO profiles DEFAULT VALUES",
    "DELETE FROM profiles WHERE id = ?1",
    "DELETE FROM prefs WHERE section = ?1",
    "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)",
    "DELETE FROM meta WHERE key = ?1",
};

// Where the put and set-meta statements stand in kStatementSql.
constexpr int kPutSql = 1;
constexpr int kSetMetaSql = 5;

// kNewer: written by a newer game, left for it; kUnavailable: sound as far as we know, but it cannot be used
// now (permissions, a lock, a failing disk). Only kDamaged moves the file.
enum OpenFailure { kUnavailable, kDamaged, kReadOnly, kNewer };

// The fresh store is built beside the damaged one under this name and takes its place only when it is
// complete; its meta rows name the kept copy and how many players it holds, until the player is told.
constexpr const char* kSalvageSuffix = ".salvage";
constexpr const char* kNoticeKeptKey = "salvagedFrom";
constexpr const char* kNoticePlayersKey = "salvagedPlayers";
constexpr const char* kKeptPrefix = "prefs.sqlite.broken-";

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

TPrefsDB::Problem ProblemOfErrno(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return TPrefsDB::Problem::kDiskFull;
        case EROFS: return TPrefsDB::Problem::kReadOnly;
        case EACCES:
        case EPERM: return TPrefsDB::Problem::kNoPermission;
        default: return TPrefsDB::Problem::kOther;
    }
}

// What the player is to be told of a failed call, from SQLite's result and the system's error behind it.
TPrefsDB::Problem ProblemOf(int rc, int systemErrno) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW: return TPrefsDB::Problem::kNone;
        case SQLITE_FULL: return TPrefsDB::Problem::kDiskFull;
        case SQLITE_READONLY: return TPrefsDB::Problem::kReadOnly;
        case SQLITE_PERM:
        case SQLITE_AUTH: return TPrefsDB::Problem::kNoPermission;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return TPrefsDB::Problem::kBusy;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR: return ProblemOfErrno(systemErrno);
        default: return TPrefsDB::Problem::kOther;
    }
}

TPrefsDB::Problem ProblemOf(sqlite3* db) {
    if (!db) return TPrefsDB::Problem::kOther;
    return ProblemOf(sqlite3_extended_errcode(db), sqlite3_system_errno(db));
}

bool PathExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string LocalTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
    return text;
}

// Renames without ever replacing an existing file; false with errno set otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: check first; the folder is the player's own.
    if (PathExists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void ConfigureConnection(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file is outside data: it must never run code or rewrite its own schema through us.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Deleted rows and freed pages are zeroed, so a damaged store read page by page never brings back a
    // deleted player.
    sqlite3_exec(db, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
}

// The first row's first column of a statement without parameters.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

int QueryNumber(sqlite3* db, const char* sql, int& out) {
    std::string text;
    int rc = QueryText(db, sql, text);
    out = rc == SQLITE_OK ? std::atoi(text.c_str()) : 0;
    return rc;
}

struct StoreShape {
    int applicationId = 0;
    int version = 0;
    int objects = 0;
    bool IsNew() const { return applicationId == 0 && objects == 0; }
    bool IsOurs() const { return applicationId == kApplicationId && version == kSchemaVersion; }
};

int ReadShape(sqlite3* db, StoreShape& shape) {
    int rc = QueryNumber(db, "PRAGMA application_id", shape.applicationId);
    if (rc == SQLITE_OK) rc = QueryNumber(db, "PRAGMA user_version", shape.version);
    if (rc == SQLITE_OK) rc = QueryNumber(db, "SELECT count(*) FROM sqlite_schema", shape.objects);
    return rc;
}

std::string SchemaSql() {
    return std::string(kSchemaSql) + "PRAGMA application_id=" + std::to_string(kApplicationId) +
           ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
}

// Looks at an existing file without writing to it: is it a sound store of ours (or an empty file)?
// False with `failure` set when it is not.
bool InspectFile(const std::string& path, int& failure, TPrefsDB::Problem& problem) {
    failure = kDamaged;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        // The folder may not be entered: nothing can be said of the file, and nothing is done to it.
        const int error = errno;
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: cannot look at %s: %s", path.c_str(), std::strerror(error)));
        failure = kUnavailable;
        problem = ProblemOfErrno(error);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s is not a file", path.c_str()));
        return false;
    }
    if (info.st_size == 0) {
        // SQLite writes a new store's first pages to its journal, so an empty file beside a journal is a
        // young store; without one it is a store that lost everything.
        struct stat journal;
        if (stat((path + "-wal").c_str(), &journal) != 0 || journal.st_size == 0) {
            pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s is empty", path.c_str()));
            return false;
        }
    } else {
        // A database starts with this header; anything else is not one, and SQLite need not touch it.
        static const char kMagic[] = "SQLite format 3";
        char header[sizeof kMagic] = {};
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            // Another user's file, or one the player took the rights from: sound as far as anyone knows.
            const int error = errno;
            pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: cannot read %s: %s", path.c_str(), std::strerror(error)));
            failure = kUnavailable;
            problem = ProblemOfErrno(error);
            return false;
        }
        size_t got = std::fread(header, 1, sizeof header, file);
        std::fclose(file);
        if (got != sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
            pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s is not a database", path.c_str()));
            return false;
        }
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string reason;
    StoreShape shape;
    if (rc == SQLITE_OK) {
        ConfigureConnection(db);
        // The integrity check reads every page, so a short or scrambled file shows here, not later.
        std::string verdict;
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(4)", -1, &check, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
            const unsigned char* line = sqlite3_column_text(check, 0);
            if (!verdict.empty()) verdict += "; ";
            verdict += line ? reinterpret_cast<const char*>(line) : "";
            for (char& c : verdict) {
                if (c == '\n') c = ' ';
            }
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_finalize(check);
        if (rc == SQLITE_OK && verdict != "ok") reason = "integrity check failed: " + verdict;
        if (rc == SQLITE_OK && reason.empty()) rc = ReadShape(db, shape);
        if (rc == SQLITE_OK && reason.empty() && !shape.IsNew()) {
            if (shape.applicationId != kApplicationId) {
                reason = "not a preferences store of this game";
            } else if (shape.version > kSchemaVersion) {
                // A newer game's store: leave it as it is for that game.
                pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s was written by a newer version (%d)",
                                             path.c_str(), shape.version));
                failure = kNewer;
                problem = TPrefsDB::Problem::kNewer;
                sqlite3_close_v2(db);
                return false;
            } else if (shape.version < kSchemaVersion) {
                reason = "no valid schema version";
            } else {
                // Our id with tables that do not take our statements: edited by someone, unusable.
                for (const char* sql : kStatementSql) {
                    sqlite3_stmt* statement = nullptr;
                    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
                        reason = std::string("its tables are not ours: ") + sqlite3_errmsg(db);
                        break;
                    }
                    sqlite3_finalize(statement);
                }
            }
        }
    }
    if (rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // A file that is there but cannot be read as a database is damage; a lock, missing rights or a
        // failing disk are not, and leave the file where it is.
        failure = IsDamage(rc) ? kDamaged : kUnavailable;
        if (failure == kUnavailable) problem = db ? ProblemOf(db) : ProblemOf(rc, errno);
    }
    sqlite3_close_v2(db);
    if (reason.empty()) return true;
    pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s: %s", path.c_str(), reason.c_str()));
    return false;
}

bool ExecSql(sqlite3* db, const char* sql, const char* caller) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    pfWriteDbg(str::getFormatted("!E! %s: %s failed: %s", caller, sql, message ? message : sqlite3_errstr(rc)));
    sqlite3_free(message);
    return false;
}

// One statement with its parameters bound by the caller; true when it ran to the end.
bool RunBound(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        bind(statement);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    return ok;
}

// Copies the rows read from a damaged store into an empty store of our schema, inside the caller's
// transaction. A profile comes back when any of its values does (every player has a name at least); the
// others left nothing to restore. Returns the number of players, or -1 when a write failed.
int FillStore(sqlite3* db, const TSalvagedStore& rows) {
    std::set<int64_t> players;
    for (const TSalvagedValue& value : rows.values) {
        if (value.section > 0) players.insert(value.section);
    }
    for (int64_t id : players) {
        if (!RunBound(db, "INSERT INTO profiles(id) VALUES(?1)",
                      [id](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); })) {
            return -1;
        }
    }
    for (const TSalvagedValue& value : rows.values) {
        if (value.section != 0 && !players.count(value.section)) continue;
        bool ok = RunBound(db, kStatementSql[kPutSql], [&value](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, value.section);
            sqlite3_bind_text(s, 2, value.key.data(), static_cast<int>(value.key.size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 3, value.kind);
            if (value.kind == 1) {
                sqlite3_bind_int64(s, 4, value.number);
            } else if (value.kind == 2) {
                sqlite3_bind_text(s, 4, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            } else if (value.bytes.empty()) {
                sqlite3_bind_zeroblob(s, 4, 0);
            } else {
                sqlite3_bind_blob(s, 4, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            }
        });
        if (!ok) return -1;
    }
    // Ids of deleted players are never given out again, even when only the counter survived.
    int64_t highest = rows.profileSequence;
    for (int64_t id : rows.profiles) highest = std::max(highest, id);
    if (highest > 0) {
        const char* sql = players.empty() ? "INSERT INTO sqlite_sequence(name, seq) VALUES('profiles', ?1)"
                                          : "UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'profiles' AND seq < ?1";
        RunBound(db, sql, [highest](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, highest); });
    }
    if (players.count(rows.currentProfile)) {
        if (!RunBound(db, kStatementSql[kSetMetaSql], [&rows](sqlite3_stmt* s) {
                sqlite3_bind_text(s, 1, kCurrentKey, -1, SQLITE_STATIC);
                sqlite3_bind_int64(s, 2, rows.currentProfile);
            })) {
            return -1;
        }
    }
    return static_cast<int>(players.size());
}

// The fresh store of a salvage, complete or not at all: the schema, the rows and the notice in one
// transaction of a file with a plain rollback journal, so a finished one is a single file.
bool BuildSalvagedStore(const std::string& path, const TSalvagedStore& rows, const std::string& keptName,
                        int& players) {
    const char* caller = "TPrefsDB::Salvage";
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr) == SQLITE_OK;
    if (ok) {
        ConfigureConnection(db);
        ok = ExecSql(db, "PRAGMA journal_mode=DELETE", caller) && ExecSql(db, "PRAGMA synchronous=FULL", caller) &&
             ExecSql(db, "BEGIN IMMEDIATE", caller) && ExecSql(db, SchemaSql().c_str(), caller);
    }
    if (ok) {
        players = FillStore(db, rows);
        ok = players >= 0;
    }
    if (ok) {
        ok = RunBound(db, kStatementSql[kSetMetaSql], [&keptName](sqlite3_stmt* s) {
                 sqlite3_bind_text(s, 1, kNoticeKeptKey, -1, SQLITE_STATIC);
                 sqlite3_bind_text(s, 2, keptName.data(), static_cast<int>(keptName.size()), SQLITE_STATIC);
             }) &&
             RunBound(db, kStatementSql[kSetMetaSql], [players](sqlite3_stmt* s) {
                 sqlite3_bind_text(s, 1, kNoticePlayersKey, -1, SQLITE_STATIC);
                 sqlite3_bind_int(s, 2, players);
             });
    }
    ok = ok && ExecSql(db, "COMMIT", caller);
    if (!ok) {
        pfWriteDbg(str::getFormatted("!E! %s: cannot write %s: %s", caller, path.c_str(),
                                     db ? sqlite3_errmsg(db) : "no connection"));
    }
    sqlite3_close_v2(db);
    return ok;
}

// The kept copy's name as a finished salvage records it: a plain name in the store's own folder.
bool ReadSalvageNote(const std::string& path, std::string& keptName) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    StoreShape shape;
    if (ok) {
        ConfigureConnection(db);
        ok = ReadShape(db, shape) == SQLITE_OK && shape.IsOurs() &&
             QueryText(db, "SELECT value FROM meta WHERE key = 'salvagedFrom'", keptName) == SQLITE_OK;
    }
    sqlite3_close_v2(db);
    return ok && keptName.rfind(kKeptPrefix, 0) == 0 && keptName.find('/') == std::string::npos;
}

void RemoveSalvageFiles(const std::string& path) {
    unlink((path + "-journal").c_str());
    unlink(path.c_str());
}

// A rename is durable only once the folder that holds the names is.
void SyncFolder(const std::string& path) {
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Resets a statement and clears its bindings when a read or write is done with it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

const char* KindName(int kind) {
    switch (kind) {
        case 1: return "an int";
        case 2: return "a string";
        case 3: return "a binary value";
        default: return "an unknown kind";
    }
}

}  // namespace

struct TPrefsDB::Stored {
    int kind = 0;
    int64_t number = 0;
    std::string bytes;
};

// ---------------------------------------------------------------------------------------------------
// Opening

TPrefsDB::TPrefsDB(bool createIfMissing) {
    Open(createIfMissing);
}

TPrefsDB::~TPrefsDB() {
    if (transactionDepth_ > 0) {
        pfWriteDbg("!E! TPrefsDB::~TPrefsDB: closed inside a transaction; its writes are dropped");
        if (db_ && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK", "TPrefsDB::~TPrefsDB");
        transactionDepth_ = 0;
    }
    Flush();
    CloseHandle();
}

void TPrefsDB::Open(bool createIfMissing) {
    pfGetUserRoot();   // makes the per-user folder when it is not there yet
    std::optional<std::string> resolved = pfResolvePath(kFileName);
    if (!resolved) {
        pfWriteDbg("!E! TPrefsDB::Open: no per-user folder; preferences are kept in memory for this run");
        OpenInMemory();
        openProblem_ = Problem::kNoFolder;
        return;
    }
    path_ = *resolved;
    // A salvage that was stopped half-way is finished (or, when its fresh store is not complete, thrown
    // away while the damaged file is still in place) before anything else looks at the store.
    FinishSalvage();
    if (!createIfMissing && !PathExists(path_)) {
        pfWriteDbg(str::getFormatted("TPrefsDB::Open: %s does not exist; an empty store is kept in memory",
                                     path_.c_str()));
        OpenInMemory();
        return;
    }
    int failure = kUnavailable;
    if (OpenFile(path_, failure)) {
        openProblem_ = Problem::kNone;
        persistent_ = true;
        LoadSalvageNotice();
        return;
    }
    if (failure == kDamaged && Salvage() && OpenFile(path_, failure)) {
        openProblem_ = Problem::kNone;
        persistent_ = true;
        LoadSalvageNotice();
        return;
    }
    if (openProblem_ == Problem::kNone) openProblem_ = failure == kReadOnly ? Problem::kReadOnly : Problem::kOther;
    if ((failure == kReadOnly || failure == kUnavailable) && PathExists(path_)) {
        OpenInMemory();
        // The player plays as themselves this run, as far as the file can be read; nothing of it reaches
        // the file, which stays exactly as it is.
        const int players = CopyIntoMemory(SalvageStoreFile(path_));
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s cannot be %s (%s); its %d players are read into "
                                     "memory for this run and changes will not be saved",
                                     path_.c_str(), failure == kReadOnly ? "written" : "used",
                                     ProblemName(openProblem_), players));
        return;
    }
    pfWriteDbg(str::getFormatted(
        "!E! TPrefsDB::Open: cannot use %s (%s); preferences are kept in memory for this run and will not be saved",
        path_.c_str(), ProblemName(openProblem_)));
    OpenInMemory();
}

const char* TPrefsDB::ProblemName(Problem problem) {
    switch (problem) {
        case Problem::kNone: return "no problem";
        case Problem::kDiskFull: return "the disk is full";
        case Problem::kReadOnly: return "read-only";
        case Problem::kNoPermission: return "no permission";
        case Problem::kBusy: return "locked by another program";
        case Problem::kNewer: return "written by a newer version";
        case Problem::kNoFolder: return "no usable folder";
        case Problem::kOther: break;
    }
    return "an error of the disk or the system";
}

bool TPrefsDB::TakeOpenProblemNotice() {
    if (openProblem_ == Problem::kNone || openProblemTold_) return false;
    openProblemTold_ = true;
    return true;
}

bool TPrefsDB::TakeWriteProblemNotice() {
    if (writeProblem_ == Problem::kNone || writeProblemTold_) return false;
    writeProblemTold_ = true;
    return true;
}

void TPrefsDB::NoteWrite(bool ok) {
    if (ok) {
        writeProblem_ = Problem::kNone;
        writeProblemTold_ = false;   // saving works again: the next failure is news
        return;
    }
    // A write refused before it reached the file (a bad user argument) says nothing of the disk.
    const Problem problem = ProblemOf(db_);
    if (problem == Problem::kNone) return;
    writeProblem_ = problem;
    ++writeFailures_;
}

bool TPrefsDB::OpenFile(const std::string& path, int& failure) {
    const char* caller = "TPrefsDB::Open";
    // Everything that can show damage is looked at without writing, so a file kept aside is exactly
    // the file the player had.
    if (PathExists(path) && !InspectFile(path, failure, openProblem_)) return false;
    // From here on a failure is the disk's or another process's, never a reason to move the file.
    failure = kUnavailable;

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: cannot open %s: %s", path.c_str(),
                                     db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        openProblem_ = db_ ? ProblemOf(db_) : ProblemOf(rc, errno);
        CloseHandle();
        return false;
    }
    ConfigureConnection(db_);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // A sound store that cannot be written is not damage: it stays exactly as it is.
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s cannot be written", path.c_str()));
        failure = kReadOnly;
        CloseHandle();
        return false;
    }

    // WAL: a commit is one append and one sync, and readers never see half a transaction.
    std::string journal;
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", journal);
    if (rc != SQLITE_OK) {
        LogSqlError(caller, "journal mode");
        openProblem_ = ProblemOf(db_);
        CloseHandle();
        return false;
    }
    if (journal != "wal") {
        pfWriteDbg(str::getFormatted("!W! TPrefsDB::Open: journal mode is %s, not wal", journal.c_str()));
    }
    sync_ = Sync::kUnknown;
    if (!SetSync(Sync::kFull)) {
        openProblem_ = ProblemOf(db_);
        CloseHandle();
        return false;
    }

    // Create the schema of a new file under the write lock, so two starting games cannot both do it.
    if (!Exec("BEGIN IMMEDIATE", caller)) {
        openProblem_ = ProblemOf(db_);
        CloseHandle();
        return false;
    }
    StoreShape shape;
    rc = ReadShape(db_, shape);
    bool ok = rc == SQLITE_OK;
    if (!ok) {
        LogSqlError(caller, "reading the schema");
    } else if (shape.IsNew()) {
        ok = Exec(SchemaSql().c_str(), caller);
    } else if (!shape.IsOurs()) {
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s was changed by another program while opening",
                                     path.c_str()));
        ok = false;
    }
    if (ok) ok = Exec("COMMIT", caller);
    if (!ok) {
        openProblem_ = ProblemOf(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        CloseHandle();
        return false;
    }
    if (!Prepare() || !LoadProfiles()) {
        CloseHandle();
        return false;
    }
    return true;
}

void TPrefsDB::OpenInMemory() {
    persistent_ = false;
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        if (Exec(kSchemaSql, "TPrefsDB::OpenInMemory") && Prepare() && LoadProfiles()) return;
    }
    pfWriteDbg("!E! TPrefsDB::OpenInMemory: no store at all; every read gives its default");
    CloseHandle();
}

bool TPrefsDB::Prepare() {
    sqlite3_stmt** statements[] = {&get_, &put_, &newProfile_, &dropProfile_, &dropSection_, &setMeta_, &clearMeta_};
    static_assert(std::size(statements) == std::size(kStatementSql));
    for (size_t i = 0; i < std::size(statements); ++i) {
        if (sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, statements[i], nullptr) !=
            SQLITE_OK) {
            LogSqlError("TPrefsDB::Prepare", kStatementSql[i]);
            return false;
        }
    }
    return true;
}

void TPrefsDB::CloseHandle() {
    for (sqlite3_stmt** statement :
         {&get_, &put_, &newProfile_, &dropProfile_, &dropSection_, &setMeta_, &clearMeta_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    sync_ = Sync::kUnknown;
    profiles_.clear();
    current_ = 0;
}

std::string TPrefsDB::FreeKeptName() const {
    const std::string base = path_ + ".broken-" + LocalTimestamp();
    std::string aside = base;
    for (int attempt = 2; attempt <= 1000; ++attempt) {
        // The journal of a kept file travels with it, so its name must be free as well.
        if (!PathExists(aside) && !PathExists(aside + "-wal")) return aside;
        aside = base + "-" + std::to_string(attempt);
    }
    pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: no free name to keep %s aside", path_.c_str()));
    return std::string();
}

bool TPrefsDB::Salvage() {
    const std::string fresh = path_ + kSalvageSuffix;
    RemoveSalvageFiles(fresh);
    const std::string kept = FreeKeptName();
    if (kept.empty()) return false;
    const TSalvagedStore rows = SalvageStoreFile(path_);
    if (!rows.ours) {
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: %s is another program's database; nothing of it is read",
                                     path_.c_str()));
    }
    int players = 0;
    if (!BuildSalvagedStore(fresh, rows, kept.substr(kept.find_last_of('/') + 1), players)) {
        RemoveSalvageFiles(fresh);
        return false;
    }
    pfWriteDbg(str::getFormatted("TPrefsDB::Open: %zu values of %d players read from the damaged file "
                                 "(%d pages, %d unreadable entries)",
                                 rows.values.size(), players, rows.pagesRead, rows.cellsSkipped));
    return FinishSalvage();
}

bool TPrefsDB::FinishSalvage() {
    const std::string fresh = path_ + kSalvageSuffix;
    if (!PathExists(fresh)) return false;
    std::string keptName;
    if (PathExists(fresh + "-journal") || !ReadSalvageNote(fresh, keptName)) {
        // Stopped while it was written: the damaged file has not moved, so the salvage starts again.
        pfWriteDbg(str::getFormatted("!W! TPrefsDB::Open: an unfinished salvage %s is discarded", fresh.c_str()));
        RemoveSalvageFiles(fresh);
        return false;
    }
    // The damaged file, then its journal, go to the kept name; the fresh store takes their place last. A
    // stop between two steps leaves the finished fresh store here, and the next start goes on from it.
    const std::string kept = path_.substr(0, path_.find_last_of('/') + 1) + keptName;
    if (PathExists(path_) && !RenameNoReplace(path_, kept)) {
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: cannot keep %s aside: %s", path_.c_str(),
                                     std::strerror(errno)));
        RemoveSalvageFiles(fresh);
        return false;
    }
    const std::string wal = path_ + "-wal";
    if (PathExists(wal) && !RenameNoReplace(wal, kept + "-wal")) {
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: cannot keep %s aside (%s); it is removed", wal.c_str(),
                                     std::strerror(errno)));
        unlink(wal.c_str());
    }
    unlink((path_ + "-shm").c_str());   // an index of the journal, rebuilt from it when needed
    if (std::rename(fresh.c_str(), path_.c_str()) != 0) {
        pfWriteDbg(str::getFormatted("!E! TPrefsDB::Open: cannot put the salvaged store in place: %s",
                                     std::strerror(errno)));
        return false;
    }
    SyncFolder(path_);
    recoveredPath_ = kept;
    pfWriteDbg(str::getFormatted(
        "!E! TPrefsDB::Open: the preferences file was damaged or could not be used; it is kept as %s "
        "and a fresh store starts with what could still be read of it",
        kept.c_str()));
    return true;
}

void TPrefsDB::LoadSalvageNotice() {
    salvageNoticePath_.clear();
    salvageNoticePlayers_ = 0;
    std::string name;
    int players = 0;
    if (QueryText(db_, "SELECT value FROM meta WHERE key = 'salvagedFrom'", name) != SQLITE_OK || name.empty()) return;
    QueryNumber(db_, "SELECT value FROM meta WHERE key = 'salvagedPlayers'", players);
    salvageNoticePath_ = path_.substr(0, path_.find_last_of('/') + 1) + name;
    salvageNoticePlayers_ = players;
}

bool TPrefsDB::ClearSalvageNotice() {
    const char* caller = "TPrefsDB::ClearSalvageNotice";
    if (!db_ || salvageNoticePath_.empty()) return false;
    if (!BeginWrite(true, caller)) return false;
    bool ok = true;
    for (const char* key : {kNoticeKeptKey, kNoticePlayersKey}) {
        StatementUse use(clearMeta_);
        sqlite3_bind_text(clearMeta_, 1, key, -1, SQLITE_STATIC);
        ok = ok && sqlite3_step(clearMeta_) == SQLITE_DONE;
    }
    if (!ok) LogSqlError(caller, "notice");
    // Told is told: a notice that cannot be removed from the file comes again next start, not next frame.
    salvageNoticePath_.clear();
    salvageNoticePlayers_ = 0;
    return EndWrite(ok, caller);
}

int TPrefsDB::CopyIntoMemory(const TSalvagedStore& rows) {
    if (!db_ || !Exec("BEGIN", "TPrefsDB::Open")) return 0;
    int players = FillStore(db_, rows);
    if (players < 0 || !Exec("COMMIT", "TPrefsDB::Open")) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        players = 0;
    }
    LoadProfiles();
    return players;
}

bool TPrefsDB::LoadProfiles() {
    profiles_.clear();
    current_ = 0;
    if (!db_) return false;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT id FROM profiles ORDER BY id", -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        profiles_.push_back(sqlite3_column_int64(statement, 0));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        LogSqlError("TPrefsDB::LoadProfiles", "profiles");
        profiles_.clear();
        return false;
    }
    rc = sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, kCurrentKey, -1, SQLITE_STATIC);
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            SectionId id = sqlite3_column_int64(statement, 0);
            for (SectionId profile : profiles_) {
                if (profile == id) current_ = id;
            }
            rc = SQLITE_DONE;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        LogSqlError("TPrefsDB::LoadProfiles", "current profile");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Reads

bool TPrefsDB::ReadSection(int user, const char* caller, SectionId& section) const {
    if (user == kSharedUser) {
        section = 0;
        return true;
    }
    if (user == kCurrentUser) {
        section = current_;
        return current_ != 0;   // no current profile yet: a plain default, nothing to report
    }
    if (user >= 0 && static_cast<size_t>(user) < profiles_.size()) {
        section = profiles_[user];
        return true;
    }
    pfWriteDbg(str::getFormatted("!W! %s: there is no profile %d (%d profiles)", caller, user, GetNumUsers()));
    return false;
}

bool TPrefsDB::Lookup(const str& key, int user, Kind kind, const char* caller, Stored& out) const {
    if (!db_) return false;
    SectionId section = 0;
    if (!ReadSection(user, caller, section)) return false;
    StatementUse use(get_);
    sqlite3_bind_int64(get_, 1, section);
    sqlite3_bind_text(get_, 2, key.c_str(), static_cast<int>(key.length()), SQLITE_STATIC);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        LogSqlError(caller, key.c_str());
        return false;
    }
    out.kind = sqlite3_column_int(get_, 0);
    if (out.kind != static_cast<int>(kind)) {
        pfWriteDbg(str::getFormatted("!W! %s: \"%s\" holds %s", caller, key.c_str(), KindName(out.kind)));
        return false;
    }
    if (kind == Kind::kInt) {
        out.number = sqlite3_column_int64(get_, 1);
    } else {
        const void* bytes = sqlite3_column_blob(get_, 1);
        int length = sqlite3_column_bytes(get_, 1);
        if (bytes && length > 0) out.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    return true;
}

int TPrefsDB::GetInt(const str& key, int defaultValue, int user) const {
    Stored stored;
    if (!Lookup(key, user, Kind::kInt, "TPrefsDB::GetInt", stored)) return defaultValue;
    if (stored.number < INT_MIN || stored.number > INT_MAX) return defaultValue;
    return static_cast<int>(stored.number);
}

str TPrefsDB::GetString(const str& key, const str& defaultValue, int user) const {
    Stored stored;
    if (!Lookup(key, user, Kind::kString, "TPrefsDB::GetString", stored)) return defaultValue;
    return str(std::move(stored.bytes));
}

int TPrefsDB::GetBinary(const str& key, void* buffer, int size, int user) const {
    Stored stored;
    if (!Lookup(key, user, Kind::kBinary, "TPrefsDB::GetBinary", stored)) return kAbsent;
    const int length = static_cast<int>(stored.bytes.size());
    if (size == 0 && buffer == nullptr) return length;   // a question about the length only
    if (length != size) {
        pfWriteDbg(str::getFormatted("!W! TPrefsDB::GetBinary: \"%s\" holds %d bytes, %d asked; not read",
                                     key.c_str(), length, size));
        return length;
    }
    if (length > 0) {
        if (!buffer) return length;
        std::memcpy(buffer, stored.bytes.data(), stored.bytes.size());
    }
    return length;
}

// ---------------------------------------------------------------------------------------------------
// Writes

bool TPrefsDB::SetInt(const str& key, int value, int user, bool writeThrough) {
    return Store(key, Kind::kInt, value, nullptr, 0, user, writeThrough, "TPrefsDB::SetInt");
}

bool TPrefsDB::SetString(const str& key, const str& value, int user, bool writeThrough) {
    return Store(key, Kind::kString, 0, value.c_str(), value.length(), user, writeThrough, "TPrefsDB::SetString");
}

bool TPrefsDB::SetBinary(const str& key, const void* data, int size, int user, bool writeThrough) {
    if (size < 0 || (size > 0 && data == nullptr)) {
        return Refuse(str::getFormatted("!E! TPrefsDB::SetBinary: \"%s\": no data for %d bytes; not stored",
                                        key.c_str(), size));
    }
    return Store(key, Kind::kBinary, 0, data, static_cast<size_t>(size), user, writeThrough,
                 "TPrefsDB::SetBinary");
}

bool TPrefsDB::Store(const str& key, Kind kind, int64_t number, const void* bytes, size_t length, int user,
                     bool writeThrough, const char* caller) {
    if (!db_) return Refuse(str::getFormatted("!E! %s: no store; \"%s\" is not kept", caller, key.c_str()));
    SectionId section = 0;
    bool create = false;
    if (user == kSharedUser) {
        section = 0;
    } else if (user == kCurrentUser) {
        if (current_ == 0) {
            return Refuse(str::getFormatted("!E! %s: no current profile; \"%s\" is not stored", caller,
                                            key.c_str()));
        }
        section = current_;
    } else if (user >= 0 && static_cast<size_t>(user) < profiles_.size()) {
        section = profiles_[user];
    } else if (user >= 0 && static_cast<size_t>(user) == profiles_.size()) {
        create = true;   // the first value of the next profile brings it into being
    } else {
        return Refuse(str::getFormatted("!E! %s: there is no profile %d (%d profiles, the next one is %d); "
                                        "\"%s\" is not stored",
                                        caller, user, GetNumUsers(), GetNumUsers(), key.c_str()));
    }

    if (!BeginWrite(writeThrough, caller)) return false;
    bool ok = true;
    if (create) {
        StatementUse use(newProfile_);
        ok = sqlite3_step(newProfile_) == SQLITE_DONE;
        if (ok) {
            section = sqlite3_last_insert_rowid(db_);
        } else {
            LogSqlError(caller, "new profile");
        }
    }
    if (ok) {
        StatementUse use(put_);
        sqlite3_bind_int64(put_, 1, section);
        sqlite3_bind_text(put_, 2, key.c_str(), static_cast<int>(key.length()), SQLITE_STATIC);
        sqlite3_bind_int(put_, 3, static_cast<int>(kind));
        switch (kind) {
            case Kind::kInt:
                sqlite3_bind_int64(put_, 4, number);
                break;
            case Kind::kString:
                sqlite3_bind_text(put_, 4, static_cast<const char*>(bytes), static_cast<int>(length),
                                  SQLITE_STATIC);
                break;
            case Kind::kBinary:
                // An empty blob must stay a blob, not become NULL.
                if (length == 0) {
                    sqlite3_bind_zeroblob(put_, 4, 0);
                } else {
                    sqlite3_bind_blob(put_, 4, bytes, static_cast<int>(length), SQLITE_STATIC);
                }
                break;
        }
        ok = sqlite3_step(put_) == SQLITE_DONE;
        if (!ok) LogSqlError(caller, key.c_str());
    }
    if (ok && create) profiles_.push_back(section);
    return EndWrite(ok, caller);
}

bool TPrefsDB::SetCurrentUser(int index) {
    const char* caller = "TPrefsDB::SetCurrentUser";
    if (index < -1 || index >= GetNumUsers()) {
        return Refuse(str::getFormatted("!E! %s: there is no profile %d (%d profiles)", caller, index,
                                        GetNumUsers()));
    }
    if (!db_) return Refuse(str::getFormatted("!E! %s: no store", caller));
    SectionId id = index < 0 ? 0 : profiles_[index];
    if (id == current_) return true;
    if (!BeginWrite(true, caller)) return false;
    bool ok;
    if (id == 0) {
        StatementUse use(clearMeta_);
        sqlite3_bind_text(clearMeta_, 1, kCurrentKey, -1, SQLITE_STATIC);
        ok = sqlite3_step(clearMeta_) == SQLITE_DONE;
    } else {
        StatementUse use(setMeta_);
        sqlite3_bind_text(setMeta_, 1, kCurrentKey, -1, SQLITE_STATIC);
        sqlite3_bind_int64(setMeta_, 2, id);
        ok = sqlite3_step(setMeta_) == SQLITE_DONE;
    }
    if (ok) {
        current_ = id;
    } else {
        LogSqlError(caller, "current profile");
    }
    return EndWrite(ok, caller);
}

bool TPrefsDB::DeleteUser(int index) {
    const char* caller = "TPrefsDB::DeleteUser";
    if (index < 0 || index >= GetNumUsers()) {
        return Refuse(str::getFormatted("!E! %s: there is no profile %d (%d profiles)", caller, index,
                                        GetNumUsers()));
    }
    if (!db_) return Refuse(str::getFormatted("!E! %s: no store", caller));
    const SectionId id = profiles_[index];
    if (!BeginWrite(true, caller)) return false;
    bool ok;
    {
        StatementUse use(dropSection_);
        sqlite3_bind_int64(dropSection_, 1, id);
        ok = sqlite3_step(dropSection_) == SQLITE_DONE;
    }
    if (ok) {
        StatementUse use(dropProfile_);
        sqlite3_bind_int64(dropProfile_, 1, id);
        ok = sqlite3_step(dropProfile_) == SQLITE_DONE;
    }
    if (ok && current_ == id) {
        StatementUse use(clearMeta_);
        sqlite3_bind_text(clearMeta_, 1, kCurrentKey, -1, SQLITE_STATIC);
        ok = sqlite3_step(clearMeta_) == SQLITE_DONE;
    }
    if (ok) {
        profiles_.erase(profiles_.begin() + index);
        if (current_ == id) current_ = 0;
    } else {
        LogSqlError(caller, "profile");
    }
    return EndWrite(ok, caller);
}

int TPrefsDB::GetNumUsers() const {
    return static_cast<int>(profiles_.size());
}

int TPrefsDB::GetCurrentUser() const {
    for (size_t i = 0; i < profiles_.size(); ++i) {
        if (profiles_[i] == current_) return static_cast<int>(i);
    }
    return -1;
}

bool TPrefsDB::Flush() {
    if (!db_) return false;
    if (!persistent_) return true;
    if (transactionDepth_ > 0) {
        pfWriteDbg("!W! TPrefsDB::Flush: inside a transaction; its end makes the writes durable");
        return false;
    }
    // A checkpoint syncs the journal before it copies it into the file, whatever writes it holds.
    int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        LogSqlError("TPrefsDB::Flush", "checkpoint");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Write scaffolding

bool TPrefsDB::BeginWrite(bool durable, const char* caller) {
    if (transactionDepth_ > 0) {
        // After a failed write the engine may already have rolled the transaction back; a later write
        // would then be stored on its own and break the all-or-nothing promise.
        if (transactionFailed_) {
            pfWriteDbg(str::getFormatted("!E! %s: the open transaction has failed; not stored", caller));
            return false;
        }
        return true;
    }
    if (SetSync(durable ? Sync::kFull : Sync::kNormal) && Exec("BEGIN IMMEDIATE", caller)) return true;
    NoteWrite(false);
    return false;
}

bool TPrefsDB::EndWrite(bool ok, const char* caller) {
    if (transactionDepth_ > 0) {
        if (!ok || sqlite3_get_autocommit(db_)) {
            if (!transactionFailed_) {
                pfWriteDbg(str::getFormatted("!E! %s: a write failed; the whole transaction will be dropped",
                                             caller));
            }
            transactionFailed_ = true;
            return false;
        }
        return true;
    }
    if (ok && Exec("COMMIT", caller)) {
        NoteWrite(true);
        return true;
    }
    NoteWrite(false);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    LoadProfiles();   // the profile list in memory may hold what was just undone
    return false;
}

bool TPrefsDB::Refuse(const str& line) {
    pfWriteDbg(line);
    // A refused write inside a transaction would leave the others stored without it.
    if (transactionDepth_ > 0) transactionFailed_ = true;
    return false;
}

bool TPrefsDB::SetSync(Sync sync) {
    if (sync == sync_ || !db_) return true;
    const char* sql = sync == Sync::kFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if (!Exec(sql, "TPrefsDB::SetSync")) return false;
    sync_ = sync;
    return true;
}

bool TPrefsDB::Exec(const char* sql, const char* caller) { return ExecSql(db_, sql, caller); }

void TPrefsDB::LogSqlError(const char* caller, const char* what) const {
    pfWriteDbg(str::getFormatted("!E! %s: %s: %s (%d)", caller, what, db_ ? sqlite3_errmsg(db_) : "no store",
                                 db_ ? sqlite3_extended_errcode(db_) : 0));
}

void TPrefsDB::TransactionBegin() {
    if (transactionDepth_++ > 0) return;
    transactionFailed_ = false;
    transactionCancelled_ = false;
    if (!db_ || !SetSync(Sync::kFull) || !Exec("BEGIN IMMEDIATE", "TPrefsDB::Transaction")) {
        pfWriteDbg("!E! TPrefsDB::Transaction: cannot begin; nothing written inside will be stored");
        transactionFailed_ = true;
    }
}

bool TPrefsDB::TransactionEnd(bool commit) {
    if (transactionDepth_ == 0) return false;
    if (!commit) transactionCancelled_ = true;
    if (--transactionDepth_ > 0) return !transactionFailed_ && !transactionCancelled_;
    if (!db_) return false;
    if (!transactionFailed_ && !transactionCancelled_) {
        if (Exec("COMMIT", "TPrefsDB::Transaction")) {
            NoteWrite(true);
            return true;
        }
        pfWriteDbg("!E! TPrefsDB::Transaction: commit failed; none of its writes is stored");
        NoteWrite(false);
    } else if (transactionFailed_) {
        pfWriteDbg("!E! TPrefsDB::Transaction: dropped after a failed write; none of its writes is stored");
        NoteWrite(false);
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    LoadProfiles();
    return false;
}

TPrefsDB::Transaction::Transaction(TPrefsDB& prefs) : prefs_(&prefs) {
    prefs_->TransactionBegin();
}

TPrefsDB::Transaction::~Transaction() {
    if (!ended_) prefs_->TransactionEnd(true);
}

bool TPrefsDB::Transaction::Commit() {
    if (ended_) return false;
    ended_ = true;
    return prefs_->TransactionEnd(true);
}

void TPrefsDB::Transaction::Cancel() {
    if (ended_) return;
    ended_ = true;
    prefs_->TransactionEnd(false);
}

}  // namespace PG50
