// The text markup: a small HTML-like language turned into styled runs.
//
//   <font color='rrggbbaa'> ... </font>   colour (also 'rrggbb'; quotes ' or "; '=' optional), size = "N" in
//                                         pixels; font tags nest and </font> goes back to the enclosing style
//   <b> ... </b>                          bold
//   <u> ... </u> (also <\u>)              underline
//   <br> or a line break character       a new line
//   &lt; &gt; &amp;                       the characters < > &
// Anything else that looks like a tag is shown as written, so stray '<' never swallows text.
#pragma once

#include <string>
#include <vector>

#include "base/pgmath.h"
#include "base/str.h"

namespace PG50 {

struct TTextStyle {
    TColor color;         // the graphic's own colour until a <font color> changes it
    int size = 16;        // pixel size
    bool bold = false;
    bool underline = false;
    bool hasColor = false; // a <font color> set `color` (it is then not tinted by the graphic's colour)
    bool operator==(const TTextStyle&) const = default;
};

struct TTextRun {
    std::string text;     // UTF-8, no line breaks inside
    TTextStyle style;
    bool lineBreak = false;   // a line break; `text` is empty then
    bool operator==(const TTextRun&) const = default;
};

// Splits `text` into runs. With `plain` nothing is interpreted except line breaks: text from a player is
// shown exactly as written. Adjacent pieces of the same style are merged into one run.
std::vector<TTextRun> pfParseMarkup(const str& text, const TTextStyle& base, bool plain = false);

// The text with every character that means something to the markup written as an entity, so that
// a player's name can be placed inside a marked-up string and is shown as the player typed it.
str pfEscapeMarkup(const str& text);

}  // namespace PG50
