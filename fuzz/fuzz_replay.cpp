// The replay file: whatever the reader takes must be written back as a file it reads to the same records,
// and whatever it refuses must say why.
#include <cstdlib>
#include <string>

#include "base/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PG50::TReplay replay;
    std::string error;
    if (!PG50::TReplay::Parse(text, replay, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string written = replay.Write();
    PG50::TReplay again;
    if (!PG50::TReplay::Parse(written, again, error)) std::abort();
    if (again.Write() != written) std::abort();
    return 0;
}
