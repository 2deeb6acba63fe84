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
    void field(const std::string& name, int64_t value);
    void field(const std::string& name, const std::vector<int>& values);
    void field(const std::string& name, const std::vector<std::string>& texts);
    // A list of short lists of whole numbers, one inner list a line.
    void field(const std::string& name, const std::vector<std::vector<int64_t>>& rows);
    // A list of objects, one object a line, members in the order given.
    void field(const std::string& name, const std::vector<std::vector<jsonMember>>& rows);
    void flag(const std::string& name, bool value);
    // A value the caller has written as JSON already; a list of such values, one a line.
    void raw(const std::string& name, const std::string& json);
    void rawList(const std::string& name, const std::vector<std::string>& values);
    // An object of whole numbers, on one line, in the order given.
    void object(const std::string& name, const std::vector<std::pair<std::string, int64_t>>& members);
    // The object with its closing brace and a line break.
    std::string finish() const;

    // A JSON string literal; bytes that are not UTF-8 become U+FFFD.
    static std::string quote(const std::string& text);

private:
    void key(const std::string& name);
    // A list of `count` entries, one a line; `entry(i)` gives entry i's JSON text.
    template <typename Entry>
    void list(size_t count, Entry entry);
    std::string out_ = "{";
    bool first_ = true;
};

}  // namespace veltrana::sim
