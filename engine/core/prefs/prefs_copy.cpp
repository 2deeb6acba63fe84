// TPrefsDB::CopyTo: the store copied whole through SQLite's online backup, for a problem report.
#include <sqlite3.h>

#include <cstdio>

#include "base/portable.h"
#include "prefs/prefsdb.h"

namespace PG50 {

bool TPrefsDB::CopyTo(const std::string& path, std::string* why) const {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (!db_) return fail("the store is not open");
    const std::string part = path + ".part";
    std::remove(part.c_str());
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(part.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string text = copy ? sqlite3_errmsg(copy) : "out of memory";
        sqlite3_close(copy);
        std::remove(part.c_str());
        return fail(text);
    }
    // The copy is a plain rollback-journal file with its own synced writes: one file, whole once closed.
    sqlite3_exec(copy, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    std::string error;
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    if (!backup) {
        error = sqlite3_errmsg(copy);
    } else {
        // One step copies every page in one read transaction of the store: a consistent picture of it.
        const int rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_DONE) error = sqlite3_errstr(rc);
        if (sqlite3_backup_finish(backup) != SQLITE_OK && error.empty()) error = sqlite3_errmsg(copy);
    }
    // A backup of a store in WAL mode makes the copy WAL as well: back to one file before it is closed.
    if (error.empty() && sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(copy);
    if (sqlite3_close(copy) != SQLITE_OK && error.empty()) error = "the copy could not be closed";
    if (error.empty() && std::rename(part.c_str(), path.c_str()) != 0) error = "the copy could not be renamed";
    if (!error.empty()) {
        std::remove(part.c_str());
        std::remove((part + "-journal").c_str());
        std::remove((part + "-wal").c_str());
        return fail(error);
    }
    pf_portable::user_folder_written();
    return true;
}

}  // namespace PG50
