/*
 * Turns the command line's file options into open files or an exit status, and replays a recorded
 * game straight to stdout.
 */
#include "app/RunFiles.h"

#include <iostream>

#include "app/Replay.h"

int RunFiles::Open(const CommandLine& options) {
    std::string error;
    if (!options.script.empty() && !Script::Load(options.script, actions, error)) {
        std::cerr << "emberkeep: " << error << "\n";
        return 2;
    }
    if (!options.record.empty()) {
        // Opening empties an existing file, so it comes after the script has loaded: a bad script
        // leaves an earlier recording as it was.
        record.open(options.record, std::ios::binary | std::ios::trunc);
        if (!record) {
            std::cerr << "emberkeep: cannot write the recording " << options.record << "\n";
            return 1;
        }
    }
    return 0;
}

int RunFiles::PlayRecordedGame(const std::string& path) {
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
    // Run strips the dump's trailing newlines, so exactly one ends the output.
    std::cout << r.dump << "\n";
    return 0;
}
