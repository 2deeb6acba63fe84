// TRandom: the generator is fixed (same numbers on every machine) and ranges include both bounds.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "base/random.h"

using PG50::TRandom;

TEST(Random, SeedOneGivesTheKnownSequence) {
    // xoshiro128** seeded through splitmix64(1); if these change, every recorded game changes with them.
    TRandom r(1);
    const uint32_t expected[] = {1695105466u, 1423115009u, 634581793u, 1068227753u, 716759206u};
    for (uint32_t e : expected) EXPECT_EQ(r.Next(), e);
}

TEST(Random, OneSeedRepeatsItsSequenceAndAnotherDiffers) {
    TRandom a(12345), b(12345), c(12346);
    std::vector<uint32_t> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.Next());
        sb.push_back(b.Next());
        sc.push_back(c.Next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    a.Seed(12345);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), sa[i]) << i;
}

TEST(Random, RandRangeIncludesBothBoundsAndNothingElse) {
    struct Case {
        int32_t low, high;
    };
    const Case cases[] = {{0, 1}, {1, 6}, {-3, 3}, {0, 19}, {5, 5}, {-10, -8}};
    TRandom r(7);
    for (const Case& c : cases) {
        std::map<int32_t, int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int32_t v = r.RandRange(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LE(v, c.high);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << c.low << ".." << c.high;
        EXPECT_TRUE(seen.count(c.low) && seen.count(c.high)) << c.low << ".." << c.high;
    }
}

TEST(Random, RandRangeEdges) {
    TRandom r(3);
    EXPECT_EQ(r.RandRange(9, 2), 9);   // reversed bounds give the low one
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        const int32_t v = r.RandRange(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, RandRangeIsEvenlySpread) {
    // Six faces over 60000 throws: each within 5% of 10000. With a fixed seed this is a fixed result,
    // but a modulo or off-by-one bias of a broken method shows clearly.
    TRandom r(99);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[r.RandRange(0, 5)];
    for (int c : counts) {
        EXPECT_GT(c, 9500);
        EXPECT_LT(c, 10500);
    }
}

TEST(Random, RandFloatStaysBelowOne) {
    TRandom r(5);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float f = r.RandFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

TEST(Random, StoredStateGoesOnWhereItStopped) {
    TRandom r(123);
    for (int i = 0; i < 37; ++i) r.Next();
    const TRandom::State state = r.GetState();
    std::vector<uint32_t> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(r.Next());
    TRandom other(9);
    ASSERT_TRUE(other.SetState(state));
    for (uint32_t value : expected) EXPECT_EQ(other.Next(), value);
    // The all-zero state would give zeros for ever: refused, and the stream kept as it was.
    const TRandom::State before = other.GetState();
    EXPECT_FALSE(other.SetState(TRandom::State{{0, 0, 0, 0}}));
    const TRandom::State after = other.GetState();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after.words[i], before.words[i]);
}
