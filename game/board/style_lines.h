// The line reader of the level, item style and border style files: lines cut at their first '-' (so
// "--" starts a comment), key="value" pairs, section and tag lines in brackets.
#pragma once

#include <string>

#include "base/file.h"
#include "base/str.h"

namespace veltrana {

class styleLines {
public:
    static constexpr int kLineBuffer = 256;   // longer lines arrive in pieces of 255 bytes

    explicit styleLines(PG50::TFileRef file) : file_(std::move(file)) {}

    // The next line, cut at its first '-'; false at the end of the file.
    bool next();
    const std::string& line() const { return line_; }
    bool startsWith(char c) const { return !line_.empty() && line_[0] == c; }
    bool hasBracket() const { return line_.find('[') != std::string::npos; }
    // The text from the first '[' through the first ']' after it ("[Common]"); to the line's end, line
    // break left out, when no ']' follows.
    std::string bracketTag() const;
    // The text before the first '=' (the whole line when there is none); compared exactly by the callers.
    std::string key() const;
    // The text between the first and the second '"'. A value cut short by a '-' (or without its closing
    // quote) runs to the end of the line, without the line break.
    std::string value() const;

    // Single bytes of the rest of the file (the tile table); EOF at the end.
    int getc();

private:
    PG50::TFileRef file_;
    std::string line_;
};

}  // namespace veltrana
