/*
 * Paces calls to Wait on a steady clock; the first after SetRate returns without sleeping.
 */
#include "platform/sdl/FrameLimiter.h"

#include <thread>

void FrameLimiter::SetRate(int fps) {
    fps_ = fps > 0 ? fps : 0;
    next_ = {};
}

void FrameLimiter::Wait() {
    if (fps_ <= 0) return;
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_));
    auto now = Clock::now();
    if (next_ == Clock::time_point{} || now - next_ > period) {
        next_ = now + period;
        return;
    }
    std::this_thread::sleep_until(next_);
    // Counted from the slot, so oversleeping does not add up.
    next_ += period;
}
