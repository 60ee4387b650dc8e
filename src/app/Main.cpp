// emberkeep: the game. Plays in a window, or headless for tests and scripted
// runs; prints state dumps as JSON lines on stdout.
#include <fstream>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/Replay.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "scene/MadeAhead.h"

#ifndef EMBERKEEP_VERSION
#define EMBERKEEP_VERSION "dev"
#endif

namespace {
int RunReplay(const std::string& path) {
    std::string text, error;
    if (!Script::ReadFile(path, "the recorded game", Script::kMaxFileBytes, text, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 2;
    }
    Replay::Result r = Replay::Run(text);
    if (!r.ok) {
        std::cerr << "emberkeep: " << r.error << "\n";
        return 2;
    }
    std::cout << r.dump << "\n";
    return 0;
}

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
        if (!options.replay.empty()) return RunReplay(options.replay);
        std::vector<ScriptAction> actions;
        if (!options.script.empty() && !Script::Load(options.script, actions, error)) {
            std::cerr << "emberkeep: " << error << "\n";
            return 2;
        }
        std::ofstream record;
        if (!options.record.empty()) {
            record.open(options.record, std::ios::binary | std::ios::trunc);
            if (!record) {
                std::cerr << "emberkeep: cannot write the recording " << options.record << "\n";
                return 1;
            }
        }
        std::ostream* recording = options.record.empty() ? nullptr : &record;
        if (options.headless) return RunHeadless(options, std::move(actions), recording);
        return RunWindow(options, std::move(actions), recording);
    } catch (const std::exception& e) {
        std::cerr << "emberkeep: " << e.what() << "\n";
        return 1;
    }
}
