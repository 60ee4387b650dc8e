// emberkeep: the game. Plays in a window, or headless for tests and scripted
// runs; prints state dumps as JSON lines on stdout.
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/RunLoop.h"
#include "app/Script.h"

#ifndef EMBERKEEP_VERSION
#define EMBERKEEP_VERSION "dev"
#endif

namespace {
int RunHeadless(const CommandLine& options, std::vector<ScriptAction> actions) {
    RunSetup setup = RunSetup::FromCommandLine(options);
    setup.script = std::move(actions);
    GameRun run;
    std::string error;
    if (!run.Start(std::move(setup), error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 1;
    }
    return RunLoop::Run(run, nullptr);
}
}  // namespace

int RunWindow(const CommandLine& options, std::vector<ScriptAction> actions);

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
    std::vector<ScriptAction> actions;
    if (!options.script.empty() && !Script::Load(options.script, actions, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 2;
    }
    try {
        if (options.headless) return RunHeadless(options, std::move(actions));
        return RunWindow(options, std::move(actions));
    } catch (const std::exception& e) {
        std::cerr << "emberkeep: " << e.what() << "\n";
        return 1;
    }
}
