// emberkeep's headless run as a program for node, built by the browser
// build's tools (emscripten's clang, musl's libm, libc++): the simulation as
// the browser plays it, run from a shell, so that a test can hold its dumps,
// recordings and replays beside the native build's, byte for byte. No
// window, no sound, settings at their defaults in memory, no network: the
// data folder is neither read nor written.
#include <fstream>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/RunFiles.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "platform/MemoryStore.h"

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!CommandLine::Parse(argc, argv, options, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 2;
    }
    try {
        if (!options.replay.empty()) return RunFiles::PlayRecordedGame(options.replay);
        if (!options.headless) {
            std::cerr << "emberkeep: this build runs only --headless or --replay\n";
            return 2;
        }
        RunFiles files;
        if (const int status = files.Open(options)) return status;
        RunSetup setup = RunSetup::FromCommandLine(options);
        setup.script = std::move(files.actions);
        setup.record = files.Recording();
        setup.store = std::make_shared<MemoryStore>();
        setup.network = false;
        setup.dataDir.clear();
        GameRun run;
        if (!run.Start(std::move(setup), error)) {
            std::cerr << "emberkeep: " << error << "\n";
            return 1;
        }
        return RunLoop::Run(run, nullptr);
    } catch (const std::exception& e) {
        std::cerr << "emberkeep: " << e.what() << "\n";
        return 1;
    }
}
