// Picture headers as the headless backend reads them: the PNG IHDR, or the first JPEG start-of-frame
// marker, for the width and height.
#include "base/platform.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeDataFile("fuzz/picture", data, size);
    PG50::TBackend* backend = PG50::TPlatform::GetInstance()->GetBackend();
    int width = 0, height = 0;
    const PG50::BackendTextureId id = backend->LoadTexture(fuzz::dataRoot() + "/fuzz/picture", width, height);
    if (id != 0) backend->DestroyTexture(id);
    return 0;
}
