// Text markup: parsed as the text graphics parse it, then laid out and drawn in a narrow box, wrapped and
// not, so the line breaking and the clipping see every run the parser gives.
#include <string>

#include "fuzz_support.h"
#include "gfx/renderer.h"
#include "text/markup.h"
#include "text/textgraphic.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    // Enough of a font file for the headless backend to lay text out with it.
    fuzz::writeDataFile("fonts/fuzz.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
    fuzz::writeDataFile("fonts/fuzz.mvec", "file = fonts/fuzz.ttf\nsize = 14\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the layout: its low bits are the text graphic's flags, the rest the box width.
    const uint32_t flags = data[0] & 0x1f;
    const int width = (data[0] >> 5) * 40;
    const PG50::str text(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    PG50::TTextStyle base;
    (void)PG50::pfParseMarkup(text, base, false);
    (void)PG50::pfParseMarkup(text, base, true);
    (void)PG50::pfEscapeMarkup(text);

    PG50::TTextGraphic graphic(text, width, 120, flags, "fonts/fuzz.mvec", 0, PG50::TColor());
    (void)graphic.GetTextBounds(1.5f);
    (void)graphic.GetLineCount();
    graphic.SetStartLine(1.5f);
    PG50::TRenderer::Begin2d();
    graphic.Draw(PG50::TVec2(10, 10), 60, 2.0f);
    PG50::TRenderer::End2d();
    fuzz::clearRecords();
    return 0;
}
