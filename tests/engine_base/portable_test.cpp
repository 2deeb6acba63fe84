// The portability shim's own float reader against the C++ library's from_chars: what each reads, where it
// stops and how it fails must be the same, or the browser build reads the game's numbers differently.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "base/portable.h"

namespace {

TEST(Portable, OwnFloatReaderMatchesTheLibrary) {
    const char* cases[] = {"0",     "1.5",    "-1",     "+1",      ".5",     "5.",   ".",     "",      "1e3",
                           "1e",    "1e+",    "2E-2x",  "12abc",   "0x1p3",  "inf",  "nan",   "1e39",  "3.4e38",
                           "1.25e", " 1",     "007.50", "1..2",    "e5",     "1.e2", "123456789012345678901234",
                           "0.000001", "4096.0f", "-0.0", "1e-50", "0e-50", "0.0e999"};
    for (const char* text : cases) {
        const std::string s(text);
        const char* first = s.data();
        const char* last = s.data() + s.size();
        float mine = -7.0f, theirs = -7.0f;
        const auto a = pf_portable::from_chars_own(first, last, mine);
        const auto b = std::from_chars(first, last, theirs, std::chars_format::general);
        // The game checks for a digit or '.' before reading, so names like inf and nan never reach it;
        // the own reader refuses them.
        if (s == "inf" || s == "nan") {
            EXPECT_EQ(a.ec, std::errc::invalid_argument) << s;
            continue;
        }
        EXPECT_EQ(a.ec, b.ec) << s;
        EXPECT_EQ(a.ptr - first, b.ptr - first) << s;
        if (b.ec == std::errc()) {
            EXPECT_EQ(mine, theirs) << s;
        }
        if (b.ec == std::errc::invalid_argument) {
            EXPECT_EQ(mine, -7.0f) << s;
        }
    }
}

TEST(Portable, BitCastKeepsTheBits) {
    EXPECT_EQ(pf_portable::bit_cast<uint32_t>(1.0f), 0x3f800000u);
    EXPECT_EQ(pf_portable::bit_cast<float>(0xc0490fdbu), -3.14159274f);
    EXPECT_EQ(pf_portable::bit_cast<int32_t>(-0.0f), INT32_MIN);
}

}  // namespace
