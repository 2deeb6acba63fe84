// Reading what is left of a damaged preferences store, page by page, without SQLite.
//
// SQLite refuses a file whose pages no longer fit together, so this reader walks the file's B-trees
// itself: every cell that still decodes to a row of the right shape is one row read, and a cell, page or
// overflow chain that does not decode costs only the rows it held. Leaf pages no longer reachable from
// their table's root (an interior page overwritten) are found by a scan over every page and taken by the
// shape of their rows. The journal beside the file ("-wal") is laid over the file as SQLite would, frame
// by committed frame, so the latest writes are read. Nothing is ever written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PG50 {

struct TSalvagedValue {
    int64_t section = 0;
    std::string key;
    int kind = 0;            // 1 int, 2 string, 3 binary, as the store writes them
    int64_t number = 0;      // kind 1
    std::string bytes;       // kinds 2 and 3
};

struct TSalvagedStore {
    // False when the file is a database of another program: nothing of it is taken.
    bool ours = true;
    std::vector<int64_t> profiles;       // ids, as found
    int64_t profileSequence = 0;         // the highest id ever given out, when readable
    std::vector<TSalvagedValue> values;  // rows of the prefs table
    int64_t currentProfile = 0;          // the meta row "current", 0 when unreadable
    int pagesRead = 0;                   // pages that decoded as part of one of our tables
    int cellsSkipped = 0;                // cells that did not decode or had the wrong shape
};

// Reads `path` (and `path`-wal when there is one). Never fails: a file that cannot be read at all gives
// an empty result. Files above kMaxSalvageBytes are not read.
constexpr int64_t kMaxSalvageBytes = 256ll << 20;
TSalvagedStore SalvageStoreFile(const std::string& path);
// The same over bytes already in memory (the file and its journal), for tests and the file reader.
TSalvagedStore SalvageStoreBytes(const std::string& file, const std::string& wal);

}  // namespace PG50
