// emberkeep in a browser: the page (web/page.js) turns its query string into
// the desktop's command line and starts this; the browser then calls back
// once a frame, and each call is one round of the same loop the desktop
// window runs. Dumps go to stdout, which the page prints on the console and
// keeps in window.emberkeep.dumps.
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/ReplayOutbox.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "app/WindowBench.h"
#include "app/WindowPresenter.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/web/WebPage.h"

#ifndef EMBERKEEP_VERSION
#define EMBERKEEP_VERSION "dev"
#endif

namespace {

// The data folder is kept in the browser's IndexedDB by the page; what the
// game writes there (the recorded games waiting for the table) is sent on
// to it once it changed.
EM_JS(void, ek_persist_files, (), {
    if (Module.ekPersist) Module.ekPersist();
});

class FolderWatch {
public:
    explicit FolderWatch(std::string folder) : folder_(std::move(folder)) {}
    // True when the files in the folder are not those of the last look.
    bool Changed() {
        std::set<std::string> now;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
            now.insert(it->path().filename().string());
        const bool changed = now != seen_;
        seen_ = std::move(now);
        return changed;
    }

private:
    std::string folder_;
    std::set<std::string> seen_;
};

// Everything a run is made of lives here, past main's return, until the
// run ends.
struct WebRun {
    std::unique_ptr<SdlPlatform> platform;
    std::optional<WindowBench> bench;
    GameRun run;
    std::unique_ptr<WindowPresenter> presenter;
    std::unique_ptr<RunLoop> loop;
    std::unique_ptr<FolderWatch> outbox;
    bool headless = false;
    bool shown = false;
    unsigned rounds = 0;
};
WebRun* current = nullptr;

void EndRun(int status) {
    emscripten_cancel_main_loop();
    delete current;
    current = nullptr;
    std::cout.flush();
    std::cerr.flush();
    WebPage::Finished(status);
}

void Frame() {
    WebRun& w = *current;
    bool going = true;
    if (w.headless) {
        // Steps as fast as they go, handing the page back every few
        // milliseconds so that it stays alive.
        const double until = emscripten_get_now() + 12;
        while (going && emscripten_get_now() < until) going = w.loop->Round();
    } else {
        going = w.loop->Round();
        if (going && !w.shown) {
            w.shown = true;
            WebPage::FrameShown();
        }
    }
    if (w.outbox && ++w.rounds % 30 == 0 && w.outbox->Changed()) ek_persist_files();
    if (!going) {
        const int status = w.loop->End();
        if (w.bench && status == 0) {
            int width = 0, height = 0;
            w.platform->DrawableSize(width, height);
            w.bench->Report(std::cerr, width, height, w.platform->glDescription());
        }
        if (w.outbox && w.outbox->Changed()) ek_persist_files();
        EndRun(status);
    }
}

std::unique_ptr<SdlPlatform> OpenWindow(const CommandLine& options) {
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    std::string error;
    auto platform = SdlPlatform::Create(window, &error);
    if (!platform) {
        std::cerr << "emberkeep: cannot open the window: " << error << "\n";
        return nullptr;
    }
    platform->SetDirectDraw(true);
    // The browser paces the frames; nothing here may wait.
    platform->SetFrameCap(0);
    return platform;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!CommandLine::Parse(argc, argv, options, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        WebPage::Finished(2);
        return 2;
    }
    if (options.help || options.version) {
        std::cout << (options.help ? CommandLine::Usage() : "emberkeep " EMBERKEEP_VERSION "\n");
        WebPage::Finished(0);
        return 0;
    }
    std::vector<ScriptAction> actions;
    if (!options.script.empty() && !Script::Load(options.script, actions, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        WebPage::Finished(2);
        return 2;
    }
    auto web = std::make_unique<WebRun>();
    web->headless = options.headless;
    RunSetup setup = RunSetup::FromCommandLine(options);
    setup.script = std::move(actions);
    if (!web->headless) {
        if (options.benchFps) web->bench.emplace(*options.benchFps);
        web->platform = OpenWindow(options);
        if (!web->platform) {
            WebPage::Finished(1);
            return 1;
        }
        setup.device = &web->platform->device();
        setup.mixer = &web->platform->audio();
    }
    const std::string dataDir = setup.dataDir;
    if (!web->run.Start(std::move(setup), error)) {
        std::cerr << "emberkeep: " << error << "\n";
        WebPage::Finished(1);
        return 1;
    }
    if (!web->headless) {
        web->presenter = std::make_unique<WindowPresenter>(*web->platform, web->bench, web->run);
        web->run.SetPresenter(web->presenter.get());
    }
    if (ReplayOutbox* outbox = web->run.outbox()) web->outbox = std::make_unique<FolderWatch>(outbox->folder());
    web->loop = std::make_unique<RunLoop>(web->run, web->presenter.get());
    current = web.release();
    // The browser's frame callback (requestAnimationFrame) from here on.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
