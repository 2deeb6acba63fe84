// Measuring text with an SDL_ttf face, as the SDL backend does it; also used by checks that measure the shipped
// fonts without a window.
#pragma once

#include <string>

struct _TTF_Font;

namespace PG50::sdl_text {

// Width and height of one line; bold as asked. An empty line has the face's height and no width.
bool Measure(_TTF_Font* font, const std::string& utf8, bool bold, int& width, int& height);
// Whether the face has a glyph for every printable character of the text.
bool HasGlyphs(_TTF_Font* font, const std::string& utf8);

}  // namespace PG50::sdl_text
