// emberkeep: the game. Plays in a window, or headless for tests and scripted
// runs; prints state dumps as JSON lines on stdout.
#include <fstream>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/RunFiles.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "scene/MadeAhead.h"

#ifndef EMBERKEEP_VERSION
#define EMBERKEEP_VERSION "dev"
#endif

namespace {
// Runs without a window. `record` may be null; otherwise the stream must outlive the run, which
// gets only this raw pointer to it.
int RunHeadless(const CommandLine& options, std::vector<ScriptAction> actions, std::ostream* record) {
    RunSetup setup = RunSetup::FromCommandLine(options);
    setup.script = std::move(actions);
    setup.record = record;
    GameRun run;
    std::string error;
    if (!run.Start(std::move(setup), error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 1;
    }
    return RunLoop::Run(run, nullptr);
}
}  // namespace

int RunWindow(const CommandLine& options, std::vector<ScriptAction> actions, std::ostream* record);

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!CommandLine::Parse(argc, argv, options, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << "emberkeep " << EMBERKEEP_VERSION << "\n";
        return 0;
    }
    // The scene's sounds and pictures take a while to make: on another thread meanwhile.
    MadeAhead::Running ahead = MadeAhead::Start();
    try {
        if (!options.replay.empty()) return RunFiles::PlayRecordedGame(options.replay);
        RunFiles files;
        if (const int status = files.Open(options)) return status;
        if (options.headless) return RunHeadless(options, std::move(files.actions), files.Recording());
        return RunWindow(options, std::move(files.actions), files.Recording());
    } catch (const std::exception& e) {
        std::cerr << "emberkeep: " << e.what() << "\n";
        return 1;
    }
}
