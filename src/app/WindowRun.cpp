#include <iostream>
#include <optional>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

#if defined(EMBERKEEP_DESKTOP) && __has_include("platform/sdl/SdlPlatform.h")
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "app/WindowBench.h"
#include "game/GameControl.h"
#include "platform/Time.h"
#include "platform/sdl/SdlPlatform.h"

namespace {
std::unique_ptr<SdlPlatform> OpenWindow(const CommandLine& options) {
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    std::string error;
    auto platform = SdlPlatform::Create(window, &error);
    if (!platform) {
        std::cerr << "emberkeep: cannot open the window: " << error << "\n";
        return nullptr;
    }
    InputBindings bindings;
    bindings.holdButton = "BtFuego";
    bindings.speedSlider = "SliderSpeed";
    bindings.escapeButtons = {"BtPausa", "BtBack", "BtCerrarPublicidad"};
    bindings.pauseButton = "BtPausa";
    platform->SetBindings(bindings);
    // Screenshots ask for their frame before it is drawn.
    platform->SetDirectDraw(true);
    // A timed run shows frames as fast as they come.
    if (options.benchFps || options.benchClear) {
        platform->SetVsync(false);
        platform->SetFrameCap(0);
    }
    return platform;
}

int RunClearOnly(SdlPlatform& platform, double seconds) {
    WindowBench::Figures f = WindowBench::ClearOnly(platform, seconds);
    int w = 0, h = 0;
    platform.DrawableSize(w, h);
    WindowBench::ReportClearOnly(std::cerr, f, w, h, platform.glDescription());
    return 0;
}

void ReportBench(const WindowBench& bench, SdlPlatform& platform) {
    int w = 0, h = 0;
    platform.DrawableSize(w, h);
    bench.Report(std::cerr, w, h, platform.glDescription());
}
}  // namespace

int RunWindow(const CommandLine& options, std::vector<ScriptAction> actions) {
    std::optional<WindowBench> bench;
    if (options.benchFps) bench.emplace(*options.benchFps);
    auto platform = OpenWindow(options);
    if (!platform) return 1;
    if (options.benchClear) return RunClearOnly(*platform, *options.benchClear);
    if (bench) bench->Mark("window open");

    GameSession session;
    std::string error;
    if (!session.Start(options, &platform->device(), &platform->audio(), error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 1;
    }
    if (bench) bench->Mark("game built");
    ScriptRunner runner(session, std::move(actions), std::cout);
    runner.windowRun = true;
    Autopilot pilot(session);
    double last = platform->NowSeconds();
    bool open = true, firstShown = false;
    while (open) {
        double now = platform->NowSeconds();
        // A long stall (a dragged window) must not throw the dragon across the map.
        float dt = static_cast<float>(std::min(0.1, std::max(0.001, now - last)));
        last = now;
        if (options.seconds && Time::time >= *options.seconds - 1e-9) break;
        ScriptRunner::Result result = ScriptRunner::Result::Continue;
        session.Frame(dt, [&] {
            // The player's input reaches the game from its second frame: until
            // the first frame's Start hooks have run, the panels and the game's
            // function references are not set up (a focus change at start-up
            // would press a pause button nobody can see).
            if (Time::frameCount > 1) open = platform->PollEvents(session.scene());
            result = runner.RunDue();
            if (options.autopilot) pilot.Act();
        });
        std::string shot = runner.TakeScreenshotRequest();
        if (!shot.empty()) platform->KeepNextFrame();
        platform->Render(session.scene());
        if (bench) {
            bench->FrameShown(*platform, GameControl::estado == GameControl::Estado::play);
            if (!firstShown) bench->Mark("first frame shown");
        }
        firstShown = true;
        if (!shot.empty() && !platform->SaveScreenshot(shot))
            std::cerr << "emberkeep: cannot write the screenshot " << shot << "\n";
        if (result == ScriptRunner::Result::Error) {
            std::cerr << "emberkeep: " << runner.error() << "\n";
            return 2;
        }
        if (result == ScriptRunner::Result::Quit || session.quitRequested() || (bench && bench->done())) break;
    }
    if (bench) ReportBench(*bench, *platform);
    return 0;
}
#else
int RunWindow(const CommandLine&, std::vector<ScriptAction>) {
    std::cerr << "emberkeep: this build has no window; run it with --headless\n";
    return 1;
}
#endif
