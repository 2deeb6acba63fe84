// The replay file: writing it and reading it back with every field checked.
#include "replay.h"

#include <charconv>
#include <cstring>

namespace PG50 {

namespace {

// Turns a replay into lines of text and rebuilds one from such text. Writing joins a head, one
// line for each record and, if there is a result, an end line; the same pieces can be had singly,
// so a recording can be appended to as it runs. Parse walks the lines through a one-way sequence
// of parts (first line, header, records, done) and checks each field with the small helpers before
// storing it. The field order in WriteRecord and the indexes in Parse must change together, and
// both sides rely on records being in time order.
constexpr const char* kMagic = "veltrana-replay";
constexpr const char* kInputs = "inputs";
constexpr const char* kEnd = "end";

// Serves header names and the words of mark records alike. With no space allowed in a name, the
// first space on a header line is where the value starts.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// An empty value passes, and so does one with spaces, since only the characters that would break a
// line or end a C string are refused.
bool ValidValue(const std::string& value) {
    for (char c : value)
        if (c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

std::string Hex(const char* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        // Plain char may be signed, so without the cast a byte such as 0xe9 could shift to a
        // negative index. As unsigned it gives 14 and 9, hence "e9".
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Splits a line at single spaces; empty fields (two spaces) are kept, so they are refused as numbers.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        // "5 c ab" gives "5", "c" and "ab". The last field runs to the end of the line, so even an
        // empty line yields one (empty) field, and callers can read index 0.
        fields.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return fields;
}

// The whole text has to be the number: from_chars takes neither a leading blank nor "+", and the
// ptr test refuses a tail as in "12x". In that last case `out` has already been set to 12, so it
// must not be used after a false.
template <class T>
bool Number(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Also used by Parse for an event's hex text. Capitals are refused, which matches what Hex writes.
bool Digest(const std::string& text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

// A known name keeps its place in the order and only its value changes, so a name appears once, as
// Parse demands.
void TReplay::Set(const std::string& name, const std::string& value) {
    for (auto& [n, v] : header_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    header_.emplace_back(name, value);
}

// The pointer leads into header_, so a later Set that appends may leave it dangling. Null means
// the name is not there, which Parse uses to spot duplicates.
const std::string* TReplay::Find(const std::string& name) const {
    for (const auto& [n, v] : header_)
        if (n == name) return &v;
    return nullptr;
}

bool TReplay::Add(const TReplayRecord& record) {
    // Equal times are accepted, so several records within one millisecond keep the order they were
    // added in.
    if (!records_.empty() && record.timeMs < records_.back().timeMs) return false;
    records_.push_back(record);
    return true;
}

std::string TReplay::WriteHead() const {
    std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    for (const auto& [name, value] : header_) out += name + " " + value + "\n";
    return out + kInputs + "\n";
}

std::string TReplay::WriteRecord(const TReplayRecord& record) {
    std::string line = std::to_string(record.timeMs);
    switch (record.kind) {
        case TReplayRecord::kInput: {
            const TEvent& e = record.event;
            // Parse expects these fields in this order. The cast cuts positions toward zero: type
            // 3 with parameters 1 and 0 at (120.7, 45) and time 1500 becomes "1500 e 3 1 0 120
            // 45".
            line += " e " + std::to_string(e.type) + " " + std::to_string(e.param1) + " " + std::to_string(e.param2) +
                    " " + std::to_string(static_cast<int>(e.position.x)) + " " +
                    std::to_string(static_cast<int>(e.position.y));
            // strnlen stops at the array's size even if no zero ends the text. Hex keeps spaces
            // and line breaks in the text from splitting the record, and an empty text adds no
            // field, which is why Parse accepts 7 or 8 fields.
            const size_t length = strnlen(e.text, sizeof(e.text));
            if (length > 0) line += " " + Hex(e.text, length);
            break;
        }
        case TReplayRecord::kCheck: line += " c " + record.text; break;
        case TReplayRecord::kMark: line += " m " + record.text; break;
    }
    return line + "\n";
}

std::string TReplay::WriteEnd(const std::string& result) { return std::string(kEnd) + " " + result + "\n"; }

std::string TReplay::Write() const {
    std::string out = WriteHead();
    for (const TReplayRecord& record : records_) out += WriteRecord(record);
    if (!result_.empty()) out += WriteEnd(result_);
    return out;
}

bool TReplay::Parse(const std::string& text, TReplay& out, std::string& error) {
    // Cleared before any check, so old contents never survive a failed read. After a later failure
    // `out` may hold what was read before the bad line.
    out = TReplay();
    if (text.size() > kMaxBytes) {
        error = "the file is larger than a replay can be (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    enum class Part { kFirst, kHeader, kRecords, kDone } part = Part::kFirst;
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        // A last line without a line break still counts. `pos` then becomes text.size() + 1 and
        // ends the loop, while a closing line break leaves pos at text.size() and makes no extra
        // empty line.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string at = "line " + std::to_string(lineNo) + ": ";
        if (line.size() > kMaxLine) {
            error = at + "too long";
            return false;
        }
        if (part == Part::kDone) {
            error = at + "text after the end";
            return false;
        }
        if (part == Part::kFirst) {
            int version = 0;
            const std::vector<std::string> f = Fields(line);
            if (f.size() != 2 || f[0] != kMagic || !Number(f[1], version)) {
                error = at + "not a replay file";
                return false;
            }
            if (version != kVersion) {
                error = at + "a replay of version " + f[1] + "; this game reads version " + std::to_string(kVersion);
                return false;
            }
            part = Part::kHeader;
            continue;
        }
        if (part == Part::kHeader) {
            // Must come before the "name value" check, which would refuse this line for having no
            // space.
            if (line == kInputs) {
                part = Part::kRecords;
                continue;
            }
            // Only the first space splits, so the value may hold more of them. Without a space
            // `name` is the whole line, and the npos test refuses it before substr is reached.
            const size_t space = line.find(' ');
            const std::string name = line.substr(0, space);
            if (space == std::string::npos || !ValidName(name) || !ValidValue(line.substr(space + 1))) {
                error = at + "a header line is \"name value\"";
                return false;
            }
            if (out.Find(name)) {
                error = at + "the header names \"" + name + "\" twice";
                return false;
            }
            if (out.header_.size() >= kMaxHeaderValues) {
                error = at + "too many header values";
                return false;
            }
            out.header_.emplace_back(name, line.substr(space + 1));
            continue;
        }
        if (line.rfind(std::string(kEnd) + " ", 0) == 0 || line == kEnd) {
            // 4 is the length of "end " with its space. Both "end" and "end " leave the result
            // empty and are refused below.
            out.result_ = line.size() > 4 ? line.substr(4) : std::string();
            if (!ValidValue(out.result_) || out.result_.empty()) {
                error = at + "the end line holds no result";
                return false;
            }
            part = Part::kDone;
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        TReplayRecord record;
        // The size test comes first so that f[0], f[1] and later f[2] exist. Time is unsigned, so
        // "-1" fails as a number, and the kind must be a single character for the switch.
        if (f.size() < 3 || !Number(f[0], record.timeMs) || f[1].size() != 1) {
            error = at + "a record is \"time kind ...\"";
            return false;
        }
        bool ok = false;
        switch (f[1][0]) {
            case 'e': {
                record.kind = TReplayRecord::kInput;
                TEvent& e = record.event;
                int x = 0, y = 0;
                // The field count is tested before f[5] and f[6] are touched. Positions up to
                // 100000 either way are whole numbers that a float holds exactly.
                ok = (f.size() == 7 || f.size() == 8) && Number(f[2], e.type) && Number(f[3], e.param1) &&
                     Number(f[4], e.param2) && Number(f[5], x) && Number(f[6], y) && e.type >= 0 && e.type <= 255 &&
                     x >= -100000 && x <= 100000 && y >= -100000 && y <= 100000;
                e.position = TVec2(static_cast<float>(x), static_cast<float>(y));
                if (ok && f.size() == 8) {
                    const std::string& hex = f[7];
                    // Two digits make one byte, so the count must be even: "6869" is the 2 bytes
                    // of "hi". The strict "<" leaves room in e.text for the ending zero.
                    ok = Digest(hex) && hex.size() % 2 == 0 && hex.size() / 2 < sizeof(e.text);
                    for (size_t i = 0; ok && i < hex.size(); i += 2)
                        e.text[i / 2] = static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
                    // "4100" decodes to 2 bytes, but strnlen finds 1, so it is refused.
                    ok = ok && strnlen(e.text, sizeof(e.text)) == hex.size() / 2;   // no NUL inside
                }
                break;
            }
            case 'c':
                record.kind = TReplayRecord::kCheck;
                record.text = f[2];
                ok = f.size() == 3 && Digest(f[2]);
                break;
            case 'm':
                record.kind = TReplayRecord::kMark;
                record.text = f[2];
                ok = f.size() == 3 && ValidName(f[2]);
                break;
            // An unknown kind leaves `ok` false and is refused below.
            default: break;
        }
        if (!ok) {
            error = at + "a record with bad fields";
            return false;
        }
        if (!out.Add(record)) {
            error = at + "a record earlier than the one before it";
            return false;
        }
    }
    // Ending in kRecords is accepted as well as kDone, so a recording without its end line can be
    // read.
    if (part == Part::kFirst || part == Part::kHeader) {
        error = "the file ends before its inputs";
        return false;
    }
    return true;
}

}  // namespace PG50
