// A test that needs something of the machine (an X server, a built data tree, a font) and finds it missing:
// on a developer's machine it is skipped with the reason; under CI (the CI variable set) the missing piece
// is a fault of the set-up, so the test fails instead of passing unseen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace vtest {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

}  // namespace vtest

// Use as a statement in a test body or SetUp: returns from it like GTEST_SKIP and FAIL do.
#define VELTRANA_REQUIRE(condition, what)                                        \
    if (condition) {                                                              \
    } else if (::vtest::UnderCi())                                                \
        FAIL() << (what) << " is missing, and CI needs it";                       \
    else                                                                          \
        GTEST_SKIP() << (what) << " is missing: skipped"
