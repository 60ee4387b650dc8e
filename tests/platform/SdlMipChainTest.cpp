// The smaller levels of a texture: the size of each, and each pixel the
// blend of the level above at its centre, rounded at each of the two steps
// (across, then down) as the software rasteriser rounds its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sdl/MipChain.h"

namespace {
// A picture with one value in all four channels of each pixel.
std::vector<std::uint8_t> Grey(const std::vector<int>& values) {
    std::vector<std::uint8_t> rgba;
    for (int v : values)
        for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<std::uint8_t>(v));
    return rgba;
}

struct Case {
    const char* what;
    int width, height;
    std::vector<int> pixels;
    int nextWidth, nextHeight;
    std::vector<int> expected;
};

TEST(SdlMipChainTest, EachPixelBlendsTheLevelAboveAtItsCentre) {
    const Case cases[] = {
        {"a 2x2 square, half way both ways", 2, 2, {0, 255, 0, 255}, 1, 1, {128}},
        // 0,1 -> 1 and 1,2 -> 2, then 1,2 -> 2: a plain average would give 1.
        {"rounding at each step, not once", 2, 2, {0, 1, 1, 2}, 1, 1, {2}},
        {"rounding towards the first of a falling pair", 2, 1, {2, 1}, 1, 1, {2}},
        {"a row of three keeps its middle", 3, 1, {10, 20, 90}, 1, 1, {20}},
        // Five across to two: the centres fall at 0.75 and 3.25 of the row.
        {"an odd row samples between pixels", 5, 1, {0, 100, 0, 0, 200}, 2, 1, {75, 50}},
        {"a single column halves its height only", 1, 4, {0, 10, 20, 30}, 1, 2, {5, 25}},
        {"a single row halves its width only", 4, 1, {0, 255, 255, 255}, 2, 1, {128, 255}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> src = Grey(c.pixels);
        MipChain::Level next = MipChain::Next(src.data(), c.width, c.height);
        EXPECT_EQ(next.width, c.nextWidth) << c.what;
        EXPECT_EQ(next.height, c.nextHeight) << c.what;
        EXPECT_EQ(next.rgba, Grey(c.expected)) << c.what;
    }
}

TEST(SdlMipChainTest, ChannelsBlendApart) {
    const std::vector<std::uint8_t> src = {255, 0, 0, 255, 0, 0, 255, 0};  // red beside transparent blue
    MipChain::Level next = MipChain::Next(src.data(), 2, 1);
    EXPECT_EQ(next.rgba, (std::vector<std::uint8_t>{128, 0, 128, 128}));
}

TEST(SdlMipChainTest, LevelsShrinkToOnePixel) {
    // The dragon's outline picture: odd sizes on the way down.
    const std::vector<std::pair<int, int>> expected = {{256, 168}, {128, 84}, {64, 42}, {32, 21}, {16, 10},
                                                       {8, 5},     {4, 2},    {2, 1},   {1, 1}};
    MipChain::Level level{512, 336, std::vector<std::uint8_t>(512 * 336 * 4, 77)};
    std::vector<std::pair<int, int>> sizes;
    while (level.width > 1 || level.height > 1) {
        level = MipChain::Next(level.rgba.data(), level.width, level.height);
        sizes.emplace_back(level.width, level.height);
        ASSERT_EQ(level.rgba.size(), static_cast<std::size_t>(level.width * level.height * 4));
        // One colour stays that colour at every level.
        for (std::uint8_t v : level.rgba) ASSERT_EQ(v, 77);
    }
    EXPECT_EQ(sizes, expected);
}
}  // namespace
