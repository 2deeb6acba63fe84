// str: the engine's UTF-8 string, used for every message, key and file name.
#pragma once

#include <compare>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace PG50 {

class str {
public:
    static constexpr size_t npos = std::string::npos;

    str() = default;
    str(const char* text) : text_(text ? text : "") {}
    str(std::string text) : text_(std::move(text)) {}
    str(std::string_view text) : text_(text) {}
    str(const char* data, size_t length) : text_(data, length) {}

    // printf-style formatting; the arguments are checked by the compiler.
    static str getFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The same for a format that is only known at run time (string-table texts, for example).
    static str getFormattedUnsafe(const char* format, ...);
    static str getFormattedV(const char* format, va_list args);

    const char* c_str() const { return text_.c_str(); }
    const std::string& std_str() const { return text_; }
    operator std::string_view() const { return text_; }

    size_t length() const { return text_.size(); }   // in bytes
    size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    char operator[](size_t i) const { return text_[i]; }

    // Numeric conversions read a leading number and ignore what follows; no number gives 0.
    uint32_t to_uint() const;
    int32_t to_int() const;
    float to_float() const;

    size_t find(const str& what, size_t from = 0) const { return text_.find(what.text_, from); }
    size_t rfind(const str& what, size_t from = npos) const { return text_.rfind(what.text_, from); }
    str substr(size_t from, size_t count = npos) const {
        return from >= text_.size() ? str() : str(text_.substr(from, count));
    }
    bool starts_with(std::string_view prefix) const { return text_.starts_with(prefix); }
    bool ends_with(std::string_view suffix) const { return text_.ends_with(suffix); }

    // Replaces the text in place, keeping the storage when it is big enough.
    str& assign(std::string_view text) { text_.assign(text); return *this; }
    str& operator+=(const str& other) { text_ += other.text_; return *this; }
    str& operator+=(char c) { text_ += c; return *this; }
    friend str operator+(const str& a, const str& b) { return str(a.text_ + b.text_); }
    friend str operator+(const str& a, const char* b) { return str(a.text_ + b); }
    friend str operator+(const char* a, const str& b) { return str(a + b.text_); }
    friend bool operator==(const str& a, const str& b) { return a.text_ == b.text_; }
    friend bool operator==(const str& a, const char* b) { return a.text_ == b; }
    // Through compare(): not every C++ library the game builds with has <=> on std::string yet.
    friend std::strong_ordering operator<=>(const str& a, const str& b) { return a.text_.compare(b.text_) <=> 0; }

    // Number of Unicode code points (invalid bytes count one each).
    size_t codepoints() const;

private:
    std::string text_;
};

}  // namespace PG50

template <>
struct std::hash<PG50::str> {
    size_t operator()(const PG50::str& s) const noexcept { return std::hash<std::string>()(s.std_str()); }
};
