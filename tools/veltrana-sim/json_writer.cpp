// jsonWriter: JSON text of the simulator's results.
#include "json_writer.h"

#include <cstdio>

#include "base/file.h"

namespace veltrana::sim {

// Builds the object by appending to one string that starts as an open brace. Each member begins
// with key(), which writes the separator and the quoted name, and its value follows at once, so
// members come out in call order and repeated names are not noticed. quote() escapes what JSON
// requires and copies other valid text byte for byte. finish() and nested() close a copy and leave
// the writer open.
std::string jsonWriter::quote(const std::string& text) {
    // The decoder gives 0xFFFD for a bad byte as well as for a real U+FFFD, so the source bytes
    // are compared with these three to tell them apart.
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";   // U+FFFD as it stands in the text
    std::string out = "\"";
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const uint32_t cp = PG50::pf_utf8::next(text, pos);
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (cp < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
                    out += escaped;
                } else if (cp == 0xFFFD && text.compare(start, pos - start, kReplacement) != 0) {
                    out += "\\ufffd";   // a byte that is not UTF-8
                } else {
                    out.append(text, start, pos - start);
                }
        }
    }
    return out + "\"";
}

// The value is appended unchecked, so it has to be one complete JSON value.
void jsonWriter::raw(const std::string& name, const std::string& json) {
    key(name);
    out_ += json;
}

void jsonWriter::json(const std::string& name, const std::string& value) {
    key(name);
    // A nested value is indented one level deeper; string literals hold no raw line breaks.
    for (char c : value) {
        out_ += c;
        // A member at two spaces in the nested text moves to four, and its closing brace from the
        // margin to two.
        if (c == '\n') out_ += "  ";
    }
}

std::string jsonWriter::nested() const { return out_ + "\n}"; }

void jsonWriter::key(const std::string& name) {
    // The separator goes before a member, so the last one never leaves a trailing comma, whichever
    // call makes it.
    if (oneLine_)
        out_ += first_ ? "" : ", ";
    else
        out_ += first_ ? "\n  " : ",\n  ";
    first_ = false;
    out_ += quote(name) + ": ";
}

void jsonWriter::field(const std::string& name, int64_t value) {
    key(name);
    out_ += std::to_string(value);
}

void jsonWriter::field(const std::string& name, const std::vector<int>& values) {
    key(name);
    out_ += "[";
    for (size_t i = 0; i < values.size(); ++i) out_ += (i ? ", " : "") + std::to_string(values[i]);
    out_ += "]";
}

void jsonWriter::field(const std::string& name, const std::vector<std::string>& texts) {
    key(name);
    if (texts.empty()) {
        out_ += "[]";
        return;
    }
    out_ += "[";
    const char* between = oneLine_ ? ", " : ",\n    ";
    for (size_t i = 0; i < texts.size(); ++i) out_ += (i ? between : (oneLine_ ? "" : "\n    ")) + quote(texts[i]);
    out_ += oneLine_ ? "]" : "\n  ]";
}

void jsonWriter::field(const std::string& name, const std::vector<std::vector<int64_t>>& rows) {
    key(name);
    if (rows.empty()) {
        out_ += "[]";
        return;
    }
    out_ += "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        out_ += i ? ",\n    [" : "\n    [";
        for (size_t j = 0; j < rows[i].size(); ++j) out_ += (j ? ", " : "") + std::to_string(rows[i][j]);
        out_ += "]";
    }
    out_ += "\n  ]";
}

void jsonWriter::field(const std::string& name, const std::vector<std::vector<jsonMember>>& rows) {
    std::vector<std::string> objects;
    for (const std::vector<jsonMember>& row : rows) {
        std::string object = "{";
        for (size_t j = 0; j < row.size(); ++j) {
            const jsonMember& m = row[j];
            object += (j ? ", " : "") + quote(m.name) + ": ";
            if (const int64_t* n = std::get_if<int64_t>(&m.value))
                object += std::to_string(*n);
            else
                object += quote(std::get<std::string>(m.value));
        }
        objects.push_back(object + "}");
    }
    // rawList writes the key, so calling key() here as well would print the name twice.
    rawList(name, objects);
}

void jsonWriter::flag(const std::string& name, bool value) {
    key(name);
    out_ += value ? "true" : "false";
}

void jsonWriter::object(const std::string& name, const std::vector<std::pair<std::string, int64_t>>& members) {
    key(name);
    out_ += "{";
    for (size_t i = 0; i < members.size(); ++i)
        out_ += (i ? ", " : "") + quote(members[i].first) + ": " + std::to_string(members[i].second);
    out_ += "}";
}

void jsonWriter::rawList(const std::string& name, const std::vector<std::string>& values) {
    key(name);
    // An empty list is written as [] at once, since the general path would leave a line break
    // between the brackets.
    if (values.empty()) {
        out_ += "[]";
        return;
    }
    out_ += "[";
    for (size_t i = 0; i < values.size(); ++i) out_ += (i ? ",\n    " : "\n    ") + values[i];
    out_ += "\n  ]";
}

// With no members this gives "{}" in one-line mode, and the two braces on separate lines
// otherwise.
std::string jsonWriter::finish() const { return out_ + (oneLine_ ? "}\n" : "\n}\n"); }

}  // namespace veltrana::sim
