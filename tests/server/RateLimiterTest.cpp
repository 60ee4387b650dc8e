/*
 * Feeds the limiter chosen instants instead of sleeping, and counts how many calls are granted at
 * each. Tokens spent by one call are missing for the next, so the order of the calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "RateLimiter.h"

namespace {

using records::RateLimiter;
using namespace std::chrono_literals;

int AllowedOf(RateLimiter& limiter, const std::string& address, int attempts, RateLimiter::Clock::time_point at) {
    int allowed = 0;
    for (int i = 0; i < attempts; ++i) allowed += limiter.Allow(address, at) ? 1 : 0;
    return allowed;
}

TEST(RateLimiter, BurstThenSteadyRate) {
    RateLimiter limiter(10, 5);
    const auto start = RateLimiter::Clock::time_point{} + 1h;
    EXPECT_EQ(AllowedOf(limiter, "a", 20, start), 5);
    // 10 a second: one more token every 100 ms.
    EXPECT_EQ(AllowedOf(limiter, "a", 5, start + 100ms), 1);
    // The token earned by 100 ms is already spent. The 250 ms since then bring 2.5 tokens, and
    // only two whole ones can be used.
    EXPECT_EQ(AllowedOf(limiter, "a", 5, start + 350ms), 2);
    // A long pause refills only up to the burst.
    EXPECT_EQ(AllowedOf(limiter, "a", 20, start + 60s), 5);
}

TEST(RateLimiter, AddressesHaveTheirOwnBuckets) {
    RateLimiter limiter(1, 2);
    const auto now = RateLimiter::Clock::time_point{} + 1h;
    EXPECT_EQ(AllowedOf(limiter, "10.0.0.1", 5, now), 2);
    EXPECT_EQ(AllowedOf(limiter, "10.0.0.2", 5, now), 2);
    EXPECT_FALSE(limiter.Allow("10.0.0.1", now));
}

TEST(RateLimiter, ZeroRateIsOff) {
    RateLimiter limiter(0, 0);
    EXPECT_FALSE(limiter.Enabled());
    EXPECT_EQ(AllowedOf(limiter, "a", 10000, RateLimiter::Clock::now()), 10000);
    EXPECT_EQ(limiter.TrackedAddresses(), 0u);
}

TEST(RateLimiter, ForgetsAddressesWhoseBucketRefilled) {
    // At 100 a second an empty bucket of 10 is full again after 100 ms. By 30 s the first 500
    // addresses stand as if they had never called, so dropping them changes no answer.
    RateLimiter limiter(100, 10);
    const auto start = RateLimiter::Clock::time_point{} + 1h;
    for (int i = 0; i < 500; ++i) limiter.Allow("198.51.100." + std::to_string(i), start);
    EXPECT_EQ(limiter.TrackedAddresses(), 500u);
    // Each shard sweeps on its first call once its interval has passed; enough
    // new addresses reach every shard, and only they are left.
    for (int i = 0; i < 2000; ++i) limiter.Allow("203.0.113.7:" + std::to_string(i), start + 30s);
    EXPECT_EQ(limiter.TrackedAddresses(), 2000u);
}

TEST(RateLimiter, ClockGoingBackwardsGrantsNothingExtra) {
    RateLimiter limiter(1, 1);
    const auto now = RateLimiter::Clock::time_point{} + 1h;
    EXPECT_TRUE(limiter.Allow("a", now));
    // The step back must not become the new refill reference. If it did, the call at 500 ms would
    // count 10.5 s of refill and be granted, although only half a token has come in.
    EXPECT_FALSE(limiter.Allow("a", now - 10s));
    EXPECT_FALSE(limiter.Allow("a", now + 500ms));
    EXPECT_TRUE(limiter.Allow("a", now + 1s));
}

}  // namespace
