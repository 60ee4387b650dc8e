#pragma once
#include <cstdint>
#include <random>

// The seeded random source. Two draw forms: an integer in [a, b) and a float
// in [a, b] (both ends possible).
class Random {
public:
    static void InitState(std::uint64_t seed) { engine_.seed(seed); }
    static int Range(int a, int b);
    static float Range(float a, float b);

private:
    inline static std::mt19937_64 engine_{1};
};
