/*
 * Reads pose curves by linear interpolation, holding the first and last values outside the keys,
 * and looks states up by name.
 */
#include "platform/AnimatorController.h"

float AnimatorController::Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            auto [t0, v0] = keys[i - 1];
            auto [t1, v1] = keys[i];
            // Keys (0, 2) and (1, 6) at t = 0.25 give u = 0.25 and the value 3.
            float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
            return v0 + (v1 - v0) * u;
        }
    }
    return keys.back().second;
}

const AnimatorController::State* AnimatorController::Find(const std::string& state) const {
    for (auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}
