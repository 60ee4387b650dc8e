#pragma once
// The files a run of the command line reads and writes besides its data
// folder: the script it plays and the file its recording goes to. Both are
// opened before the first step, so that a bad one stops the run before it
// starts, with the command line's exit status.
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

struct RunFiles {
    std::vector<ScriptAction> actions;
    std::ofstream record;

    // 0 when the script is read and the recording's file is open (when the
    // options ask for them), else the exit status: 2 for a script that cannot
    // be read, 1 for a recording that cannot be written; stderr says why.
    int Open(const CommandLine& options);
    std::ostream* Recording() { return record.is_open() ? &record : nullptr; }

    // Plays the recorded game in the file `path` and prints its one dump:
    // 0, or 2 with the reason on stderr.
    static int PlayRecordedGame(const std::string& path);
};
