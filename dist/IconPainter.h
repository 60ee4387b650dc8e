#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Paints the game's icon: a flame rising from a village house on a night-sky
// disc with an ember rim, on a transparent ground. Drawn from shapes so it
// is sharp at any size, and written as an RGBA PNG.
class IconPainter {
public:
    struct Rgba {
        float r = 0, g = 0, b = 0, a = 0;
    };

    explicit IconPainter(int size);
    // Straight (not premultiplied) RGBA bytes, rows from the top.
    std::vector<std::uint8_t> Paint() const;
    bool WritePng(const std::string& path) const;

    // The icon's colour at a point of the unit square: x to the right,
    // y up, (0, 0) at the centre, the disc of radius 1 inscribed.
    static Rgba At(float x, float y);

private:
    int size_;
};
