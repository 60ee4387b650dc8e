#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The options of the emberkeep executable.
struct CommandLine {
    std::string dataDir;            // empty: the per-user data folder
    std::string lang;               // "", "es" or "en"
    std::string recordsUrl;         // empty: the embedded records server
    std::optional<std::uint64_t> seed;
    bool headless = false;
    float dt = 0.0166667f;
    std::optional<double> seconds;
    std::string script;
    bool autopilot = false;
    bool fullscreen = false;
    // --fullscreen or --windowed was given: it wins over the stored setting.
    bool fullscreenGiven = false;
    int width = 1280, height = 720;
    int fpsCap = 0;                 // drawn frames a second at most; 0: the display's rate
    std::string record;             // write a script that reproduces the run
    std::string replay;             // run a recorded game headless
    bool help = false, version = false;
    // Frame-rate measurements of a window run (not in the usage text; scripts/bench uses them):
    // seconds of play to time, and seconds of an empty window that only clears.
    std::optional<double> benchFps;
    std::optional<double> benchClear;

    // Parses argv; on a usage error returns false with a one-line message naming the option.
    static bool Parse(int argc, char** argv, CommandLine& out, std::string& error);
    static const char* Usage();
};
