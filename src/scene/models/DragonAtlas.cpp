/*
 * Converts between points of an area, texture coordinates and picture pixels, flipping y on the
 * way because picture rows count from the top.
 */
#include "scene/models/DragonAtlas.h"

#include <cmath>

Vec2 DragonAtlas::Uv(const Area& a, float s, float t) {
    // In kScales, s from 0 to 1 covers x from 3 to 125.
    float x = static_cast<float>(a.x0 + kInset) + Mathf::Clamp01(s) * static_cast<float>(a.x1 - a.x0 - 2 * kInset);
    float y = static_cast<float>(a.y0 + kInset) + Mathf::Clamp01(t) * static_cast<float>(a.y1 - a.y0 - 2 * kInset);
    // The renderer's v runs up from the bottom row.
    return {x / kSize, 1.0f - y / kSize};
}

void DragonAtlas::Pixel(Vec2 uv, int& x, int& y) {
    x = static_cast<int>(std::floor(uv.x * kSize));
    y = static_cast<int>(std::floor((1.0f - uv.y) * kSize));
}
