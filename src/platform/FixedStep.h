#pragma once

// Turns real time into whole simulation steps of a fixed length. Real time
// builds up; each frame runs the steps it covers, at most `maxSteps` of them:
// past that the game slows down instead of falling ever further behind.
class FixedStep {
public:
    FixedStep(double step, int maxSteps) : step_(step), maxSteps_(maxSteps) {}

    // Real seconds since the last call; returns how many steps to run now.
    int Advance(double realSeconds);
    // How far the time left over is into the next step, 0…1.
    float Blend() const { return static_cast<float>(pending_ / step_); }
    double step() const { return step_; }

private:
    double step_;
    int maxSteps_;
    double pending_ = 0;
};
