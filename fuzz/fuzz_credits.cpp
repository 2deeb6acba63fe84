// The credits file: read by the credits screen its layout opens, split into its columns with the headers
// marked up, laid out and drawn scrolled to several moments of its loop.
#include <string>

#include "fuzz_support.h"
#include "headless/headless_backend.h"
#include "script/script.h"
#include "app/entry.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    fuzz::writeDataFile("fonts/fuzz.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
    fuzz::writeDataFile("fuzz/credits.lua",
                        "return { type = 'CreditsWindow', name = 'credits', x = 0, y = 0, w = 800, h = 600,"
                        "  font = 'fonts/fuzz.ttf', fontsize = 20, columngap = 40, columnwidth = 300,"
                        "  time = 10000, intropause = 1000, file = 'fuzz/credits.txt',"
                        "  fontcolor = 'ffffffff', headercolor = 'f0c040ff' }");
    fuzz::writeDataFile("fuzz/empty.lua", "return { type = 'Window', name = 'empty' }");
    veltrana::registerWindowTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeDataFile("fuzz/credits.txt", data, size);
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    manager->GetScript()->DoLuaString("ShowScreen('fuzz/credits.lua')");
    PG50::THeadlessBackend* backend = PG50::THeadlessBackend::GetCurrent();
    for (int frame = 0; frame < 3; ++frame) {
        backend->BeginFrame();
        manager->DrawStack();
        backend->EndFrame();
        backend->Advance(6000);
    }
    manager->GetScript()->DoLuaString("ShowScreen('fuzz/empty.lua')");
    fuzz::clearRecords();
    return 0;
}
