/*
 * Paints into a row-major array of float colours and turns it into an 8-bit RGBA texture. Line is
 * made of Discs and Disc of Blends, while Area goes through Set. Set and Blend drop pixels outside
 * the clip rectangle, which Clip keeps within the canvas, so that one test also guards the array.
 * Noise and Mix use no canvas state.
 */
#include "scene/models/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Texture.h"

// The array is sized from the clamped width_ and height_, so the class must declare both before
// pixels_. Unclip then opens the whole canvas for drawing.
PixelCanvas::PixelCanvas(int width, int height, Color fill)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(static_cast<std::size_t>(width_ * height_), fill) {
    Unclip();
}

bool PixelCanvas::Inside(int x, int y) const { return x >= clip_[0] && y >= clip_[1] && x < clip_[2] && y < clip_[3]; }

// Reading ignores the clip; a place off the canvas gives the nearest edge pixel.
Color PixelCanvas::At(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void PixelCanvas::Set(int x, int y, Color c) {
    if (Inside(x, y)) pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

void PixelCanvas::Blend(int x, int y, Color c, float amount) {
    if (!Inside(x, y)) return;
    Color& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
    // Alpha acts as coverage, and the pixel keeps the larger alpha instead of adding up. White at
    // 0.5 twice over clear black gives a colour of 0.75 but an alpha of 0.5, and the fill colour
    // shows in soft edges.
    float t = Mathf::Clamp01(amount * c.a);
    p = {Mathf::Lerp(p.r, c.r, t), Mathf::Lerp(p.g, c.g, t), Mathf::Lerp(p.b, c.b, t), std::max(p.a, t)};
}

void PixelCanvas::Area(int x0, int y0, int x1, int y1, const std::function<Color(float, float)>& paint) {
    // Divided by the span less one, so the last pixel gets exactly 1: x from 10 to 14 gives 0,
    // 1/3, 2/3, 1. A single pixel gets 0. `paint` also runs for clipped pixels.
    float w = static_cast<float>(std::max(1, x1 - x0 - 1)), h = static_cast<float>(std::max(1, y1 - y0 - 1));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Set(x, y, paint(static_cast<float>(x - x0) / w, static_cast<float>(y - y0) / h));
}

void PixelCanvas::Disc(Vec2 c, float radius, Color colour, float soft) {
    // Keeps the division below away from zero.
    soft = std::max(0.5f, soft);
    int x0 = static_cast<int>(std::floor(c.x - radius - soft)), x1 = static_cast<int>(std::ceil(c.x + radius + soft));
    int y0 = static_cast<int>(std::floor(c.y - radius - soft)), y1 = static_cast<int>(std::ceil(c.y + radius + soft));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Measured from the pixel's centre. With radius 4 and soft 1, coverage is 1 up to 3.5,
            // a half at 4 and 0 from 4.5.
            float dx = static_cast<float>(x) + 0.5f - c.x, dy = static_cast<float>(y) + 0.5f - c.y;
            float d = std::sqrt(dx * dx + dy * dy);
            Blend(x, y, colour, Mathf::Clamp01((radius + soft * 0.5f - d) / soft));
        }
}

void PixelCanvas::Line(Vec2 a, Vec2 b, float width, Color c) {
    float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    // Discs sit about a third of the width apart, so they merge into a stroke. A width of 4 and a
    // length of 15 give 10 steps and 11 discs. A zero length still gives one step, which keeps the
    // division below valid.
    int steps = std::max(1, static_cast<int>(length / std::max(0.5f, width * 0.35f)));
    for (int i = 0; i <= steps; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(steps);
        Disc({a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u}, width * 0.5f, c, 1);
    }
}

// x1 and y1 are exclusive. A new clip replaces the last one, and a rectangle wholly off the canvas
// leaves nothing to draw on.
void PixelCanvas::Clip(int x0, int y0, int x1, int y1) {
    clip_[0] = std::max(0, x0);
    clip_[1] = std::max(0, y0);
    clip_[2] = std::min(width_, x1);
    clip_[3] = std::min(height_, y1);
}

void PixelCanvas::Unclip() { Clip(0, 0, width_, height_); }

std::shared_ptr<Texture> PixelCanvas::ToTexture(const std::string& name) const {
    return TextureOf(pixels_, width_, height_, name);
}

std::shared_ptr<Texture> PixelCanvas::TextureOf(const std::vector<Color>& pixels, int width, int height,
                                                const std::string& name) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = width;
    t->height = height;
    // Sized from the pixels, not from width and height, so the caller must pass a width * height
    // that matches.
    t->rgba.resize(pixels.size() * 4);
    // Rounded half away from zero as std::lround does, without its call: the
    // value lies in [0, 255] (or is NaN, which reads as 0), where x + 0.5 is
    // exact in double. Every picture of the game goes through here.
    auto byte = [](float v) {
        float x = Mathf::Clamp01(v) * 255;
        return x >= 0 ? static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5)) : std::uint8_t{0};
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Color& c = pixels[i];
        t->rgba[i * 4] = byte(c.r);
        t->rgba[i * 4 + 1] = byte(c.g);
        t->rgba[i * 4 + 2] = byte(c.b);
        t->rgba[i * 4 + 3] = byte(c.a);
    }
    t->version = 1;
    return t;
}

// A hash, not a sequence: the same arguments always give the same value. Unsigned arithmetic lets
// negative and large inputs wrap. The top 24 bits fit a float exactly, so the result is at least 0
// and below 1, and Noise * 4 cast to int stays within 0 to 3.
float PixelCanvas::Noise(int x, int y, int seed) {
    auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
             static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// Alpha is mixed like the other channels, not used as coverage as in Blend; t beyond 0 to 1 gives
// an end colour.
Color PixelCanvas::Mix(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), Mathf::Lerp(a.a, b.a, t)};
}
