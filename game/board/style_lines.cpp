// The line reader of the level and style files.
#include "board/style_lines.h"

namespace veltrana {

namespace {

std::string withoutLineBreak(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

// A line without a '-' keeps its line break in line_, while a cut line loses it together with the
// rest. Each piece of an overlong line is cut on its own, so a '-' in one piece does not hide the
// next.
bool styleLines::next() {
    char buffer[kLineBuffer];
    if (!PG50::pf_gets(buffer, kLineBuffer, file_)) {
        line_.clear();
        return false;
    }
    line_ = buffer;
    const size_t dash = line_.find('-');
    if (dash != std::string::npos) line_.resize(dash);
    return true;
}

std::string styleLines::bracketTag() const {
    const size_t open = line_.find('[');
    if (open == std::string::npos) return std::string();
    const size_t close = line_.find(']', open);
    if (close == std::string::npos) return withoutLineBreak(line_.substr(open));
    return line_.substr(open, close - open + 1);
}

// Blanks before the '=' stay in the key: width = "3" gives "width" with a trailing space.
std::string styleLines::key() const {
    const size_t eq = line_.find('=');
    return eq == std::string::npos ? line_ : line_.substr(0, eq);
}

// With name="left-right" the line has already been cut to name="left, so the value is left.
std::string styleLines::value() const {
    const size_t open = line_.find('"');
    if (open == std::string::npos) return std::string();
    const size_t close = line_.find('"', open + 1);
    if (close == std::string::npos) return withoutLineBreak(line_.substr(open + 1));
    return line_.substr(open + 1, close - open - 1);
}

// Reads on from where the last next() stopped, as both share one file position.
int styleLines::getc() { return PG50::pf_getc(file_); }

}  // namespace veltrana
