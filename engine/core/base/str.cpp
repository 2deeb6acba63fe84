// str: formatting, number reading and code point counting for the engine's UTF-8 strings.
#include "str.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "file.h"
#include "portable.h"

namespace PG50 {

// Formats printf-style text and reads numbers and code points out of the UTF-8 string. Both
// variadic formatters hand their arguments to getFormattedV, which tries a stack buffer and goes
// to the heap only for long results; a null format or a formatting error gives an empty string.
// The integer readers share a sign step and a digit step and then clamp to their own range, so too
// large a number gives the limit instead of wrapping.
str str::getFormattedV(const char* format, va_list args) {
    if (!format) return str();
    char stackBuffer[512];
    va_list copy;
    // vsnprintf uses up the list it is given, so the first try works on a copy and `args` stays
    // fresh for the second.
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    if (needed < 0) return str();
    // `needed` leaves out the ending zero, so 511 characters still fit in the 512 bytes, while 512
    // take the heap path with a buffer of 513.
    if (static_cast<size_t>(needed) < sizeof stackBuffer) return str(stackBuffer, static_cast<size_t>(needed));
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return str(buffer.data(), static_cast<size_t>(needed));
}

str str::getFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    str result = getFormattedV(format, args);
    va_end(args);
    return result;
}

// Works as getFormatted does, but its declaration has no printf attribute, so the caller must make
// the arguments match the format.
str str::getFormattedUnsafe(const char* format, ...) {
    va_list args;
    va_start(args, format);
    str result = getFormattedV(format, args);
    va_end(args);
    return result;
}

namespace {

// Skips leading blanks and reads an optional sign; returns the position of the first digit.
size_t readSign(const std::string& text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The digits at `i` as a magnitude, saturating instead of wrapping.
uint64_t readDigits(const std::string& text, size_t i) {
    uint64_t value = 0;
    constexpr uint64_t kCap = uint64_t(1) << 40;   // far above any 32-bit result, far below overflow
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Capping in each round keeps the next multiplication by ten well within 64 bits, however
        // many digits follow.
        if (value > kCap) value = kCap;
    }
    return value;
}

}  // namespace

uint32_t str::to_uint() const {
    bool negative = false;
    size_t i = readSign(text_, negative);
    // Any negative number gives 0, so "-5" does not wrap to a huge value.
    if (negative) return 0;
    uint64_t v = readDigits(text_, i);
    return v > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(v);
}

int32_t str::to_int() const {
    bool negative = false;
    size_t i = readSign(text_, negative);
    int64_t v = static_cast<int64_t>(readDigits(text_, i));
    // Negating in 64 bits lets "-2147483648" come out exactly, though its magnitude does not fit
    // an int32_t.
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

float str::to_float() const {
    bool negative = false;
    size_t i = readSign(text_, negative);
    // from_chars reads the C locale's notation whatever the process locale is, so "1.5" is 1.5 everywhere.
    float value = 0;
    const char* begin = text_.data() + i;
    const char* end = text_.data() + text_.size();
    // The sign is already taken, so this refuses a second one, as in "--1", and words such as
    // "inf" or "nan". The empty case is tested first because `begin` must not be read then.
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.')) return 0;
    auto result = pf_portable::from_chars(begin, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<float>::max();
    } else if (result.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

size_t str::codepoints() const {
    size_t count = 0;
    // The loop has no step of its own for `pos`; it ends because pf_utf8::next moves it forward.
    for (size_t pos = 0; pos < text_.size(); ++count) pf_utf8::next(text_, pos);
    return count;
}

}  // namespace PG50
