#pragma once
#include <cstdint>
#include <string>

struct Recording {
    std::string text;
    int score = 0;
};

// An autopilot game played here, headless, recorded as --record writes it.
Recording RecordAutopilot(const std::string& name, std::uint64_t seed, double seconds);
