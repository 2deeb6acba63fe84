// jsonWriter: the one JSON object a command prints, written field by field.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace veltrana::sim {

// One member of an object in a list of objects: a whole number or a text.
struct jsonMember {
    std::string name;
    std::variant<int64_t, std::string> value;
};

class jsonWriter {
public:
    // oneLine: the whole object on one line (a record of a stream of lines), else one field a line.
    explicit jsonWriter(bool oneLine = false) : oneLine_(oneLine) {}

    void field(const std::string& name, int64_t value);
    void field(const std::string& name, const std::vector<int>& values);
    void field(const std::string& name, const std::vector<std::string>& texts);
    // A list of short lists of whole numbers, one inner list a line.
    void field(const std::string& name, const std::vector<std::vector<int64_t>>& rows);
    // A list of objects, one object a line, members in the order given.
    void field(const std::string& name, const std::vector<std::vector<jsonMember>>& rows);
    void flag(const std::string& name, bool value);
    // A list of values written as JSON already, one a line.
    void rawList(const std::string& name, const std::vector<std::string>& values);
    // An object of whole numbers, on one line, in the order given.
    void object(const std::string& name, const std::vector<std::pair<std::string, int64_t>>& members);
    // A value that is JSON text already (a nested object, a list of objects, null).
    void raw(const std::string& name, const std::string& json);
    // The same, indented one level deeper where it breaks lines, for a value made by nested().
    void json(const std::string& name, const std::string& value);
    // The object with its closing brace, to nest in another one.
    std::string nested() const;
    // The object with its closing brace and a line break.
    std::string finish() const;

    // A JSON string literal; bytes that are not UTF-8 become U+FFFD.
    static std::string quote(const std::string& text);

private:
    void key(const std::string& name);
    std::string out_ = "{";
    bool first_ = true;
    bool oneLine_ = false;
};

}  // namespace veltrana::sim
