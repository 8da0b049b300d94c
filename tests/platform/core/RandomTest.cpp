/*
 * Draws many values from a fixed seed and checks the bounds of the int and float ranges, then
 * checks that seeding again replays the same draws.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

using eng::Random;

TEST(RandomTest, IntRangesExcludeTheUpperBoundAndFloatRangesIncludeBoth) {
    Random::Seed(11);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(Random::Range(3, 3), 3);  // an empty range gives its lower bound
    // Both start at the far end of the range, so the draws pull them apart; 200000 draws must come
    // within 0.0001 of each bound.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(99);
    const int a = Random::Range(0, 1000000);
    const float b = Random::Value();
    Random::Seed(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), b);
}
