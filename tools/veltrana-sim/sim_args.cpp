// Reading the simulator's command-line values.
#include "sim_args.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "board/board.h"
#include "progress/records.h"

namespace veltrana::sim {

namespace {

// Parses and range-checks the numbers, cells and option values of the command line. The parseWhole
// overloads do the work: onlyDigits limits the length and rules out signs and spaces, then the C
// conversion and the range test follow. argReader reads the value behind the current argument and
// moves past it only when it is accepted, so a rejected number is still the next argument.
bool onlyDigits(const std::string& text, size_t most) {
    if (text.empty() || text.size() > most) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The value after args[index] as a whole number from `low` to `high`; a message when it is not one.
template <typename Whole>
bool readNumber(const std::vector<std::string>& args, size_t& index, Whole low, Whole high, Whole& value) {
    if (index + 1 < args.size() && parseWhole(args[index + 1], low, high, value)) {
        ++index;
        return true;
    }
    std::cerr << "veltrana-sim: " << args[index] << " needs a whole number from " << low << " to " << high << "\n";
    return false;
}

}  // namespace

bool parseWhole(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    // Any 18 digits fit an int64_t, whose maximum has 19, so strtoll cannot overflow; longer texts
    // are refused even with leading zeros.
    if (!onlyDigits(text, 18)) return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

bool parseWhole(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
    // UINT64_MAX has 20 digits, but so does 99999999999999999999, which is too large. strtoull
    // reports that only through errno, so errno is cleared first.
    if (!onlyDigits(text, 20)) return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && value >= low && value <= high;
}

// "C,R" with C in 0..21 and R in 0..11.
bool parseCell(const std::string& text, boardPos& cell) {
    // Splits at the first comma: "3,4,5" leaves "4,5" as the row, which is refused for its comma.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    int64_t col = 0, row = 0;
    if (!parseWhole(text.substr(0, comma), 0, kBoardCols - 1, col) ||
        !parseWhole(text.substr(comma + 1), 0, kBoardRows - 1, row)) {
        return false;
    }
    cell = boardPos{static_cast<int>(col), static_cast<int>(row)};
    return true;
}

bool argReader::number(int64_t low, int64_t high, int64_t& value) { return readNumber(args_, index_, low, high, value); }

bool argReader::number(uint64_t low, uint64_t high, uint64_t& value) {
    return readNumber(args_, index_, low, high, value);
}

bool argReader::text(std::string& value) {
    if (index_ + 1 >= args_.size()) return false;
    value = args_[++index_];
    return true;
}

bool argReader::levelOption(levelChoice& choice, engineOptions& engine, bool& ok) {
    const std::string name = arg();
    int64_t n = 0;
    ok = true;
    if (name == "--station") {
        ok = number(0, kStationCount - 1, n);
        // Stored even when the value was refused; haveStation tells whether it counts.
        choice.station = static_cast<int>(n);
        choice.haveStation = ok;
    } else if (name == "--level") {
        ok = number(0, kLevelsPerStation - 1, n);
        choice.level = static_cast<int>(n);
        choice.haveLevel = ok;
    } else if (name == "--seed") {
        ok = number(0, INT64_MAX, n);
        engine.seed = static_cast<uint64_t>(n);
    } else if (name == "--data" || name == "--user") {
        ok = text(name == "--data" ? engine.dataDir : engine.userDir);
        if (!ok) std::cerr << "veltrana-sim: " << name << " needs a folder\n";
    } else {
        // Not a shared option: the reader has not moved, so the caller can still match the
        // argument against its own.
        return false;
    }
    return true;
}

}  // namespace veltrana::sim
