#pragma once
#include <memory>

class FixedStep;
class GameRun;
class Presenter;

// The one loop of every run: steps the game until it is over. Headless (no
// presenter), step after step as fast as they go; in a window, whole steps
// for the real time that passed, drawing after each round. A browser, which
// calls the page back once a frame and never waits, goes round by round
// (Round); everything else loops in Run.
class RunLoop {
public:
    // How many steps a drawn frame may run at most; beyond, the game slows down.
    static constexpr int kMaxStepsPerFrame = 4;
    // The run's exit status: 0, 2 after a script error, 1 when the recording
    // could not be written (the message on stderr).
    static int Run(GameRun& run, Presenter* presenter);

    RunLoop(GameRun& run, Presenter* presenter);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    // One round: the steps that are due and, with a presenter, a drawn
    // frame. False, with nothing done, once the run is over.
    bool Round();
    // Ends the run's recording; the exit status, as Run's.
    int End();

private:
    GameRun& run_;
    Presenter* presenter_;
    std::unique_ptr<FixedStep> clock_;
    double last_ = 0;
};
