// The one loop of every run, driven as a window drives it: a presenter whose
// clock the test moves. The game keeps to real time, a whole step for each
// step's worth of it, and a run ends exactly at its --seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "app/GameRun.h"
#include "app/Presenter.h"
#include "app/RunLoop.h"
#include "platform/MemoryStore.h"

namespace {

// A window whose frames each take `frames[i]` seconds of real time (the last
// one over and over): its clock moves only when a frame is drawn.
class FakeWindow : public Presenter {
public:
    explicit FakeWindow(std::vector<double> frames) : frames_(std::move(frames)) {}

    bool Input(GameRun& run) override {
        inputSteps.push_back(run.steps() + 1);  // the step whose input phase this is
        if (onInput) onInput(run);
        return true;
    }
    void Draw(GameRun& run, float blend) override {
        stepsAtDraw.push_back(run.steps());
        blends.push_back(blend);
        clock_ += frames_[std::min(drawn_++, frames_.size() - 1)];
    }
    double Now() const override { return clock_; }

    std::function<void(GameRun&)> onInput;
    std::vector<std::uint64_t> inputSteps;
    std::vector<std::uint64_t> stepsAtDraw;
    std::vector<float> blends;

private:
    std::vector<double> frames_;
    std::size_t drawn_ = 0;
    double clock_ = 0;
};

RunSetup WindowSetup(float dt, double seconds, std::ostream& out) {
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("MostrarAlInicio", 0);
    RunSetup setup;
    setup.seed = 5;
    setup.dt = dt;
    setup.systemLanguage = SystemLanguage::English;
    setup.store = store;
    setup.network = false;
    setup.windowRun = true;
    setup.adverts = RunSetup::AdvertTiming(true);
    setup.seconds = seconds;
    setup.out = &out;
    return setup;
}

// Steps run in each drawn frame.
std::vector<std::uint64_t> StepsPerFrame(const FakeWindow& w) {
    std::vector<std::uint64_t> per;
    for (std::size_t i = 1; i < w.stepsAtDraw.size(); ++i) per.push_back(w.stepsAtDraw[i] - w.stepsAtDraw[i - 1]);
    return per;
}

}  // namespace

TEST(RunLoop, AWindowRunsOneStepForEachStepOfRealTimeThatPassed) {
    constexpr float kDt = 1.0f / 64;  // exact in binary: no drift to allow for
    struct Case {
        const char* what;
        double frame;  // real seconds a frame takes
        std::uint64_t least, most;  // steps a frame runs, once under way
    };
    const Case cases[] = {
        {"a frame a step", kDt, 1, 1},
        {"a frame of two steps", 2 * kDt, 2, 2},
        {"two and a half steps", 2.5 * kDt, 2, 3},
        {"two frames a step", 0.5 * kDt, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        GameRun run;
        std::string error;
        ASSERT_TRUE(run.Start(WindowSetup(kDt, 3, out), error)) << error;
        FakeWindow window({c.frame});
        run.SetPresenter(&window);
        ASSERT_EQ(RunLoop::Run(run, &window), 0);
        // The game's time kept to the window's: within a frame and a step.
        const double played = static_cast<double>(run.steps()) * kDt;
        EXPECT_NEAR(played, window.Now(), c.frame + kDt) << run.steps() << " steps in " << window.Now() << " s";
        EXPECT_EQ(run.steps(), 3u * 64) << "the run did not end at its --seconds";
        const std::vector<std::uint64_t> per = StepsPerFrame(window);
        ASSERT_GT(per.size(), 10u);
        // The first frames start the clock; from then on each runs what its time holds.
        std::size_t outside = 0, first = 0;
        for (std::size_t i = 2; i + 1 < per.size(); ++i) {
            if (per[i] >= c.least && per[i] <= c.most) continue;
            if (outside++ == 0) first = i;
        }
        EXPECT_EQ(outside, 0u) << "frame " << first << " ran " << per[first] << " steps";
        for (float b : window.blends) {
            EXPECT_GE(b, 0.0f);
            EXPECT_LT(b, 1.0f);
        }
    }
}

TEST(RunLoop, AFrameThatTookTooLongRunsAtMostTheCapAndTheGameSlowsDown) {
    constexpr float kDt = 1.0f / 64;
    std::ostringstream out;
    GameRun run;
    std::string error;
    ASSERT_TRUE(run.Start(WindowSetup(kDt, 2, out), error)) << error;
    // Ten smooth frames, a stall of a whole second, then smooth again.
    std::vector<double> frames(10, kDt);
    frames.push_back(1.0);
    frames.push_back(kDt);
    FakeWindow window(frames);
    run.SetPresenter(&window);
    ASSERT_EQ(RunLoop::Run(run, &window), 0);
    const std::vector<std::uint64_t> per = StepsPerFrame(window);
    ASSERT_GT(per.size(), 12u);
    EXPECT_EQ(*std::max_element(per.begin(), per.end()), static_cast<std::uint64_t>(RunLoop::kMaxStepsPerFrame));
    EXPECT_EQ(per[10], static_cast<std::uint64_t>(RunLoop::kMaxStepsPerFrame)) << "the stalled frame";
    EXPECT_EQ(per[12], 1u) << "after the stall the game goes on at its pace, not catching up";
}

TEST(RunLoop, ARunOfSecondsEndsAtTheStepThatReachesThem) {
    // Steps exact in binary, so the clock lands on the end exactly.
    struct Case {
        float dt;
        double seconds;
        std::uint64_t steps;
    };
    for (const Case& c : {Case{0.25f, 1, 4}, Case{0.25f, 2.5, 10}, Case{0.5f, 3, 6}, Case{0.125f, 0.25, 2},
                          Case{0.25f, 1.1, 5}}) {
        SCOPED_TRACE(std::to_string(c.dt) + " s steps for " + std::to_string(c.seconds) + " s");
        for (bool window : {false, true}) {
            SCOPED_TRACE(window ? "window" : "headless");
            std::ostringstream out;
            GameRun run;
            std::string error;
            RunSetup setup = WindowSetup(c.dt, c.seconds, out);
            setup.windowRun = window;
            ASSERT_TRUE(run.Start(std::move(setup), error)) << error;
            FakeWindow presenter({c.dt});
            if (window) run.SetPresenter(&presenter);
            ASSERT_EQ(RunLoop::Run(run, window ? &presenter : nullptr), 0);
            EXPECT_EQ(run.steps(), c.steps);
        }
    }
}

TEST(RunLoop, TheWindowsInputReachesTheGameOnlyOnceItsFirstStepHasStartedIt) {
    constexpr float kDt = 1.0f / 64;
    std::ostringstream out;
    GameRun run;
    std::string error;
    ASSERT_TRUE(run.Start(WindowSetup(kDt, 1, out), error)) << error;
    FakeWindow window({kDt});
    // A window that opens without the focus, as one behind another does:
    // the pause its loss presses must land on a game that is set up.
    bool first = true;
    window.onInput = [&](GameRun& r) {
        if (!first) return;
        first = false;
        r.input().FocusLost(r.scene());
    };
    run.SetPresenter(&window);
    // Read before the first step's start hooks ran, the loss pressed a pause
    // button whose handler was not set yet.
    ASSERT_EQ(RunLoop::Run(run, &window), 0);
    ASSERT_FALSE(window.inputSteps.empty());
    EXPECT_EQ(window.inputSteps.front(), 2u) << "the window was read in the first step, before its start hooks";
    EXPECT_GE(window.inputSteps.size() + 1, run.steps()) << "the window is read at every step once under way";
}
