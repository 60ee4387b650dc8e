#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Recorder.h"
#include "app/Script.h"
#include "platform/KeyValueStore.h"

// A recorded game (see Recorder), read back and played again headless. The
// same build playing the same text ends in the same state, byte for byte.
// It reads no file and reaches no network: the text is all it has.
class Replay {
public:
    struct Game {
        Recorder::Header header;
        std::vector<std::pair<std::string, StoredValue>> settings;
        std::vector<ScriptAction> actions;
        // A `# player "NAME"` line: whom the game sent the recording for,
        // as it stored the name then (the settings hold the name at the start).
        std::optional<std::string> player;
        // A `# key HEX` line: the install's secret it was sent with, which
        // makes the name its own on a table that verifies.
        std::string key;
        // A `# autopilot` line: the autopilot played it.
        bool autopilot = false;
        // The `# version` and `# build` lines that recorded it (the first of each).
        std::string version, build;
    };
    struct Result {
        bool ok = false;
        std::string error;  // when not ok
        std::string dump;   // the state at the recording's last step
        int score = 0;      // the score at that step
    };

    // False with a message naming the line when the text is not a recorded game.
    static bool Parse(const std::string& text, Game& out, std::string& error);
    static Result Run(const std::string& text);
};
