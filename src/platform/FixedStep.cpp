#include "platform/FixedStep.h"

#include <cmath>

int FixedStep::Advance(double realSeconds) {
    // A clock that went backwards, or a stall, adds nothing strange.
    if (!(realSeconds > 0)) return 0;
    pending_ += realSeconds;
    double whole = std::floor(pending_ / step_);
    pending_ -= whole * step_;
    if (pending_ < 0) pending_ = 0;
    if (whole > maxSteps_) return maxSteps_;  // the time beyond is dropped
    return static_cast<int>(whole);
}
