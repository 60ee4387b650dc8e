#pragma once
#include <cstdint>
#include <vector>

// The smaller copies of an RGBA picture a texture samples from when drawn
// small, made on the processor: each level half the one before (rounded
// down, at least 1), every pixel the bilinear blend of the level above at
// its centre, with 8-bit weights and rounding. That is the filter the
// software rasteriser's own mipmap generation uses, to the bit, without the
// shader compilation it costs there on first use.
class MipChain {
public:
    struct Level {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // rows in the order given
    };
    // The level after `src` (width x height, 4 bytes a pixel); `src` must not
    // already be 1x1.
    static Level Next(const std::uint8_t* src, int width, int height);
};
