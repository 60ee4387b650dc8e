/*
 * Encodes pixels to PNG in memory with libpng's simplified API, then writes the bytes out.
 * EncodeImage answers each failure with an empty vector, and WriteBytes turns that into false
 * before opening the file, so a picture that cannot be encoded leaves the path untouched.
 */
#include "platform/sdl/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

std::vector<std::uint8_t> EncodeImage(int width, int height, const std::vector<std::uint8_t>& pixels, int channels) {
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // libpng gets no buffer length, so this match keeps it from reading past the end: 2x2 RGB must
    // be exactly 12 bytes.
    if (width <= 0 || height <= 0 || pixels.size() != row * static_cast<std::size_t>(height)) return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A first pass measures, the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    const auto stride = static_cast<png_int_32>(row);
    // With a null buffer libpng only stores the needed byte count in `size`.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // The second call sets `size` to the bytes really written.
    png.resize(size);
    return png;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& png) {
    if (png.empty()) return false;
    // The deleter closes the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;
    if (std::fwrite(png.data(), 1, png.size(), f.get()) != png.size()) return false;
    // fwrite may only have filled the stdio buffer. Flushing here brings out a late error such as
    // a full disk, as the result of fclose is dropped.
    return std::fflush(f.get()) == 0;
}

}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(int width, int height, const std::vector<std::uint8_t>& rgb) {
    return EncodeImage(width, height, rgb, 3);
}

std::vector<std::uint8_t> PngWriter::EncodeRgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return EncodeImage(width, height, rgba, 4);
}

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    return WriteBytes(path, Encode(width, height, rgb));
}

bool PngWriter::WriteRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    return WriteBytes(path, EncodeRgba(width, height, rgba));
}
