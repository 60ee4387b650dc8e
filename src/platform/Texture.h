#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture made in code; the back end uploads it when first drawn.
struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
    std::uint64_t version = 0;       // bump after changing the pixels
};
