// PNG files of the screenshots and the icons: every pixel read back as it was
// given (alpha not premultiplied), and sizes that do not match the bytes refused.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/PngWriter.h"

namespace {

// Sends byte patterns through the PNG encoder and back through libpng in memory, so a round trip
// must return the same size and bytes. The result starts as failed and turns good after the last
// decoding step, so the tests check that flag before they compare pixels. A second group of inputs
// must yield empty output or a false return.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

Decoded Decode(const std::vector<std::uint8_t>& png, png_uint_32 format) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
    // Read before the next line overwrites it: libpng converts to whatever format is requested, so
    // a file stored with the wrong channels would otherwise still decode.
    const bool sameFormat = image.format == format;
    image.format = format;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    d.ok = sameFormat && png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr);
    return d;
}

// A picture where every channel of every pixel differs from its neighbours'.
std::vector<std::uint8_t> Pattern(int width, int height, int channels) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(width * height * channels));
    // The i / 7 term stops the bytes repeating every 256: i = 256 gives 36, where i = 0 gives 0.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 37 + i / 7) & 0xFF);
    return p;
}

TEST(PngWriter, PixelsReadBackAsTheyWereGiven) {
    struct Case {
        int width, height, channels;
    } cases[] = {{1, 1, 3}, {7, 5, 3}, {300, 200, 3}, {1, 1, 4}, {48, 48, 4}, {3, 260, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels));
        std::vector<std::uint8_t> pixels = Pattern(c.width, c.height, c.channels);
        std::vector<std::uint8_t> png = c.channels == 4 ? PngWriter::EncodeRgba(c.width, c.height, pixels)
                                                        : PngWriter::Encode(c.width, c.height, pixels);
        Decoded d = Decode(png, c.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.pixels, pixels);
    }
}

TEST(PngWriter, ASizeThatDoesNotMatchThePixelsWritesNothing) {
    // Zero sizes come with a matching zero byte count, -2x3 with the 18 bytes of 2x3, and 4x4 with
    // one byte either side of 48.
    struct Case {
        int width, height;
        std::size_t bytes;
    } cases[] = {{0, 4, 0}, {4, 0, 0}, {-2, 3, 18}, {4, 4, 47}, {4, 4, 49}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " with " + std::to_string(c.bytes));
        std::vector<std::uint8_t> pixels(c.bytes, 9);
        EXPECT_TRUE(PngWriter::Encode(c.width, c.height, pixels).empty());
        EXPECT_FALSE(PngWriter::Write("/tmp/emberkeep-png-refused.png", c.width, c.height, pixels));
    }
    // 48 bytes fit 4x4 in RGB, but RGBA needs 64.
    EXPECT_TRUE(PngWriter::EncodeRgba(4, 4, std::vector<std::uint8_t>(48, 9)).empty());
    // Here 12 bytes do match 2x2, so the refusal comes from the folder.
    EXPECT_FALSE(PngWriter::Write("/nonexistent-folder/picture.png", 2, 2, std::vector<std::uint8_t>(12, 9)));
}

}  // namespace
