// Border style files: read for a level whose table has cells without tiles all round, so every border
// piece is placed.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    fuzz::copySourceData({"levels/itemstyle_5"});
    fuzz::writeDataFile("fuzz/level", fuzz::sourceFile("data/levels/1-new"));
    std::string level = fuzz::sourceFile("data/levels/1-new");
    const std::string from = "levels/borderstyle_gold";
    if (const size_t at = level.find(from); at != std::string::npos) level.replace(at, from.size(), "fuzz/border");
    fuzz::writeDataFile("fuzz/level", level);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeDataFile("fuzz/border", data, size);
    fuzz::loadAndDeal("fuzz/level");
    return 0;
}
