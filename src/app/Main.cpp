// emberkeep: the game. Plays in a window, or headless for tests and scripted
// runs; prints state dumps as JSON lines on stdout.
#include <iostream>
#include <memory>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/Time.h"

#ifndef EMBERKEEP_VERSION
#define EMBERKEEP_VERSION "dev"
#endif

namespace {
int RunHeadless(const CommandLine& options, std::vector<ScriptAction> actions) {
    GameSession session;
    std::string error;
    if (!session.Start(options, nullptr, nullptr, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 1;
    }
    ScriptRunner runner(session, std::move(actions), std::cout);
    Autopilot pilot(session);
    for (;;) {
        if (options.seconds && Time::time >= *options.seconds - 1e-9) break;
        ScriptRunner::Result result = ScriptRunner::Result::Continue;
        session.Frame(options.dt, [&] {
            result = runner.RunDue();
            if (options.autopilot) pilot.Act();
        });
        if (result == ScriptRunner::Result::Error) {
            std::cerr << "emberkeep: " << runner.error() << "\n";
            return 2;
        }
        if (result == ScriptRunner::Result::Quit || session.quitRequested()) break;
    }
    return 0;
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
