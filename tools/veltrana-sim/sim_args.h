// Reading the simulator's command-line values, and the options every command on one level shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board_types.h"
#include "sim_engine.h"

namespace veltrana::sim {

// A whole number from `low` to `high`, written in decimal digits only.
bool parseWhole(const std::string& text, int64_t low, int64_t high, int64_t& value);
// The same for the whole unsigned range (run seeds are 64-bit).
bool parseWhole(const std::string& text, uint64_t low, uint64_t high, uint64_t& value);

// A board cell written "C,R", with C in 0..21 and R in 0..11.
bool parseCell(const std::string& text, boardPos& cell);

// The level a command plays.
struct levelChoice {
    int station = 0;   // 0..19
    int level = 0;     // 0..5
    bool haveStation = false, haveLevel = false;
};

// Walks a command's arguments one at a time.
class argReader {
public:
    explicit argReader(const std::vector<std::string>& args) : args_(args) {}

    // Moves on to the next argument; false when there is none.
    bool next() { return ++index_ < args_.size(); }
    const std::string& arg() const { return args_[index_]; }
    // The value after the argument as a whole number from `low` to `high`; false, with a message, otherwise.
    bool number(int64_t low, int64_t high, int64_t& value);
    bool number(uint64_t low, uint64_t high, uint64_t& value);
    // The value after the argument; false when there is none.
    bool text(std::string& value);
    // --station, --level, --seed, --data and --user: true when the argument is one of them; `ok` is then
    // false when its value could not be used (the message is written).
    bool levelOption(levelChoice& choice, engineOptions& engine, bool& ok);

private:
    const std::vector<std::string>& args_;
    size_t index_ = static_cast<size_t>(-1);
};

}  // namespace veltrana::sim
