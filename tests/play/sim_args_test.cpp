// The simulator's command-line numbers: what a script may pass and what is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim_args.h"

namespace veltrana::sim {
namespace {

// Both bounds are inclusive, so 10 passes in 0 to 10 and 11 does not. Only bare digits count: "-1"
// is refused although -5 to 5 contains it, while "007" is read as decimal 7.
TEST(SimArgs, WholeNumbersAreDigitsInRange) {
    struct signedCase {
        const char* text;
        int64_t low, high;
        bool ok;
        int64_t value;
    } signedCases[] = {
        {"0", 0, 10, true, 0},           {"10", 0, 10, true, 10},       {"11", 0, 10, false, 0},
        {"-1", -5, 5, false, 0},         {"+3", 0, 10, false, 0},       {"3 ", 0, 10, false, 0},
        {"", 0, 10, false, 0},           {"0x10", 0, 100, false, 0},    {"007", 0, 10, true, 7},
        {"999999999999999999", 0, INT64_MAX, true, 999999999999999999},
        {"9999999999999999999", 0, INT64_MAX, false, 0},  // past 64 bits signed: refused, not wrapped
    };
    for (const auto& c : signedCases) {
        // No row expects -42, so a call that reports success without storing a number fails the
        // comparison below.
        int64_t value = -42;
        EXPECT_EQ(parseWhole(c.text, c.low, c.high, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // 99999999999999999999 has 20 digits, as many as UINT64_MAX, so counting digits could not
    // refuse it.
    struct unsignedCase {
        const char* text;
        bool ok;
        uint64_t value;
    } unsignedCases[] = {
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},  // one past the top would wrap to 0 without the range check
        {"99999999999999999999", false, 0},
        {"184467440737095516150", false, 0},
        {"-1", false, 0},
    };
    for (const auto& c : unsignedCases) {
        uint64_t value = 42;
        // The braces give the lower bound the same 64-bit unsigned type as the value.
        EXPECT_EQ(parseWhole(c.text, uint64_t{0}, UINT64_MAX, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SimArgs, ReaderTakesTheValueAfterItsOption) {
    const std::vector<std::string> args = {"--runs", "12", "--seed", "18446744073709551615", "--jobs"};
    argReader reader(args);
    ASSERT_TRUE(reader.next());
    int64_t runs = 0;
    // Reading the number also moves past "12", which is why the following next() lands on
    // "--seed".
    EXPECT_TRUE(reader.number(int64_t{1}, int64_t{100}, runs));
    EXPECT_EQ(runs, 12);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.arg(), "--seed");
    uint64_t seed = 0;
    // This seed is above INT64_MAX, so it has to stay unsigned all the way through.
    EXPECT_TRUE(reader.number(uint64_t{0}, UINT64_MAX, seed));
    EXPECT_EQ(seed, UINT64_MAX);
    ASSERT_TRUE(reader.next());
    int64_t jobs = 0;
    EXPECT_FALSE(reader.number(int64_t{1}, int64_t{64}, jobs));  // no value left
    // The failed read leaves no further option: "--jobs" was the last argument.
    EXPECT_FALSE(reader.next());
}

}  // namespace
}  // namespace veltrana::sim
