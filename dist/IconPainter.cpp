/*
 * Computes the icon point by point from yes-or-no shape tests and turns it into RGBA bytes or a
 * PNG. At lays the shapes over one another from back to front, and Paint calls it for a grid of
 * points in each pixel and averages the answers, which is where the smooth edges come from.
 * WritePng passes Paint's bytes on to the PNG writer. Nothing is kept between calls, so the size
 * alone decides the picture.
 */
#include "IconPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/PngWriter.h"

namespace {
// Gives 16 samples a pixel, so edge coverage moves in steps of 1/16.
constexpr int kSamples = 4;  // per side of a pixel, for smooth edges

// Clamping t lets callers pass values outside 0 to 1, as At does for flame points below y = -0.2,
// and get an end colour.
IconPainter::Rgba Mix(IconPainter::Rgba a, IconPainter::Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `under` where `inside`.
IconPainter::Rgba Over(IconPainter::Rgba under, IconPainter::Rgba top, bool inside) { return inside ? top : under; }

// A tongue of flame standing at (x0, foot): round at the foot, narrowing to
// a point at `tip`, its middle swaying as it rises.
bool InFlame(float x, float y, float x0, float foot, float radius, float tip, float sway) {
    // The sway grows with height and is zero at or below the foot, so the round base stays centred
    // on x0 and joins the upper part without a jump.
    float centre = x0 + sway * std::sin((y - foot) * 3.2f) * std::max(0.0f, y - foot);
    float dx = x - centre;
    if (y < foot) return dx * dx + (y - foot) * (y - foot) < radius * radius;
    if (y > tip) return false;
    float t = (y - foot) / (tip - foot);
    // The half-width equals the radius at the foot, matching the round base, and shrinks to 0 at
    // the tip; halfway up it is about 0.38 of the radius. The return above keeps the base of pow
    // from going negative.
    return std::fabs(dx) < radius * std::pow(1.0f - t, 1.4f);
}

// Scale changes widths and heights but not the feet, so the smaller inner fire stands in the same
// places as the outer one. The middle tip is at 0.82 for scale 1 and about 0.41 for 0.6.
bool InFire(float x, float y, float scale) {
    return InFlame(x, y, 0, -0.20f, 0.40f * scale, -0.20f + 1.02f * scale, 0.10f) ||
           InFlame(x, y, -0.30f, -0.15f, 0.20f * scale, -0.15f + 0.58f * scale, -0.25f) ||
           InFlame(x, y, 0.30f, -0.15f, 0.22f * scale, -0.15f + 0.66f * scale, 0.22f);
}

bool InHouse(float x, float y) {
    bool walls = std::fabs(x) < 0.36f && y > -0.72f && y < -0.30f;
    // The half-width falls from 0.46 at the eaves, wider than the walls' 0.36, to 0 at the ridge,
    // y = 0.02.
    bool roof = y >= -0.30f && y < 0.02f && std::fabs(x) < 0.46f * (0.02f - y) / 0.32f;
    return walls || roof;
}

bool InDoorOrWindow(float x, float y) {
    bool door = std::fabs(x + 0.12f) < 0.07f && y > -0.72f && y < -0.50f;
    bool window = std::fabs(x - 0.16f) < 0.08f && y > -0.52f && y < -0.40f;
    return door || window;
}
}  // namespace

// At least 1, because Paint divides by the size.
IconPainter::IconPainter(int size) : size_(std::max(1, size)) {}

IconPainter::Rgba IconPainter::At(float x, float y) {
    const Rgba clear{0, 0, 0, 0};
    const Rgba rim{0.93f, 0.40f, 0.13f, 1};
    const Rgba skyCentre{0.22f, 0.09f, 0.23f, 1}, skyEdge{0.07f, 0.04f, 0.10f, 1};
    const Rgba outerFlame{1.0f, 0.33f, 0.10f, 1}, flameTip{1.0f, 0.70f, 0.25f, 1};
    const Rgba innerFlame{1.0f, 0.90f, 0.50f, 1};
    const Rgba house{0.05f, 0.03f, 0.05f, 1}, glow{1.0f, 0.78f, 0.30f, 1};

    float r = std::sqrt(x * x + y * y);
    if (r > 1) return clear;
    Rgba c = r > 0.92f ? rim : Mix(skyCentre, skyEdge, r);
    c = Over(c, Mix(outerFlame, flameTip, (y + 0.2f) / 0.9f), InFire(x, y, 1.0f));
    c = Over(c, innerFlame, InFire(x, y, 0.6f));
    c = Over(c, house, InHouse(x, y));
    c = Over(c, glow, InDoorOrWindow(x, y));
    // The ground the house stands on, cut by the disc.
    c = Over(c, house, y < -0.72f && r <= 0.92f);
    return c;
}

std::vector<std::uint8_t> IconPainter::Paint() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_) * 4);
    for (int py = 0; py < size_; ++py)
        for (int px = 0; px < size_; ++px) {
            // Colours are averaged weighted by coverage, so the transparent
            // outside does not darken the rim.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the middle of their sub-cells: at size 16 the first x is
                    // 0.125 / 16 * 2 - 1 = -0.984. The y below is flipped because rows run
                    // downwards.
                    float x = ((static_cast<float>(px) + (sx + 0.5f) / kSamples) / static_cast<float>(size_)) * 2 - 1;
                    float y = 1 - ((static_cast<float>(py) + (sy + 0.5f) / kSamples) / static_cast<float>(size_)) * 2;
                    Rgba s = At(x, y);
                    r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
                }
            std::uint8_t* p = &out[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size_) + px) * 4];
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            // Dividing by the summed alpha undoes the weighting, and the test avoids 0 / 0 outside
            // the disc. With 8 of 16 samples on the rim, red stays 237 and alpha becomes 128.
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(a / (kSamples * kSamples));
        }
    return out;
}

bool IconPainter::WritePng(const std::string& path) const { return PngWriter::WriteRgba(path, size_, size_, Paint()); }
