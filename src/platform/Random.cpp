#include "platform/Random.h"

#include <algorithm>

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection sampling keeps every integer equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::Range(float a, float b) {
    // 24 random bits over 2^24 steps, so that both ends can come up.
    std::uint64_t bits = engine_() >> 40;
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    // a + (b - a) rounds, and can land just outside; keep the ends exact.
    float v = a + (b - a) * t;
    return std::clamp(v, std::min(a, b), std::max(a, b));
}
