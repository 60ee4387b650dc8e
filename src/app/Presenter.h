#pragma once

class GameRun;

// What shows a run to a player and takes the player's input: the window. A
// headless run has none.
class Presenter {
public:
    virtual ~Presenter() = default;
    // The device's input, at a step's input phase; false once the player
    // closed the window.
    virtual bool Input(GameRun& run) = 0;
    // Draws the game; `blend` (0…1) is how far real time has gone from the
    // last step towards the next, for drawing poses in between.
    virtual void Draw(GameRun& run, float blend) = 0;
    // Real time in seconds, from any fixed origin.
    virtual double Now() const = 0;
};
