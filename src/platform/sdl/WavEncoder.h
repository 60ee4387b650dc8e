#pragma once
#include <cstdint>
#include <vector>

struct AudioClip;

// A clip made in code as a RIFF/WAVE file in memory, for the mixer's loader.
class WavEncoder {
public:
    // Empty when the clip has no samples or an impossible format.
    static std::vector<std::uint8_t> Encode(const AudioClip& clip);
};
