/*
 * Halves a picture with bilinear weights in integer arithmetic. Next works out the column taps
 * once and one row tap per output row, then blends across before down; each blend rounds, so the
 * order affects the result. A full chain comes from feeding each level back in until it is 1x1.
 */
#include "platform/sdl/MipChain.h"

#include <algorithm>

namespace {
// Where a pixel of the smaller row samples the larger: the two neighbours
// and the weight of the second in 1/256ths.
struct Tap {
    int first, second, weight;
};

// Maps the pixel's centre into the larger row. From 4 to 2, pixel 0 lands at 0.5: texels 0 and 1,
// weight 128, a plain average. From 5 to 2, pixel 1 lands at 3.25: texels 3 and 4, weight 64.
Tap TapOf(int x, int from, int to) {
    if (from == 1) return {0, 0, 0};
    float u = std::max(0.0f, (static_cast<float>(x) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f);
    int first = static_cast<int>(u);
    int weight = static_cast<int>((u - static_cast<float>(first)) * 256.0f + 0.5f);
    return {first, std::min(first + 1, from - 1), weight};
}

// Adding 128 before the shift rounds to nearest: 10 and 20 at weight 128 give 10 + (1408 >> 8) =
// 15.
int Blend(int a, int b, int weight) { return a + (((b - a) * weight + 128) >> 8); }
}  // namespace

MipChain::Level MipChain::Next(const std::uint8_t* src, int width, int height) {
    Level out;
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    std::vector<Tap> across(static_cast<std::size_t>(out.width));
    for (int x = 0; x < out.width; ++x) across[static_cast<std::size_t>(x)] = TapOf(x, width, out.width);
    auto at = [&](int x, int y, int c) {
        return static_cast<int>(src[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)]);
    };
    std::uint8_t* dst = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        Tap down = TapOf(y, height, out.height);
        for (const Tap& t : across)
            for (int c = 0; c < 4; ++c) {
                int upper = Blend(at(t.first, down.first, c), at(t.second, down.first, c), t.weight);
                int lower = Blend(at(t.first, down.second, c), at(t.second, down.second, c), t.weight);
                *dst++ = static_cast<std::uint8_t>(Blend(upper, lower, down.weight));
            }
    }
    return out;
}
