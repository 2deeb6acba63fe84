// ValidatedEnum: a one-byte enumeration that stores only values inside its range.
// A value out of range is not stored; "!E! <name>: Value out of Bounds: %d" is reported instead.
#pragma once

#include <cstdint>

#include "base/str.h"

namespace veltrana {

// Where range messages go: the game's log at level 2 for every enum but the logger's own two,
// which write to the engine's debug output so a bad log level can still be reported.
enum class RangeReport : uint8_t { kLog, kDebugOutput };

void reportOutOfRange(const char* typeName, int value, RangeReport where);

template <typename Tag>
class ValidatedEnum {
public:
    using Value = typename Tag::Value;

    constexpr ValidatedEnum() = default;
    constexpr ValidatedEnum(Value v) : value_(static_cast<int8_t>(v)) {}
    // From a number read from a file, a save or the command line: checked.
    explicit ValidatedEnum(int raw) { set(raw); }

    bool set(int raw) {
        if (raw < Tag::kMin || raw > Tag::kMax) {
            reportOutOfRange(Tag::kName, raw, Tag::kReport);
            return false;
        }
        value_ = static_cast<int8_t>(raw);
        return true;
    }

    constexpr Value get() const { return static_cast<Value>(value_); }
    constexpr operator Value() const { return get(); }
    constexpr int raw() const { return value_; }

private:
    int8_t value_ = static_cast<int8_t>(Tag::kDefault);
};

}  // namespace veltrana
