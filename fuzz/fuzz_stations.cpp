// The stations file: read into the world map's elements, with the player's highest and current station
// taken from the input's length so every lock state is reached.
#include <memory>

#include "fuzz_support.h"
#include "gfx/assetmap.h"
#include "worldmap/stations.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeDataFile("fuzz/stations", data, size);
    PG50::TAssetMap assets(true);
    std::unique_ptr<veltrana::mapElementsContainer> elements;
    const int highest = static_cast<int>(size % 21), current = static_cast<int>(size / 21 % 21);
    veltrana::loadStations("fuzz/stations", assets, highest, current, elements);
    return 0;
}
