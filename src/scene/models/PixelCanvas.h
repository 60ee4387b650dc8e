#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

struct Texture;

// A picture painted in code with float colours, then turned into a texture.
// Rows run from the top, as textures store them. Everything painted outside
// the picture is dropped.
class PixelCanvas {
public:
    PixelCanvas(int width, int height, Color fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);
    // Moves the pixel towards `c` by `amount` times the alpha of `c`.
    void Blend(int x, int y, Color c, float amount = 1);

    // Paints every pixel of [x0, x1) x [y0, y1) with `paint(s, t)`, where s
    // and t run from 0 to 1 across the area.
    void Area(int x0, int y0, int x1, int y1, const std::function<Color(float s, float t)>& paint);
    // A disc with an edge `soft` pixels wide.
    void Disc(Vec2 centre, float radius, Color c, float soft = 1);
    // A line `width` pixels thick with round ends.
    void Line(Vec2 a, Vec2 b, float width, Color c);
    // Only inside the given area (for painting one part of an atlas).
    void Clip(int x0, int y0, int x1, int y1);
    void Unclip();

    std::shared_ptr<Texture> ToTexture(const std::string& name) const;
    // Float colours, rows from the top, as a texture of bytes.
    static std::shared_ptr<Texture> TextureOf(const std::vector<Color>& pixels, int width, int height,
                                              const std::string& name);

    // Fixed noise in [0, 1) for a pair of integers and a seed: pictures must
    // not draw from the game's random numbers.
    static float Noise(int x, int y, int seed);
    static Color Mix(Color a, Color b, float t);
    static Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

private:
    bool Inside(int x, int y) const;
    int width_, height_;
    int clip_[4];
    std::vector<Color> pixels_;
};
