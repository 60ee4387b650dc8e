#pragma once
#include <optional>

#include "app/Presenter.h"
#include "app/WindowBench.h"

class SdlPlatform;

// The desktop window as a run's presenter: its events at each step's input
// phase, a drawn frame after each round of steps, screenshots a script asks
// for, and the frame-rate figures of a timed run.
class WindowPresenter : public Presenter {
public:
    WindowPresenter(SdlPlatform& platform, std::optional<WindowBench>& bench, GameRun& run);
    ~WindowPresenter() override;
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;
    bool Input(GameRun& run) override;
    void Draw(GameRun& run, float blend) override;
    double Now() const override;

private:
    SdlPlatform& platform_;
    std::optional<WindowBench>& bench_;
    bool firstShown_ = false;
    int width_ = 0, height_ = 0;  // the drawable size the layout last had
    bool recordedSize_ = false;
};
