#pragma once
#include <cstdint>

// Frame time, advanced by the scene at the start of every frame.
class Time {
public:
    inline static float deltaTime = 0;      // seconds since the previous frame
    inline static double time = 0;          // seconds since the scene's first frame
    inline static std::uint64_t frameCount = 0;

    static void Reset() {
        deltaTime = 0;
        time = 0;
        frameCount = 0;
    }
};
