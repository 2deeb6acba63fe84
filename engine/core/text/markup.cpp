// The text markup reader: tags and entities in, styled runs out.
#include "markup.h"

#include <cctype>
#include <string_view>

namespace PG50 {

namespace {

// A tag longer than this is not a tag but text that happens to contain '<'.
constexpr size_t kMaxTagLength = 256;

// Works byte for byte, so the result is as long as the input and offsets into one fit the other.
// The cast to unsigned char matters because std::tolower is undefined for the negative values that
// UTF-8 bytes have where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's characters, not a copy, so it must not outlive them.
// All-blank input gives an empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// True for empty text, so callers must check the length themselves.
bool IsHex(std::string_view text) {
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Reads name/value pairs of a font tag. Values may be quoted with ' or ", and the '=' may be left out
// (both "color='ff0000'" and "color 'ff0000'" appear in the game's texts).
void ApplyFontAttributes(std::string_view attributes, TTextStyle& style) {
    // Each pass of the loop moves i forward by at least one character, whatever the input, so
    // malformed attributes cannot hang it. Attributes that are unknown or have a bad value leave
    // the style as it was.
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
    };
    while (i < attributes.size()) {
        skipSpace();
        size_t nameStart = i;
        while (i < attributes.size() && std::isalpha(static_cast<unsigned char>(attributes[i]))) ++i;
        // Also reached when trailing blanks ran i to the end; i then goes one past the size, which
        // the loop condition still handles.
        if (i == nameStart) {
            ++i;   // a stray character: step over it
            continue;
        }
        std::string name = Lower(attributes.substr(nameStart, i - nameStart));
        skipSpace();
        if (i < attributes.size() && attributes[i] == '=') {
            ++i;
            skipSpace();
        }
        std::string_view value;
        if (i < attributes.size() && (attributes[i] == '\'' || attributes[i] == '"')) {
            char quote = attributes[i++];
            size_t end = attributes.find(quote, i);
            // With the closing quote missing, the value takes the rest of the tag, later
            // attributes included.
            if (end == std::string_view::npos) end = attributes.size();
            value = attributes.substr(i, end - i);
            i = end < attributes.size() ? end + 1 : end;
        } else {
            size_t valueStart = i;
            while (i < attributes.size() && !std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
            value = attributes.substr(valueStart, i - valueStart);
        }
        value = Trim(value);
        if (name == "color" || name == "colour") {
            if (!value.empty() && value.front() == '#') value.remove_prefix(1);
            // The length test comes first because IsHex accepts an empty value.
            if ((value.size() == 6 || value.size() == 8) && IsHex(value)) {
                style.color = TColor::FromHex(std::string(value).c_str());
                style.hasColor = true;
            }
        } else if (name == "size") {
            // At most four digits are read, so a long number cannot overflow; it is no size.
            int size = 0;
            bool digits = !value.empty() && value.size() <= 4;
            for (size_t d = 0; digits && d < value.size(); ++d) {
                if (!std::isdigit(static_cast<unsigned char>(value[d]))) digits = false;
                else size = size * 10 + (value[d] - '0');
            }
            // "0020" gives 20, while "0", "513" and "12px" keep the enclosing size.
            if (digits && size > 0 && size <= 512) style.size = size;
        }
    }
}

class RunBuilder {
public:
    explicit RunBuilder(std::vector<TTextRun>& runs) : runs_(runs) {}

    void Text(std::string_view text, const TTextStyle& style) {
        if (text.empty()) return;
        // A break run is never extended, since its text must stay empty; text after it starts a
        // new run even in the same style.
        if (!runs_.empty() && !runs_.back().lineBreak && runs_.back().style == style) {
            runs_.back().text.append(text);
            return;
        }
        TTextRun run;
        run.text = std::string(text);
        run.style = style;
        runs_.push_back(std::move(run));
    }

    // The break carries a style because the layout takes the height of an empty line from its
    // size.
    void Break(const TTextStyle& style) {
        TTextRun run;
        run.style = style;
        run.lineBreak = true;
        runs_.push_back(std::move(run));
    }

private:
    std::vector<TTextRun>& runs_;
};

}  // namespace

// Text is gathered lazily: s[textStart, i) is what has been scanned but not yet emitted. Ordinary
// characters just advance i; a recognised tag, entity or control character emits that stretch and
// moves textStart past itself.
std::vector<TTextRun> pfParseMarkup(const str& text, const TTextStyle& base, bool plain) {
    std::vector<TTextRun> runs;
    RunBuilder out(runs);
    const std::string& s = text.std_str();

    // Bold and underline are counted apart from the font stack, so </font> restores colour and
    // size but does not close a <b> opened inside it.
    std::vector<TTextStyle> fontStack;
    TTextStyle style = base;
    // A bold base counts as one open tag, so a single </b> in the text turns it off.
    int bold = base.bold ? 1 : 0;
    int underline = base.underline ? 1 : 0;
    auto current = [&] {
        TTextStyle now = style;
        now.bold = bold > 0;
        now.underline = underline > 0;
        return now;
    };

    size_t i = 0;
    size_t textStart = 0;
    // Does not move textStart; the caller must do so, or the same text is emitted twice.
    auto flush = [&](size_t end) {
        out.Text(std::string_view(s).substr(textStart, end - textStart), current());
    };

    while (i < s.size()) {
        char c = s[i];
        // '\r' is dropped, so "\r\n" makes one break. This comes before the plain test, so tabs
        // become blanks in plain text too.
        if (c == '\n' || c == '\r' || c == '\t') {
            flush(i);
            if (c == '\n') out.Break(current());
            else if (c == '\t') out.Text(" ", current());
            textStart = ++i;
            continue;
        }
        if (plain) {
            ++i;
            continue;
        }
        if (c == '&') {
            static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
                {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
            bool matched = false;
            for (const auto& [entity, replacement] : kEntities) {
                // The replacement is not scanned again: "&amp;lt;" comes out as the visible text
                // "&lt;".
                if (std::string_view(s).substr(i, entity.size()) == entity) {
                    flush(i);
                    out.Text(replacement, current());
                    i += entity.size();
                    textStart = i;
                    matched = true;
                    break;
                }
            }
            if (!matched) ++i;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        size_t close = s.find('>', i + 1);
        // In "1 < 2 <b>" the first '<' is at 2, the next at 6 and the '>' at 8, so the first one
        // is text and the second can still open a tag.
        size_t nextOpen = s.find_first_of("<\n", i + 1);
        if (close == std::string::npos || (nextOpen != std::string::npos && nextOpen < close) ||
            close - i > kMaxTagLength) {
            ++i;   // not a tag: the '<' stays in the text
            continue;
        }
        std::string_view inner = Trim(std::string_view(s).substr(i + 1, close - i - 1));
        std::string tag = Lower(inner);
        bool known = true;
        // Taken before the branches below change the style, because the pending text is emitted
        // after them.
        TTextStyle before = current();
        if (tag == "b") {
            ++bold;
        } else if (tag == "/b") {
            // Surplus closing tags are ignored; a negative count would swallow a later <b>.
            if (bold > 0) --bold;
        } else if (tag == "u") {
            ++underline;
        } else if (tag == "/u" || tag == "\\u") {
            if (underline > 0) --underline;
        } else if (tag == "br" || tag == "br/" || tag == "br /") {
        } else if (tag == "font" || (tag.starts_with("font") && std::isspace(static_cast<unsigned char>(tag[4])))) {
            // Pushed even when the tag has no usable attribute, so that its </font> pops its own
            // entry and not an outer one.
            fontStack.push_back(style);
            ApplyFontAttributes(inner.substr(4), style);
        } else if (tag == "/font") {
            if (!fontStack.empty()) {
                style = fontStack.back();
                fontStack.pop_back();
            }
        } else {
            known = false;
        }
        if (!known) {
            // Just the '<' is passed over, so entities inside an unknown tag are still replaced.
            ++i;   // unknown tags are shown as written
            continue;
        }
        // Text before the tag keeps the style it was written in.
        out.Text(std::string_view(s).substr(textStart, i - textStart), before);
        // Among the known tags, the line break forms alone start with "br".
        if (tag.starts_with("br")) out.Break(current());
        i = close + 1;
        textStart = i;
    }
    flush(s.size());
    return runs;
}

// One pass over the input, so the '&' of an entity just written is not escaped again: "a<b&"
// becomes "a&lt;b&amp;". Line breaks pass through and still break the line when parsed.
str pfEscapeMarkup(const str& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text.std_str()) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return str(std::move(out));
}

}  // namespace PG50
