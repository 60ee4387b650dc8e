#if defined(EMBERKEEP_DESKTOP) && __has_include("platform/sdl/SdlPlatform.h")
#include "app/WindowPresenter.h"

#include <iostream>
#include <string>

#include "app/GameRun.h"
#include "app/ScriptRunner.h"
#include "game/GameControl.h"
#include "platform/sdl/SdlPlatform.h"

bool WindowPresenter::Input(GameRun& run) { return platform_.PollEvents(run.scene(), run.input()); }

double WindowPresenter::Now() const { return platform_.NowSeconds(); }

void WindowPresenter::Draw(GameRun& run, float) {
    std::string shot = run.script() ? run.script()->TakeScreenshotRequest() : std::string();
    if (!shot.empty()) platform_.KeepNextFrame();
    platform_.Render(run.scene());
    if (bench_) {
        bench_->FrameShown(platform_, GameControl::estado == GameControl::Estado::play);
        if (!firstShown_) bench_->Mark("first frame shown");
        if (bench_->done()) run.Stop();
    }
    firstShown_ = true;
    if (!shot.empty() && !platform_.SaveScreenshot(shot))
        std::cerr << "emberkeep: cannot write the screenshot " << shot << "\n";
}
#endif
