// The damaged-store reader: SQLite's file format read by hand, every length checked against the page.
#include "prefs/salvage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "prefs/store_format.h"

namespace PG50 {

namespace {

// Page types of the B-tree pages.
constexpr unsigned char kInteriorIndex = 2;
// An interior table page holds no rows, just divider keys and child page numbers, while an
// interior index page carries a full row in each cell. ReadCells and ScanUnreached treat the two
// differently for that reason.
constexpr unsigned char kInteriorTable = 5;
constexpr unsigned char kLeafIndex = 10;
constexpr unsigned char kLeafTable = 13;
// Page 1 begins with this many bytes of file header, so its B-tree header sits behind them. On
// other pages it is at byte 0.
constexpr size_t kFileHeader = 100;
constexpr uint32_t kDefaultPageSize = 4096;
// Deeper than any tree of a file of kMaxSalvageBytes; a cycle of pages stops here at the latest.
constexpr int kMaxDepth = 40;
// The lowest bit is left clear here because it states the byte order of the journal's checksums:
// 0x377f0682 and 0x377f0683 are both journals.
constexpr uint32_t kWalMagic = 0x377f0682;

uint32_t Be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t Be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t Le32(const unsigned char* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 4100 & 4099 is
// 4096. Zero would pass that test too, so the lower bound also keeps PageSource from dividing by
// zero.
bool ValidPageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The unsigned view matters: a byte of 0x80 or more would turn negative as a signed char and spoil
// the shifts and type comparisons.
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// SQLite's variable-length integer: at most nine bytes, none read past `end`.
bool ReadVarint(const unsigned char*& p, const unsigned char* end, uint64_t& out) {
    out = 0;
    // Eight bytes give seven bits each and the ninth gives all eight, which makes 64. The bytes
    // 0x81 0x00 read as (1 << 7) | 0 = 128. `p` is left behind the last byte read, also when the
    // input runs out.
    for (int i = 0; i < 9; ++i) {
        if (p >= end) return false;
        unsigned char byte = *p++;
        if (i == 8) {
            out = (out << 8) | byte;
            return true;
        }
        out = (out << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) return true;
    }
    return true;
}

// The file's pages as SQLite would see them: the file, with the journal's committed frames laid over it.
class PageSource {
public:
    // The order matters: the page size must be settled before the file is padded and counted, and
    // the journal comes last because its commits replace the page count taken from the file.
    PageSource(const std::string& file, const std::string& wal) : file_(file) {
        const unsigned char* head = Bytes(file_);
        uint32_t walPageSize = WalPageSize(wal);
        // Sixteen bytes are compared, so the zero that ends the literal is part of the match. The
        // size test comes first and keeps the reads at offsets 16, 20 and 68 inside the file.
        if (file_.size() >= kFileHeader && std::memcmp(head, "SQLite format 3", 16) == 0) {
            headerValid_ = true;
            uint32_t size = Be16(head + 16);
            // The field has 16 bits and cannot hold 65536, so the format writes 1 for it.
            pageSize_ = size == 1 ? 65536 : size;
            reserved_ = head[20];
            applicationId_ = Be32(head + 68);
        }
        if (!headerValid_ || !ValidPageSize(pageSize_)) {
            // The first page is gone: a page size the journal states, else the size every store is made with.
            headerValid_ = false;
            pageSize_ = walPageSize ? walPageSize : kDefaultPageSize;
            reserved_ = 0;
        }
        // Keeps Usable() above 480 bytes. ReadPayload subtracts fixed amounts from it in unsigned
        // arithmetic, which would wrap on a very small value.
        if (pageSize_ <= reserved_ + 480u) reserved_ = 0;
        // A file cut inside a page keeps the part that is there; the rest reads as zeros.
        if (file_.size() % pageSize_) file_.resize(file_.size() + pageSize_ - file_.size() % pageSize_, '\0');
        pageCount_ = static_cast<uint32_t>(file_.size() / pageSize_);
        // Frames of another page size could not be laid over these pages. A journal too short or
        // without the magic gives 0, which never equals pageSize_, so ReadWal can count on 32
        // header bytes being there.
        if (walPageSize == pageSize_) ReadWal(wal);
    }

    uint32_t PageSize() const { return pageSize_; }
    uint32_t Usable() const { return pageSize_ - reserved_; }
    uint32_t PageCount() const { return pageCount_; }
    bool HeaderValid() const { return headerValid_; }
    uint32_t ApplicationId() const { return applicationId_; }

    // The journal's copy wins over the file's. Null means page 0, a page past the end, or one that
    // the committed size counts but neither file nor journal holds. Otherwise PageSize() bytes can
    // be read from the result.
    const unsigned char* Page(uint32_t number) const {
        if (number == 0 || number > pageCount_) return nullptr;
        auto frame = walPages_.find(number);
        if (frame != walPages_.end()) return frame->second;
        // Page numbers start at 1. The product is widened first, as a page number times the page
        // size can exceed 32 bits.
        size_t offset = size_t(number - 1) * pageSize_;
        if (offset + pageSize_ > file_.size()) return nullptr;
        return Bytes(file_) + offset;
    }

private:
    // Returns 0 when the bytes are not a journal this reader can use; the constructor takes that
    // as having no page size to offer.
    static uint32_t WalPageSize(const std::string& wal) {
        if (wal.size() < 32) return 0;
        uint32_t magic = Be32(Bytes(wal));
        if ((magic & ~1u) != kWalMagic) return 0;
        uint32_t size = Be32(Bytes(wal) + 8);
        return ValidPageSize(size) ? size : 0;
    }

    // Works on pairs of 32-bit words, each sum feeding the other, and wraps on overflow by design.
    // `s0` and `s1` go in and out, so a later call continues where the last one stopped.
    static void Checksum(bool bigEndian, const unsigned char* p, size_t length, uint32_t& s0, uint32_t& s1) {
        for (size_t i = 0; i + 8 <= length; i += 8) {
            s0 += (bigEndian ? Be32(p + i) : Le32(p + i)) + s1;
            s1 += (bigEndian ? Be32(p + i + 4) : Le32(p + i + 4)) + s0;
        }
    }

    // Frames count only up to the last commit whose frames all carry the header's salt and a right
    // running checksum: what follows is a transaction that never finished, or an older journal's leftovers.
    void ReadWal(const std::string& wal) {
        const unsigned char* w = Bytes(wal);
        const bool bigEndian = Be32(w) & 1;
        uint32_t s0 = 0, s1 = 0;
        // The header's sums are not reset afterwards: they seed the first frame, and each frame
        // continues from the one before. One bad frame therefore makes everything behind it
        // unprovable, which is why the loop breaks instead of skipping.
        Checksum(bigEndian, w, 24, s0, s1);
        if (s0 != Be32(w + 24) || s1 != Be32(w + 28)) return;
        const uint32_t salt1 = Be32(w + 16), salt2 = Be32(w + 20);
        const size_t frameSize = 24 + size_t(pageSize_);
        std::map<uint32_t, const unsigned char*> pending;
        for (size_t at = 32; at + frameSize <= wal.size(); at += frameSize) {
            const unsigned char* frame = w + at;
            if (Be32(frame + 8) != salt1 || Be32(frame + 12) != salt2) break;
            // The sums cover the frame's first eight bytes (page number and committed size) and
            // the page itself. The salts and the stored sums between them are left out.
            Checksum(bigEndian, frame, 8, s0, s1);
            Checksum(bigEndian, frame + 24, pageSize_, s0, s1);
            if (s0 != Be32(frame + 16) || s1 != Be32(frame + 20)) break;
            const uint32_t number = Be32(frame);
            if (number == 0) break;
            // A page written twice in one transaction keeps its later frame.
            pending[number] = frame + 24;
            const uint32_t committedSize = Be32(frame + 4);
            // A nonzero size marks the last frame of a transaction and gives the database's length
            // in pages after it. Only now do the pending pages become visible; those still pending
            // when the loop ends are dropped.
            if (committedSize != 0) {
                for (const auto& page : pending) walPages_[page.first] = page.second;
                pending.clear();
                pageCount_ = committedSize;
            }
        }
        // A later commit may have shrunk the database, leaving pages of earlier commits past its
        // end.
        for (auto it = walPages_.begin(); it != walPages_.end();) {
            it = it->first > pageCount_ ? walPages_.erase(it) : std::next(it);
        }
        // The journal's pages live in `wal`, which outlives this reader's use.
    }

    std::string file_;
    uint32_t pageSize_ = kDefaultPageSize;
    uint32_t reserved_ = 0;
    uint32_t pageCount_ = 0;
    uint32_t applicationId_ = 0;
    bool headerValid_ = false;
    // Page number to page bytes inside the caller's journal string. Nothing is copied, so that
    // string must stay alive and unchanged while pages are read.
    std::map<uint32_t, const unsigned char*> walPages_;
};

// One decoded value. `integer` counts for kInteger and `bytes` for kText and kBlob; a float's
// eight bytes are stepped over and its value is not kept.
struct Column {
    enum Type { kNull, kInteger, kFloat, kText, kBlob } type = kNull;
    int64_t integer = 0;
    std::string bytes;
};

// A record: its header of serial types, then the values, filling the payload exactly.
bool DecodeRecord(const std::string& payload, std::vector<Column>& columns) {
    columns.clear();
    const unsigned char* start = Bytes(payload);
    const unsigned char* end = start + payload.size();
    const unsigned char* p = start;
    uint64_t headerSize = 0;
    // The header size includes the bytes of its own varint. A size smaller than that leaves `p`
    // past `headerEnd`, so the loop is not entered and the final check rejects the record.
    if (!ReadVarint(p, end, headerSize) || headerSize < 1 || headerSize > payload.size()) return false;
    const unsigned char* headerEnd = start + headerSize;
    const unsigned char* body = headerEnd;
    while (p < headerEnd) {
        uint64_t serial = 0;
        if (!ReadVarint(p, headerEnd, serial)) return false;
        Column column;
        uint64_t length = 0;
        // Serial types 0, 8 and 9 take no bytes in the body: the type itself is the value.
        switch (serial) {
            case 0: column.type = Column::kNull; break;
            case 1: length = 1; break;
            case 2: length = 2; break;
            case 3: length = 3; break;
            case 4: length = 4; break;
            case 5: length = 6; break;
            case 6: length = 8; break;
            case 7: length = 8; column.type = Column::kFloat; break;
            case 8: column.type = Column::kInteger; column.integer = 0; break;
            case 9: column.type = Column::kInteger; column.integer = 1; break;
            case 10:
            case 11: return false;   // reserved, never written
            default:
                // From 12 on, the type encodes length and kind together. 23 is a text of (23 - 12)
                // / 2 = 5 bytes, and 18 is a blob of 3.
                length = (serial - 12) / 2;
                column.type = serial % 2 ? Column::kText : Column::kBlob;
                break;
        }
        // Must come before the integer branch reads body[0], and keeps a torn length from reaching
        // past the payload.
        if (length > uint64_t(end - body)) return false;
        if (serial >= 1 && serial <= 6) {
            column.type = Column::kInteger;
            // Starting from all ones carries the sign into the upper bits: the single byte 0xFE
            // becomes -2. An eight-byte value shifts the start out completely.
            uint64_t value = body[0] & 0x80 ? ~uint64_t(0) : 0;   // sign-extended big-endian
            for (uint64_t i = 0; i < length; ++i) value = (value << 8) | body[i];
            column.integer = static_cast<int64_t>(value);
        } else if (serial >= 12) {
            column.bytes.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
        }
        body += length;
        columns.push_back(std::move(column));
    }
    // A torn record rarely ends exactly where its payload does.
    return p == headerEnd && body == end;
}

// Walks B-trees and reads their cells; each page is read once, whichever tree or scan reaches it first.
class TreeReader {
public:
    explicit TreeReader(const PageSource& pages) : pages_(pages) {}

    // One cell's row: the rowid (table trees) and the record's payload, overflow pages included.
    using RowSink = void (*)(void* context, bool tablePage, int64_t rowid, const std::string& payload);

    // Pages claimed by an earlier walk are passed over, so rows go to the sink of whichever walk
    // came first.
    void Walk(uint32_t root, void* context, RowSink sink) { Visit(root, 0, context, sink); }

    // Every page no tree reached: leaf pages cut off from their root by a lost interior page.
    void ScanUnreached(void* context, RowSink sink) {
        // Run this after the walks, or it would claim their pages and deliver their rows without a
        // known table. Page 1 is left out, as it is the root of the schema.
        for (uint32_t number = 2; number <= pages_.PageCount(); ++number) {
            if (claimed_.count(number)) continue;
            const unsigned char* page = pages_.Page(number);
            if (!page) continue;
            unsigned char type = page[0];
            if (type != kLeafTable && type != kLeafIndex && type != kInteriorIndex) continue;
            // Its children are scanned on their own; only its own cells are read here.
            ReadCells(number, 0, context, sink, false);
        }
    }

    int PagesRead() const { return pagesRead_; }
    int& CellsSkipped() { return cellsSkipped_; }

private:
    void Visit(uint32_t number, int depth, void* context, RowSink sink) {
        if (depth > kMaxDepth) return;
        ReadCells(number, depth, context, sink, true);
    }

    void ReadCells(uint32_t number, int depth, void* context, RowSink sink, bool followChildren) {
        // The page is claimed before it is checked, so one that proves unreadable is not tried
        // again. This also ends cycles, since a page that points back to an ancestor finds it
        // claimed.
        if (!claimed_.insert(number).second) return;
        const unsigned char* page = pages_.Page(number);
        if (!page) return;
        const uint32_t usable = pages_.Usable();
        const size_t header = number == 1 ? kFileHeader : 0;
        const unsigned char type = page[header];
        if (type != kInteriorIndex && type != kInteriorTable && type != kLeafIndex && type != kLeafTable) return;
        const bool interior = type == kInteriorIndex || type == kInteriorTable;
        // An interior header is four bytes longer because it ends with the rightmost child's page
        // number. The array of cell offsets follows.
        const size_t pointers = header + (interior ? 12 : 8);
        const uint32_t cells = Be16(page + header + 3);
        // A cell count whose offsets do not fit the page shows that the header is not to be
        // believed, so the whole page is dropped.
        if (pointers + 2 * size_t(cells) > usable) return;
        // Counts B-tree pages that passed these checks, the schema's and the scanned ones
        // included. Overflow pages are not counted.
        ++pagesRead_;
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t offset = Be16(page + pointers + 2 * i);
            // Offsets count from the start of the page, on page 1 too. One that points into the
            // header or the offset array cannot be a cell; only that cell is lost and the loop
            // goes on.
            if (offset < pointers + 2 * size_t(cells) || offset >= usable) {
                ++cellsSkipped_;
                continue;
            }
            const unsigned char* p = page + offset;
            const unsigned char* end = page + usable;
            if (interior) {
                if (end - p < 4) {
                    ++cellsSkipped_;
                    continue;
                }
                // The left child is visited before the cell's own row, so an intact tree delivers
                // its rows in key order. The child is followed even if this cell's payload later
                // fails to decode.
                if (followChildren) Visit(Be32(p), depth + 1, context, sink);
                p += 4;
                if (type == kInteriorTable) continue;   // a divider key only; the rows are in the leaves
            }
            uint64_t payloadSize = 0;
            // Index cells have no rowid; their sink receives 0.
            uint64_t rowid = 0;
            if (!ReadVarint(p, end, payloadSize) || (type == kLeafTable && !ReadVarint(p, end, rowid))) {
                ++cellsSkipped_;
                continue;
            }
            std::string payload;
            if (!ReadPayload(p, end, payloadSize, type == kLeafTable, payload)) {
                ++cellsSkipped_;
                continue;
            }
            sink(context, type == kLeafTable, static_cast<int64_t>(rowid), payload);
        }
        // The rightmost child is stored in the page header and not in a cell, so the loop above
        // does not reach it.
        if (interior && followChildren) Visit(Be32(page + header + 8), depth + 1, context, sink);
    }

    // The part of the payload on the page itself, then the chain of overflow pages, as SQLite lays it out.
    bool ReadPayload(const unsigned char* p, const unsigned char* end, uint64_t size, bool tableLeaf,
                     std::string& out) {
        const uint64_t usable = pages_.Usable();
        // No payload can be larger than the whole database. This stops a torn size before it leads
        // to a huge allocation or a long chain.
        if (size > uint64_t(pages_.PageCount()) * usable) return false;
        // `most` is the largest payload kept wholly on the page, `least` the smallest part kept
        // there once it spills. With 4096 usable bytes that is 4061 for table leaves, 1002 for
        // index pages, and a `least` of 489.
        const uint64_t most = tableLeaf ? usable - 35 : (usable - 12) * 64 / 255 - 23;
        const uint64_t least = (usable - 12) * 32 / 255 - 23;
        uint64_t local = size;
        if (size > most) {
            // The local part is chosen so that the overflow pages come out full where possible.
            // With 4096 usable bytes, a table payload of 5000 keeps 489 + 4511 % 4092 = 908 bytes
            // here and fills one overflow page with 4092. For 4500 the sum is 4500, above `most`,
            // so 489 stay.
            uint64_t spill = least + (size - least) % (usable - 4);
            local = spill <= most ? spill : least;
        }
        if (local > uint64_t(end - p)) return false;
        out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(local));
        if (local == size) return true;
        if (end - (p + local) < 4) return false;
        uint32_t next = Be32(p + local);
        std::set<uint32_t> chain;
        while (out.size() < size) {
            // A page number seen before in this chain means a loop, and the cell is given up. Page
            // 0, which ends a chain, gives null too, so a chain that ends early also fails.
            const unsigned char* page = chain.insert(next).second ? pages_.Page(next) : nullptr;
            if (!page) return false;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(size - out.size(), usable - 4));
            out.append(reinterpret_cast<const char*>(page + 4), take);
            // Overflow pages hold raw content whose first byte could look like a page type;
            // claiming them keeps ScanUnreached from reading them as B-tree pages.
            claimed_.insert(next);
            next = Be32(page);
        }
        return true;
    }

    const PageSource& pages_;
    std::set<uint32_t> claimed_;
    int pagesRead_ = 0;
    int cellsSkipped_ = 0;
};

// Which of our tables a row belongs to, by where it was found and by its shape.
struct Collector {
    TSalvagedStore* store;
    // Section and key of each value taken, so a stale copy found by the scan does not add the
    // value twice.
    std::set<std::pair<int64_t, std::string>> keys;
    std::set<int64_t> profiles;
    std::map<std::string, uint32_t> roots;
    // Set before each walk to the table being read. kAny is for the scan, where the shape of a row
    // is all there is to go by.
    enum Expect { kAny, kSchema, kProfiles, kSequence, kPrefs, kMeta } expect = kAny;
    // Scratch space for the row in hand; the next DecodeRecord overwrites it.
    std::vector<Column> columns;
};

void TakeSchemaRow(Collector& c, bool tablePage, const std::string& payload) {
    // type, name, tbl_name, rootpage, sql
    if (!tablePage || !DecodeRecord(payload, c.columns) || c.columns.size() != 5) return;
    // Only the name and the root page are used. The range check comes before the cast, which would
    // otherwise cut a large number down to a plausible page.
    if (c.columns[1].type != Column::kText || c.columns[3].type != Column::kInteger) return;
    if (c.columns[3].integer <= 0 || c.columns[3].integer > UINT32_MAX) return;
    c.roots[c.columns[1].bytes] = static_cast<uint32_t>(c.columns[3].integer);
}

// Expects the decoded row in c.columns: section, key, kind, value. False means the row is torn; a
// duplicate is a sound row and returns true.
bool TakePrefsRow(Collector& c) {
    const std::vector<Column>& col = c.columns;
    if (col.size() != 4 || col[0].type != Column::kInteger || col[0].integer < 0 || col[1].type != Column::kText ||
        col[2].type != Column::kInteger) {
        return false;
    }
    TSalvagedValue value;
    value.section = col[0].integer;
    value.key = col[1].bytes;
    value.kind = static_cast<int>(col[2].integer);
    // A value whose kind and stored type disagree is torn: reading it back would give nonsense.
    switch (col[2].integer) {
        case 1:
            if (col[3].type != Column::kInteger) return false;
            value.number = col[3].integer;
            break;
        case 2:
            if (col[3].type != Column::kText) return false;
            value.bytes = col[3].bytes;
            break;
        case 3:
            if (col[3].type != Column::kBlob) return false;
            value.bytes = col[3].bytes;
            break;
        default: return false;
    }
    // The first copy wins. SalvageStoreBytes walks the tables before it scans loose pages, so a
    // value from the live tree is not replaced by an older one.
    if (!c.keys.insert({value.section, value.key}).second) return true;   // found by its tree already
    c.store->values.push_back(std::move(value));
    return true;
}

// Sorts one row by the kind of page it came from, its column count and its column types. Prefs and
// meta rows are expected on index pages, where SQLite stores tables without a rowid; profiles and
// sequence rows on table pages.
void TakeRow(void* context, bool tablePage, int64_t rowid, const std::string& payload) {
    Collector& c = *static_cast<Collector*>(context);
    if (c.expect == Collector::kSchema) return TakeSchemaRow(c, tablePage, payload);
    bool taken = false;
    if (DecodeRecord(payload, c.columns)) {
        const std::vector<Column>& col = c.columns;
        const bool any = c.expect == Collector::kAny;
        if (tablePage) {
            // SQLite stores an integer primary key as NULL in the record and keeps the number as
            // the rowid, so the id is taken from there. A stored integer is accepted if it agrees.
            if ((any || c.expect == Collector::kProfiles) && col.size() == 1 &&
                (col[0].type == Column::kNull || (col[0].type == Column::kInteger && col[0].integer == rowid)) &&
                rowid > 0) {
                if (c.profiles.insert(rowid).second) c.store->profiles.push_back(rowid);
                taken = true;
            } else if ((any || c.expect == Collector::kSequence) && col.size() == 2 &&
                       col[0].type == Column::kText && col[1].type == Column::kInteger) {
                // The sequence table has a row per table; those of other tables are sound but of
                // no use. The maximum is kept because the scan may meet an older copy with a lower
                // number.
                if (col[0].bytes == "profiles") c.store->profileSequence = std::max(c.store->profileSequence, col[1].integer);
                taken = true;
            }
        } else if ((any || c.expect == Collector::kPrefs) && col.size() == 4) {
            taken = TakePrefsRow(c);
        } else if ((any || c.expect == Collector::kMeta) && col.size() == 2 && col[0].type == Column::kText) {
            if (col[0].bytes == "current" && col[1].type == Column::kInteger) c.store->currentProfile = col[1].integer;
            taken = true;
        }
    }
    // Rows found by the scan are not counted when they fit nothing: loose pages may belong to
    // indexes or tables that are not collected here.
    if (!taken && c.expect != Collector::kAny) ++c.store->cellsSkipped;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    struct stat info;
    // Only regular files are opened: a directory has no content to read, and a pipe could block.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxSalvageBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

TSalvagedStore SalvageStoreBytes(const std::string& file, const std::string& wal) {
    TSalvagedStore store;
    // With just one of the two present the work goes on, since a journal alone can supply pages.
    if (file.empty() && wal.empty()) return store;
    PageSource pages(file, wal);
    // An id of 0 is SQLite's default for a database that never set one, so it does not rule the
    // file out. Without a valid header the id is unknown and the schema has to decide.
    if (pages.HeaderValid() && pages.ApplicationId() != 0 && pages.ApplicationId() != kStoreApplicationId) {
        store.ours = false;
        return store;
    }
    TreeReader reader(pages);
    Collector c;
    c.store = &store;
    c.expect = Collector::kSchema;
    // The schema goes first: its rows give the root pages that the walks below start from.
    reader.Walk(1, &c, TakeRow);
    // Needs a valid header and at least one schema row, because an unreadable schema says nothing
    // about whose file it is.
    if (pages.HeaderValid() && !c.roots.empty() && !c.roots.count("prefs") && !c.roots.count("profiles")) {
        // A sound schema without our tables: another program's database.
        store.ours = false;
        return store;
    }
    const std::pair<const char*, Collector::Expect> tables[] = {
        {"prefs", Collector::kPrefs}, {"profiles", Collector::kProfiles},
        {"meta", Collector::kMeta}, {"sqlite_sequence", Collector::kSequence}};
    for (const auto& [name, expect] : tables) {
        auto root = c.roots.find(name);
        // A root missing from a damaged schema is no error: the scan can still find that table's
        // leaves by shape. Page 1 is the schema's own root and cannot be another table's.
        if (root == c.roots.end() || root->second < 2) continue;
        c.expect = expect;
        reader.Walk(root->second, &c, TakeRow);
    }
    c.expect = Collector::kAny;
    reader.ScanUnreached(&c, TakeRow);
    store.pagesRead = reader.PagesRead();
    // Added, not assigned: TakeRow has already counted rows of the wrong shape here, while the
    // reader counts cells it could not read.
    store.cellsSkipped += reader.CellsSkipped();
    return store;
}

// Either file may be missing. Without the main file, pages come from the journal alone; without
// the journal, the file is read as it stands.
TSalvagedStore SalvageStoreFile(const std::string& path) {
    std::string file, wal;
    if (!ReadWholeFile(path, file)) file.clear();
    if (!ReadWholeFile(path + "-wal", wal)) wal.clear();
    return SalvageStoreBytes(file, wal);
}

}  // namespace PG50
