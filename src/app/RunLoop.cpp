#include "app/RunLoop.h"

#include <iostream>

#include "app/GameRun.h"
#include "app/Presenter.h"
#include "platform/FixedStep.h"

int RunLoop::Run(GameRun& run, Presenter* presenter) {
    if (!presenter) {
        while (!run.Finished()) run.Step();
    } else {
        FixedStep clock(run.dt(), kMaxStepsPerFrame);
        double last = presenter->Now();
        // The first step at once, so the first frame shows the game.
        run.Step();
        while (!run.Finished()) {
            double now = presenter->Now();
            int steps = clock.Advance(now - last);
            last = now;
            for (int i = 0; i < steps && !run.Finished(); ++i) run.Step();
            presenter->Draw(run, clock.Blend());
        }
    }
    run.EndRecording();
    if (run.failed()) {
        std::cerr << "emberkeep: " << run.error() << "\n";
        return 2;
    }
    if (const std::string cut = run.recordError(); !cut.empty()) {
        std::cerr << "emberkeep: " << cut << "\n";
        return 1;
    }
    return 0;
}
