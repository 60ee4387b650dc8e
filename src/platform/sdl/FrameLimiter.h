#pragma once
#include <chrono>

// Holds frames to a rate by sleeping until each frame's slot; a late frame
// starts the schedule afresh instead of rushing to catch up.
class FrameLimiter {
public:
    void SetRate(int fps);  // 0 or less: no limit
    int rate() const { return fps_; }
    void Wait();

private:
    using Clock = std::chrono::steady_clock;
    int fps_ = 60;
    Clock::time_point next_{};
};
