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
#include "app/Replay.h"
#include "app/RunLoop.h"
#include "app/Script.h"
#include "platform/MemoryStore.h"

namespace {
int PlayRecording(const std::string& path) {
    std::string text, error;
    if (!Script::ReadFile(path, "the recorded game", Script::kMaxFileBytes, text, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 2;
    }
    const Replay::Result r = Replay::Run(text);
    if (!r.ok) {
        std::cerr << "emberkeep: " << r.error << "\n";
        return 2;
    }
    std::cout << r.dump << "\n";
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!CommandLine::Parse(argc, argv, options, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 2;
    }
    try {
        if (!options.replay.empty()) return PlayRecording(options.replay);
        if (!options.headless) {
            std::cerr << "emberkeep: this build runs only --headless or --replay\n";
            return 2;
        }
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
        RunSetup setup = RunSetup::FromCommandLine(options);
        setup.script = std::move(actions);
        setup.record = options.record.empty() ? nullptr : &record;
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
