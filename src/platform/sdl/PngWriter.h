#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB and RGBA pictures as PNG files, through libpng.
class PngWriter {
public:
    // `rgb` holds width * height * 3 bytes, rows from the top. Empty when the
    // size and the bytes do not agree.
    static std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& rgb);
    static bool Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
    // The same with an alpha channel: `rgba` holds width * height * 4 bytes, not premultiplied.
    static std::vector<std::uint8_t> EncodeRgba(int width, int height, const std::vector<std::uint8_t>& rgba);
    static bool WriteRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
};
