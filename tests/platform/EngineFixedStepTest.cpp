/*
 * Feeds a fixed-step clock lists of frame times and checks how many whole steps each frame yields
 * and what fraction of a step is left at the end. Time short of a step carries over, so each
 * result depends on the frames before it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/FixedStep.h"

namespace {
constexpr double kStep = 1.0 / 64;
struct Case {
    const char* what;
    std::vector<double> frames;  // real seconds between drawn frames
    // Must be as long as frames, since the loop indexes both together.
    std::vector<int> steps;      // steps expected after each
    float blend;                 // left over after the last, in steps
};

class FixedStepCase : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(FixedStepCase, RunsWholeStepsForTheRealTimeThatPassed) {
    const Case& c = GetParam();
    // A step of 1/64 s: the sums below are exact in binary.
    FixedStep clock(kStep, 4);
    for (std::size_t i = 0; i < c.frames.size(); ++i)
        EXPECT_EQ(clock.Advance(c.frames[i]), c.steps[i]) << c.what << ", frame " << i;
    EXPECT_NEAR(clock.Blend(), c.blend, 1e-4) << c.what;
}

// In the stall, 32 steps' worth of time yields 4 and the other 28 are forgotten, so the next frame
// gives 1 rather than 4 again.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepCase,
    ::testing::Values(
        Case{"one step a frame", {kStep, kStep, kStep}, {1, 1, 1}, 0},
        Case{"a fast display: a step every fourth frame", {kStep / 4, kStep / 4, kStep / 4, kStep / 4, kStep / 4},
             {0, 0, 0, 1, 0}, 0.25f},
        Case{"a slow display: three steps a frame", {kStep * 3, kStep * 3.5}, {3, 3}, 0.5f},
        Case{"a stall: at most four steps, the rest dropped", {kStep * 32, kStep}, {4, 1}, 0},
        Case{"a clock that went backwards adds nothing", {-1, kStep * 1.5}, {0, 1}, 0.5f}),
    [](const auto& info) {
        std::string n;
        // GoogleTest names allow only letters, digits and underscores.
        for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });
