/*
 * Drives a GameRun to its end and turns the result into an exit status. With a presenter, the time
 * between frames decides how many fixed steps are due; without one, each round is a single step
 * with no clock.
 */
#include "app/RunLoop.h"

#include <iostream>

#include "app/GameRun.h"
#include "app/Presenter.h"
#include "platform/FixedStep.h"

RunLoop::RunLoop(GameRun& run, Presenter* presenter) : run_(run), presenter_(presenter) {}
RunLoop::~RunLoop() = default;

bool RunLoop::Round() {
    if (!presenter_) {
        if (run_.Finished()) return false;
        run_.Step();
        return true;
    }
    if (!clock_) {
        clock_ = std::make_unique<FixedStep>(run_.dt(), kMaxStepsPerFrame);
        // Read on the first round, so time spent before it brings no steps.
        last_ = presenter_->Now();
        // The first step at once, so the first frame shows the game.
        run_.Step();
    }
    if (run_.Finished()) return false;
    double now = presenter_->Now();
    int steps = clock_->Advance(now - last_);
    last_ = now;
    for (int i = 0; i < steps && !run_.Finished(); ++i) run_.Step();
    presenter_->Draw(run_, clock_->Blend());
    return true;
}

int RunLoop::End() {
    // Ended before the checks, so that a failure in closing the recording can still be reported. A
    // failed run outranks a cut recording.
    run_.EndRecording();
    if (run_.failed()) {
        std::cerr << "emberkeep: " << run_.error() << "\n";
        return 2;
    }
    if (const std::string cut = run_.recordError(); !cut.empty()) {
        std::cerr << "emberkeep: " << cut << "\n";
        return 1;
    }
    return 0;
}

int RunLoop::Run(GameRun& run, Presenter* presenter) {
    RunLoop loop(run, presenter);
    while (loop.Round()) {
    }
    return loop.End();
}
