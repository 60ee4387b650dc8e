#pragma once

class GameRun;
class Presenter;

// The one loop of every run: steps the game until it is over. Headless (no
// presenter), step after step as fast as they go; in a window, whole steps
// for the real time that passed, drawing after each round.
class RunLoop {
public:
    // How many steps a drawn frame may run at most; beyond, the game slows down.
    static constexpr int kMaxStepsPerFrame = 4;
    // The run's exit status: 0, 2 after a script error, 1 when the recording
    // could not be written (the message on stderr).
    static int Run(GameRun& run, Presenter* presenter);
};
