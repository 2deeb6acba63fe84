// Font descriptors: parsed, then loaded by name as the text graphics load them (the TTF file they name
// resolved in the data tree), measured and rendered at the sizes they give.
#include <string>

#include "fuzz_support.h"
#include "base/platform.h"
#include "text/font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    fuzz::writeDataFile("fonts/fuzz.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
    fuzz::writeDataFile("fonts/broken.ttf", std::string("BAD!", 4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PG50::TFontDescriptor descriptor;
    (void)PG50::TFont::ParseDescriptor(text, "fonts/input.mvec", descriptor);

    fuzz::writeDataFile("fonts/input.mvec", text);
    PG50::TFont::ResetDefaults();
    {
        PG50::TFontRef font = PG50::TFont::Get("fonts/input.mvec");
        int width = 0, height = 0;
        font->Measure("Veltrana", font->GetDefaultSize(), false, width, height);
        font->Measure("\xe2\x82\xac", font->GetDefaultSize() * 40, true, width, height);
        const PG50::BackendTextureId id = font->Render("Veltrana", font->GetDefaultSize(), true, true, width, height);
        if (id != 0) font->GetBackendFont(font->GetDefaultSize());   // the face stays cached
        if (id != 0)
            if (PG50::TBackend* backend = PG50::TPlatform::GetInstance()->GetBackend()) backend->DestroyTexture(id);
    }
    PG50::TFont::ResetDefaults();
    fuzz::clearRecords();
    return 0;
}
