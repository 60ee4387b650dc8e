#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGB pictures as PNG files with uncompressed ("stored")
// deflate blocks: no compression library needed, any viewer reads them.
class PngWriter {
public:
    // `rgb` holds width * height * 3 bytes, rows from the top.
    static std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& rgb);
    static bool Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
    // The same with an alpha channel: `rgba` holds width * height * 4 bytes, not premultiplied.
    static std::vector<std::uint8_t> EncodeRgba(int width, int height, const std::vector<std::uint8_t>& rgba);
    static bool WriteRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

    static std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
    static std::uint32_t Adler32(const std::vector<std::uint8_t>& data);
};
