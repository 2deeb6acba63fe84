// What every fuzz target shares: the headless engine booted once per process, with a data root and a user
// folder that are fresh temporary folders (removed at exit), so an input can only ever be written there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace fuzz {

// Boots the engine on first use: the headless backend, a temporary data root and user folder, the engine's
// debug output swallowed (VELTRANA_FUZZ_VERBOSE=1 keeps it on standard error) and the game's log off.
void boot();

// The temporary folders of this process.
const std::string& dataRoot();
const std::string& userRoot();

// Writes `bytes` as data name `name` (folders made as needed) in the temporary data root.
void writeDataFile(const std::string& name, const uint8_t* data, size_t size);
void writeDataFile(const std::string& name, const std::string& text);

}  // namespace fuzz

namespace fuzz {

// A source-tree file (data/levels/itemstyle_5 ...) as bytes; empty when it cannot be read.
std::string sourceFile(const std::string& relative);
// Copies source-tree data files into the temporary data root under the same names.
void copySourceData(const std::initializer_list<const char*>& names);

// Splits an input into pieces of the form [length: 2 bytes, little-endian][bytes]; a length past the end
// takes what is left. Used by the targets whose record is several stored values.
class pieces {
public:
    pieces(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // False when the input is used up; `out` is then empty.
    bool next(std::string& out);

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace fuzz

namespace fuzz {
// Forgets what the headless backend recorded (draws, plays), so a long run does not grow.
void clearRecords();
}  // namespace fuzz

namespace veltrana {
class userData;
}

namespace fuzz {
// The settings object (and so the preferences store in the temporary user folder) with one current player,
// and the player's progress object; made once per process.
veltrana::userData& bootPlayer();
// A fresh level start as the play window makes it: the board reset, level `name` loaded (with the style
// files it names) and, when it loaded, the board dealt.
void loadAndDeal(const std::string& name);
}  // namespace fuzz
