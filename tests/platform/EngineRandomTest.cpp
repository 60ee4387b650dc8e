// The seeded random source. Village layouts and spawn timings come from it, so
// a seed must replay the same world and every draw must respect its range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/Random.h"

namespace {

struct IntRange {
    int a, b;
};

class EngineRandomInt : public ::testing::TestWithParam<IntRange> {};

TEST_P(EngineRandomInt, StaysInHalfOpenRangeAndReachesBothEnds) {
    const IntRange r = GetParam();
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(r.a, r.b);
        ASSERT_GE(v, r.a);
        ASSERT_LT(v, r.b);
        seen.insert(v);
    }
    if (static_cast<long long>(r.b) - r.a <= 50) {
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(r.b - r.a)) << "every value comes up";
        EXPECT_EQ(*seen.begin(), r.a);
        EXPECT_EQ(*seen.rbegin(), r.b - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, EngineRandomInt,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{0, 10}, IntRange{-5, 5},
                                           IntRange{-3, -1}, IntRange{1000, 1037},
                                           IntRange{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}));

TEST(EngineRandom, EmptyIntRangeGivesItsStart) {
    Random::InitState(3);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(9, 2), 9);
}

struct FloatRange {
    float a, b;
};

class EngineRandomFloat : public ::testing::TestWithParam<FloatRange> {};

TEST_P(EngineRandomFloat, StaysInClosedRange) {
    const FloatRange r = GetParam();
    Random::InitState(7);
    float lo = r.b, hi = r.a;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(r.a, r.b);
        ASSERT_GE(v, r.a);
        ASSERT_LE(v, r.b);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Spread over the whole range, not bunched at one end.
    float span = r.b - r.a;
    EXPECT_LT(lo - r.a, span * 0.01f);
    EXPECT_LT(r.b - hi, span * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Ranges, EngineRandomFloat,
                         ::testing::Values(FloatRange{0, 1}, FloatRange{-5, 0.3f}, FloatRange{0.1f, 0.7f},
                                           FloatRange{-100, 100}, FloatRange{1e6f, 1e6f + 64}));

// The draw of 24 one-bits must give exactly b. Seed 3138459 makes the first
// draw that one; with a = -5 and b = 0.3, a + (b - a) rounds above b.
TEST(EngineRandom, TopDrawLandsOnTheUpperEndNotAboveIt) {
    Random::InitState(3138459);
    float v = Random::Range(-5.0f, 0.3f);
    EXPECT_LE(v, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.3f);
}

TEST(EngineRandom, EqualEndsGiveThatValue) {
    Random::InitState(11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(EngineRandom, SameSeedReplaysTheSameMixedSequence) {
    auto draw = [](std::uint64_t seed) {
        Random::InitState(seed);
        std::vector<double> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(Random::Range(0, 1000));
            out.push_back(Random::Range(-1.0f, 1.0f));
        }
        return out;
    };
    std::vector<double> a = draw(1234), b = draw(1234), c = draw(1235);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
