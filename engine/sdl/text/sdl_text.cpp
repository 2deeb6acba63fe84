// Text measures of an SDL_ttf face.
#include "sdl_text.h"

#include <SDL_ttf.h>

#include "base/file.h"

namespace PG50::sdl_text {

bool Measure(TTF_Font* font, const std::string& utf8, bool bold, int& width, int& height) {
    width = height = 0;
    if (!font) return false;
    // The style is set on the face itself and outlasts this call, so it is set for normal text as
    // well as bold, before the size is taken.
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    if (utf8.empty()) {
        height = TTF_FontHeight(font);
        return true;
    }
    return TTF_SizeUTF8(font, utf8.c_str(), &width, &height) == 0;
}

bool HasGlyphs(TTF_Font* font, const std::string& utf8) {
    if (!font) return true;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const uint32_t c = pf_utf8::next(utf8, pos);
        // Codes below 0x20, such as a newline (0x0A), pass without the face being asked.
        if (c >= 0x20 && !TTF_GlyphIsProvided32(font, c)) return false;
    }
    return true;
}

}  // namespace PG50::sdl_text
