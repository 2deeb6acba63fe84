// SDL_ttf faces behind the headless backend's font measurer, measured with the SDL backend's own functions.
#include "ttf_measurer.h"

#include <SDL_ttf.h>

#include "text/sdl_text.h"

namespace layout_test {

// Opens SDL_ttf fonts under numeric handles and hands measuring requests to the SDL text
// functions. Open fills the map that Face reads for the other calls, and the destructor closes the
// fonts still in it.
TtfMeasurer::TtfMeasurer() { ready_ = TTF_Init() == 0; }

TtfMeasurer::~TtfMeasurer() {
    for (auto& [handle, font] : fonts_) TTF_CloseFont(font);
    // Comes after the fonts are closed, since they may not be closed once SDL_ttf is shut down.
    if (ready_) TTF_Quit();
}

_TTF_Font* TtfMeasurer::Face(uint32_t handle) const {
    auto it = fonts_.find(handle);
    return it == fonts_.end() ? nullptr : it->second;
}

uint32_t TtfMeasurer::Open(const std::string& path, int pixelSize) {
    TTF_Font* font = ready_ ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
    // Zero reports failure; handles start at 1, so the first font is not mistaken for one.
    if (!font) return 0;
    fonts_[next_] = font;
    return next_++;
}

void TtfMeasurer::Close(uint32_t handle) {
    if (TTF_Font* font = Face(handle)) TTF_CloseFont(font);
    fonts_.erase(handle);
}

bool TtfMeasurer::Measure(uint32_t handle, const std::string& utf8, bool bold, int& width, int& height) {
    return PG50::sdl_text::Measure(Face(handle), utf8, bold, width, height);
}

int TtfMeasurer::LineHeight(uint32_t handle) {
    TTF_Font* font = Face(handle);
    return font ? TTF_FontLineSkip(font) : 0;
}

bool TtfMeasurer::HasGlyphs(uint32_t handle, const std::string& utf8) {
    return PG50::sdl_text::HasGlyphs(Face(handle), utf8);
}

}  // namespace layout_test
