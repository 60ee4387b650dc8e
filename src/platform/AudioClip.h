/*
 * Holds raw samples with the format needed to work out their duration.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A loaded sound: 16-bit PCM.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    // 88200 samples in 2 channels at 44100 Hz last 1 second.
    float Length() const {
        return channels > 0 && sampleRate > 0 ? static_cast<float>(samples.size()) / channels / sampleRate : 0;
    }
};
