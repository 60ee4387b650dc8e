#pragma once
#include <cstdint>

// Frame time, advanced by the scene at the start of every frame.
class Time {
public:
    inline static float deltaTime = 0;      // seconds since the previous frame
    inline static double time = 0;          // seconds since the scene's first frame
    inline static std::uint64_t frameCount = 0;

    // Whether the game time has reached `t`. Frame times add up in floating
    // point, so a wait of 3 s at 1/60 s (or of 46 s at 1/50 s) must not slip a
    // frame: the slack grows with the time run.
    static bool Reached(double t) { return time + 1e-6 + 1e-7 * time >= t; }

    static void Reset() {
        deltaTime = 0;
        time = 0;
        frameCount = 0;
    }
};
