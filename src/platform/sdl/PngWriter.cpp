#include "platform/sdl/PngWriter.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {
void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& body) {
    PutBE32(out, static_cast<std::uint32_t>(body.size()));
    std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, PngWriter::Crc32(out.data() + typeAt, body.size() + 4));
}

// The zlib stream: header, stored blocks of at most 65535 bytes, checksum.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t at = 0;
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    PutBE32(z, PngWriter::Adler32(raw));
    return z;
}
}  // namespace

std::uint32_t PngWriter::Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t PngWriter::Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

namespace {
// PNG colour types: 2 is RGB, 6 is RGB with alpha.
std::vector<std::uint8_t> EncodeRows(int width, int height, const std::vector<std::uint8_t>& pixels, int channels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
        return {};
    std::vector<std::uint8_t> raw;
    std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    PutBE32(ihdr, static_cast<std::uint32_t>(width));
    PutBE32(ihdr, static_cast<std::uint32_t>(height));
    std::uint8_t colourType = channels == 4 ? 6 : 2;
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});  // 8 bits, deflate, no filter choice, no interlace
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
    return png;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& png) {
    if (png.empty()) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;
    if (std::fwrite(png.data(), 1, png.size(), f.get()) != png.size()) return false;
    return std::fflush(f.get()) == 0;
}
}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(int width, int height, const std::vector<std::uint8_t>& rgb) {
    return EncodeRows(width, height, rgb, 3);
}

std::vector<std::uint8_t> PngWriter::EncodeRgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return EncodeRows(width, height, rgba, 4);
}

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    return WriteBytes(path, Encode(width, height, rgb));
}

bool PngWriter::WriteRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    return WriteBytes(path, EncodeRgba(width, height, rgba));
}
