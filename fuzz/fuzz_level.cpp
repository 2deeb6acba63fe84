// Level files: the file as the play window loads it (its sections, the tile table, the style files it
// names), then the board dealt on it.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    // The style files the shipped levels name, so a level can reach them.
    fuzz::copySourceData({"levels/itemstyle_4", "levels/itemstyle_5", "levels/itemstyle_6", "levels/itemstyle_7",
                          "levels/borderstyle_gold", "levels/borderstyle_silver"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeDataFile("fuzz/level", data, size);
    fuzz::loadAndDeal("fuzz/level");
    return 0;
}
