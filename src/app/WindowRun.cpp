#include <iostream>
#include <optional>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

#if defined(EMBERKEEP_DESKTOP) && __has_include("platform/sdl/SdlPlatform.h")
#include "app/GameRun.h"
#include "app/RunLoop.h"
#include "app/WindowBench.h"
#include "app/WindowPresenter.h"
#include "platform/KeyValueStore.h"
#include "services/Prefs.h"
#include "IconPainter.h"
#include "platform/sdl/SdlPlatform.h"

namespace {
std::unique_ptr<SdlPlatform> OpenWindow(const CommandLine& options) {
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    // The launcher's icon, painted at the size desktops show beside a title.
    constexpr int kIconSize = 64;
    window.icon = IconPainter(kIconSize).Paint();
    window.iconSize = kIconSize;
    std::string error;
    auto platform = SdlPlatform::Create(window, &error);
    if (!platform) {
        std::cerr << "emberkeep: cannot open the window: " << error << "\n";
        return nullptr;
    }
    // Screenshots ask for their frame before it is drawn.
    platform->SetDirectDraw(true);
    // Frames come at the display's rate through vsync; the cap also holds
    // them there where vsync does not wait (Xvfb). A timed run shows frames
    // as fast as they come. None of this changes the game, which steps by
    // its own clock.
    platform->SetFrameCap(options.fpsCap > 0 ? options.fpsCap : platform->DisplayRate());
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

int RunWindow(const CommandLine& options, std::vector<ScriptAction> actions, std::ostream* record) {
    std::optional<WindowBench> bench;
    if (options.benchFps) bench.emplace(*options.benchFps);
    auto platform = OpenWindow(options);
    if (!platform) return 1;
    if (options.benchClear) return RunClearOnly(*platform, *options.benchClear);
    if (bench) bench->Mark("window open");

    RunSetup setup = RunSetup::FromCommandLine(options);
    setup.script = std::move(actions);
    setup.record = record;
    setup.device = &platform->device();
    setup.mixer = &platform->audio();
    GameRun run;
    std::string error;
    if (!run.Start(std::move(setup), error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 1;
    }
    // The stored choice, unless the command line made one.
    if (!options.fullscreenGiven && run.store().HasKey(Prefs::pantalla_completa))
        platform->device().SetFullscreen(run.store().GetInt(Prefs::pantalla_completa) == 1);
    if (bench) bench->Mark("game built");
    WindowPresenter presenter(*platform, bench, run);
    run.SetPresenter(&presenter);
    int status = RunLoop::Run(run, &presenter);
    if (bench && status == 0) ReportBench(*bench, *platform);
    return status;
}
#else
int RunWindow(const CommandLine&, std::vector<ScriptAction>, std::ostream*) {
    std::cerr << "emberkeep: this build has no window; run it with --headless\n";
    return 1;
}
#endif
