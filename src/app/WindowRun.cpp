#include <iostream>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

#if defined(EMBERKEEP_DESKTOP)
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "platform/Time.h"
#include "platform/sdl/SdlPlatform.h"

int RunWindow(const CommandLine& options, std::vector<ScriptAction> actions) {
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    std::string error;
    auto platform = SdlPlatform::Create(window, &error);
    if (!platform) {
        std::cerr << "emberkeep: cannot open the window: " << error << "\n";
        return 1;
    }
    InputBindings bindings;
    bindings.holdButton = "BtFuego";
    bindings.speedSlider = "SliderSpeed";
    bindings.escapeButtons = {"BtPausa", "BtBack", "BtCerrarPublicidad"};
    bindings.pauseButton = "BtPausa";
    platform->SetBindings(bindings);

    GameSession session;
    if (!session.Start(options, &platform->device(), &platform->audio(), error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 1;
    }
    ScriptRunner runner(session, std::move(actions), std::cout);
    runner.windowRun = true;
    Autopilot pilot(session);
    double last = platform->NowSeconds();
    bool open = true;
    while (open) {
        double now = platform->NowSeconds();
        // A long stall (a dragged window) must not throw the dragon across the map.
        float dt = static_cast<float>(std::min(0.1, std::max(0.001, now - last)));
        last = now;
        if (options.seconds && Time::time >= *options.seconds - 1e-9) break;
        ScriptRunner::Result result = ScriptRunner::Result::Continue;
        session.Frame(dt, [&] {
            open = platform->PollEvents(session.scene());
            result = runner.RunDue();
            if (options.autopilot) pilot.Act();
        });
        platform->Render(session.scene());
        std::string shot = runner.TakeScreenshotRequest();
        if (!shot.empty() && !platform->SaveScreenshot(shot))
            std::cerr << "emberkeep: cannot write the screenshot " << shot << "\n";
        if (result == ScriptRunner::Result::Error) {
            std::cerr << "emberkeep: " << runner.error() << "\n";
            return 2;
        }
        if (result == ScriptRunner::Result::Quit || session.quitRequested()) break;
    }
    return 0;
}
#else
int RunWindow(const CommandLine&, std::vector<ScriptAction>) {
    std::cerr << "emberkeep: this build has no window; run it with --headless\n";
    return 1;
}
#endif
