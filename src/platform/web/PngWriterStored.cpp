// The browser build's PNG encoder: the same pictures as the desktop's
// libpng one, their pixels kept in stored (uncompressed) deflate blocks,
// which every PNG reader takes. Screenshots in the browser are rare; a
// compressor is not worth its download.
#include <algorithm>
#include <cstdio>

#include "platform/sdl/PngWriter.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Works out CRC-32 bit by bit, without a table. The term 0u - (crc & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is applied only for set bits. The final
// inversion is left to the caller.
std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// Highest byte first, as PNG wants its numbers: 258 is written as 0, 0, 1, 2.
void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // Marks the place after the length, because the checksum covers the type and the data but not
    // the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// Returns an empty result when the size is not positive or does not match the pixel count; Save
// takes that as failure.
Bytes Encode(int width, int height, const Bytes& pixels, int channels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels)
        return {};
    const std::size_t row = static_cast<std::size_t>(width) * channels;
    Bytes raw;
    // Each row gains one filter byte: a 2 by 2 RGB picture has rows of 6 bytes and takes 14 here.
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
    }
    // The zlib header: deflate with a 32 KB window. The second byte makes the pair, read as 0x7801
    // = 30721, a multiple of 31, which readers check.
    Bytes z{0x78, 0x01};
    // Adler-32 runs over the unpacked rows, not over the blocks. Reducing at each step keeps both
    // sums below 65521, so (b << 16) | a fits.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    for (std::size_t at = 0; at < raw.size() || raw.empty();) {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, with
        // the final flag on the second.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length is repeated with its bits inverted, low byte first: 7 is written as 07 00 F8
        // FF.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
        if (last) break;
    }
    Put32(z, (b << 16) | a);
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    // Eight bits per channel, then colour type 6 for RGBA or 2 for RGB; the zeros choose the
    // standard compression and filtering and no interlacing.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool Save(const std::string& path, const Bytes& png) {
    if (png.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // result counts too, since buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}
}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(int width, int height, const std::vector<std::uint8_t>& rgb) {
    // The leading :: reaches the function in the unnamed namespace; a bare Encode here would find
    // the class's own member, as it does in Write.
    return ::Encode(width, height, rgb, 3);
}
bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    return Save(path, Encode(width, height, rgb));
}
std::vector<std::uint8_t> PngWriter::EncodeRgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return ::Encode(width, height, rgba, 4);
}
bool PngWriter::WriteRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    return Save(path, EncodeRgba(width, height, rgba));
}
