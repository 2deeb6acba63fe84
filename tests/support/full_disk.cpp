// FullDisk: a file system of SQLite's own in front of the real one, whose writes fail while it is full.
#include "full_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace vtest {

namespace {

// One flag for all files opened through the wrapper, atomic because a test may set it while
// another thread writes.
std::atomic<bool> gDiskFull{false};
// SQLite keeps the pointer it is given and does not copy the struct, so this has to outlive the
// registration.
sqlite3_vfs gFullVfs;
sqlite3_vfs* gRealVfs = nullptr;
sqlite3_io_methods gFullMethods;

// SQLite hands out sqlite3_file pointers that are cast to fullFile, so base must stay the first
// member. real is a separate block, owned by the wrapper and freed on close.
struct fullFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* RealFile(sqlite3_file* file) { return reinterpret_cast<fullFile*>(file)->real; }

// When full, it returns before the real file is touched, so no part of the data lands. Reads,
// truncates and syncs still go through.
int FullWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (gDiskFull) return SQLITE_FULL;
    return RealFile(file)->pMethods->xWrite(RealFile(file), data, amount, offset);
}

int FullOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<fullFile*>(file);
    wrapped->real = static_cast<sqlite3_file*>(sqlite3_malloc(gRealVfs->szOsFile));
    std::memset(wrapped->real, 0, static_cast<size_t>(gRealVfs->szOsFile));
    // The real VFS gets its own pointer and its own file block, never the wrapper's, since it
    // casts both to its own types.
    const int rc = gRealVfs->xOpen(gRealVfs, name, wrapped->real, flags, outFlags);
    if (rc != SQLITE_OK || !wrapped->real->pMethods) {
        sqlite3_free(wrapped->real);
        wrapped->real = nullptr;
        // Null methods tell SQLite not to call xClose on this file, whose real block is already
        // freed.
        wrapped->base.pMethods = nullptr;
        return rc;
    }
    // The table is filled at the first open, while its version is still 0. One table serves every
    // file, because each entry finds the real methods through the file it is passed.
    if (gFullMethods.iVersion == 0) {
        // Version 3 tells SQLite that the shared memory entries and xFetch and xUnfetch are
        // present; with 1 it would look no further than xDeviceCharacteristics.
        gFullMethods.iVersion = 3;
        // Every method but the write is the real file's own (a journal's differ from the database's).
        gFullMethods.xClose = [](sqlite3_file* f) {
            // The result is kept first because the block that RealFile returns is freed next.
            const int closed = RealFile(f)->pMethods->xClose(RealFile(f));
            sqlite3_free(RealFile(f));
            return closed;
        };
        gFullMethods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return RealFile(f)->pMethods->xRead(RealFile(f), d, n, o); };
        gFullMethods.xWrite = FullWrite;
        gFullMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return RealFile(f)->pMethods->xTruncate(RealFile(f), s); };
        gFullMethods.xSync = [](sqlite3_file* f, int fl) { return RealFile(f)->pMethods->xSync(RealFile(f), fl); };
        gFullMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return RealFile(f)->pMethods->xFileSize(RealFile(f), s); };
        gFullMethods.xLock = [](sqlite3_file* f, int l) { return RealFile(f)->pMethods->xLock(RealFile(f), l); };
        gFullMethods.xUnlock = [](sqlite3_file* f, int l) { return RealFile(f)->pMethods->xUnlock(RealFile(f), l); };
        gFullMethods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return RealFile(f)->pMethods->xCheckReservedLock(RealFile(f), r); };
        gFullMethods.xFileControl = [](sqlite3_file* f, int op, void* a) { return RealFile(f)->pMethods->xFileControl(RealFile(f), op, a); };
        gFullMethods.xSectorSize = [](sqlite3_file* f) { return RealFile(f)->pMethods->xSectorSize(RealFile(f)); };
        gFullMethods.xDeviceCharacteristics = [](sqlite3_file* f) { return RealFile(f)->pMethods->xDeviceCharacteristics(RealFile(f)); };
        gFullMethods.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** m) { return RealFile(f)->pMethods->xShmMap(RealFile(f), p, s, e, m); };
        gFullMethods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return RealFile(f)->pMethods->xShmLock(RealFile(f), o, n, fl); };
        gFullMethods.xShmBarrier = [](sqlite3_file* f) { RealFile(f)->pMethods->xShmBarrier(RealFile(f)); };
        gFullMethods.xShmUnmap = [](sqlite3_file* f, int d) { return RealFile(f)->pMethods->xShmUnmap(RealFile(f), d); };
        gFullMethods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return RealFile(f)->pMethods->xFetch(RealFile(f), o, n, p); };
        gFullMethods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return RealFile(f)->pMethods->xUnfetch(RealFile(f), o, p); };
    }
    wrapped->base.pMethods = &gFullMethods;
    return SQLITE_OK;
}

}  // namespace

FullDisk::FullDisk() {
    // This must come before the registration: afterwards the default is gFullVfs itself, and
    // FullOpen would forward to itself without end.
    gRealVfs = sqlite3_vfs_find(nullptr);
    if (!gRealVfs) return;
    // The copy keeps the real entries for deleting, checking paths and the like, so only opening a
    // file is redirected.
    gFullVfs = *gRealVfs;
    gFullVfs.zName = "veltrana-test-full";
    // SQLite allocates this many bytes for each file, enough for the wrapper alone; FullOpen
    // allocates the real file's part.
    gFullVfs.szOsFile = sizeof(fullFile);
    gFullVfs.xOpen = FullOpen;
    // The 1 makes it the default, so databases opened from now on without a VFS name pass through
    // it. Those already open do not.
    installed_ = sqlite3_vfs_register(&gFullVfs, 1) == SQLITE_OK;
}

// The flag is cleared even if nothing was installed, so a later FullDisk starts with room. The
// real VFS is then registered again as the default.
FullDisk::~FullDisk() {
    gDiskFull = false;
    if (!installed_) return;
    sqlite3_vfs_unregister(&gFullVfs);
    sqlite3_vfs_register(gRealVfs, 1);
}

// Takes effect at the next write, also for files that are already open.
void FullDisk::SetFull(bool full) { gDiskFull = full; }

}  // namespace vtest
