/*
 * Paints into a grid of straight-alpha colours by asking shape functions how far each pixel centre
 * lies from their edge. Fill, Cut and Shade share ForCovered, which turns that distance into a
 * coverage from 0 to 1 and hands the pixel to their own operation; Stamp samples a texture
 * instead. Shapes and paints are closures that own their parameters, so they nest freely and
 * outlive the call that made them. Each call changes the pixels at once, so the order of painting
 * matters.
 */
#include "scene/VectorPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Texture.h"
#include "scene/models/PixelCanvas.h"

namespace {
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// Colours are weighted by alpha and divided by the result's alpha. Half-covering white leaves grey
// over opaque black, but stays pure white at alpha 0.5 over an empty pixel, so edges get no dark
// fringe.
Color Over(Color dst, Color src, float coverage) {
    float a = src.a * coverage;
    float outA = a + dst.a * (1 - a);
    if (outA <= 0) return {0, 0, 0, 0};
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

// Angle of `d` in degrees, counter-clockwise from +x, in [0, 360).
float AngleOf(Vec2 d) {
    float a = Mathf::Atan2(d.y, d.x) * Mathf::Rad2Deg;
    return a < 0 ? a + 360 : a;
}

// fmod keeps the sign of its input, so -30 needs the added turn to become 330.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360 : a;
}
}  // namespace

// Sizes below 1 become 1, which keeps the divisions by width and height valid.
VectorPicture::VectorPicture(int widthPx, int heightPx, Vec2 designSize)
    : width_(std::max(1, widthPx)),
      height_(std::max(1, heightPx)),
      design_(designSize),
      unitsPerPixel_(designSize.x / static_cast<float>(std::max(1, widthPx))),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color{0, 0, 0, 0}) {}

template <typename F>
void VectorPicture::ForCovered(const Shape& shape, F&& apply) {
    // Blocks of pixels far outside the shape are skipped on one look at their
    // middle: every shape here is a distance or an underestimate of one, so
    // nothing of it lies nearer than that value.
    constexpr int kBlock = 8;
    float sy = design_.y / static_cast<float>(height_);
    // Half a block's diagonal plus one pixel: about 6.7 units at one unit per pixel. A shape that
    // overstated its distance would lose whole blocks here.
    float reach = 0.5f * kBlock * std::sqrt(unitsPerPixel_ * unitsPerPixel_ + sy * sy) + unitsPerPixel_;
    for (int by = 0; by < height_; by += kBlock)
        for (int bx = 0; bx < width_; bx += kBlock) {
            int ey = std::min(height_, by + kBlock), ex = std::min(width_, bx + kBlock);
            Vec2 middle{0.5f * static_cast<float>(bx + ex) * unitsPerPixel_, design_.y - 0.5f * static_cast<float>(by + ey) * sy};
            if (shape(middle) > reach) continue;
            for (int row = by; row < ey; ++row) {
                float y = design_.y - (static_cast<float>(row) + 0.5f) * sy;
                for (int col = bx; col < ex; ++col) {
                    Vec2 p{(static_cast<float>(col) + 0.5f) * unitsPerPixel_, y};
                    // An edge through the pixel's centre gives 0.5; half a pixel further in gives
                    // 1, half a pixel out gives 0. The pixel's width is the measure in both
                    // directions.
                    float coverage = Mathf::Clamp01(0.5f - shape(p) / unitsPerPixel_);
                    if (coverage > 0) apply(pixels_[static_cast<std::size_t>(row * width_ + col)], p, coverage);
                }
            }
        }
}

void VectorPicture::Fill(const Shape& shape, Color color) {
    ForCovered(shape, [color](Color& px, Vec2, float c) { px = Over(px, color, c); });
}

void VectorPicture::Fill(const Shape& shape, const Paint& paint) {
    ForCovered(shape, [&paint](Color& px, Vec2 p, float c) { px = Over(px, paint(p), c); });
}

void VectorPicture::Cut(const Shape& shape) {
    // Cuts multiply: two of half coverage leave a quarter of the alpha. The colour stays, but
    // carries no weight in Over once alpha is 0.
    ForCovered(shape, [](Color& px, Vec2, float c) { px.a *= 1 - c; });
}

void VectorPicture::Shade(const Shape& shape, const Paint& factor) {
    ForCovered(shape, [&factor](Color& px, Vec2 p, float c) {
        Color f = factor(p);
        // Starting from 1 fades the effect out at the edge: a factor of 0.5 at half coverage
        // multiplies by 0.75. The factor's own alpha is ignored.
        px.r *= Mathf::Lerp(1, f.r, c);
        px.g *= Mathf::Lerp(1, f.g, c);
        px.b *= Mathf::Lerp(1, f.b, c);
    });
}

void VectorPicture::Stamp(const Texture& picture, Vec2 centre, Vec2 size, Color tint) {
    // An empty box, or a buffer that is not exactly four bytes a pixel, draws nothing.
    if (picture.width <= 0 || picture.height <= 0 || size.x <= 0 || size.y <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width * picture.height * 4))
        return;
    constexpr int kSub = 3;  // samples a side in each pixel, so a large picture shrinks smoothly
    float sy = design_.y / static_cast<float>(height_);
    // The box's upper-left corner: design y grows upwards while picture rows run down, so v is
    // measured down from here.
    Vec2 corner{centre.x - size.x * 0.5f, centre.y + size.y * 0.5f};
    // Only the pixels the box touches.
    int col0 = std::max(0, static_cast<int>(std::floor(corner.x / unitsPerPixel_)));
    int col1 = std::min(width_, static_cast<int>(std::ceil((corner.x + size.x) / unitsPerPixel_)));
    int row0 = std::max(0, static_cast<int>(std::floor((design_.y - corner.y) / sy)));
    int row1 = std::min(height_, static_cast<int>(std::ceil((design_.y - corner.y + size.y) / sy)));
    for (int row = row0; row < row1; ++row)
        for (int col = col0; col < col1; ++col) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int i = 0; i < kSub * kSub; ++i) {
                float x = (static_cast<float>(col) + (static_cast<float>(i % kSub) + 0.5f) / kSub) * unitsPerPixel_;
                float y = design_.y - (static_cast<float>(row) + (static_cast<float>(i / kSub) + 0.5f) / kSub) * sy;
                float u = (x - corner.x) / size.x, v = (corner.y - y) / size.y;
                // A sample outside the box adds nothing but still counts among the nine, which
                // smooths the box's edges.
                if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                int tx = std::min(picture.width - 1, static_cast<int>(u * static_cast<float>(picture.width)));
                int ty = std::min(picture.height - 1, static_cast<int>(v * static_cast<float>(picture.height)));
                const std::uint8_t* p = &picture.rgba[static_cast<std::size_t>((ty * picture.width + tx) * 4)];
                float pa = p[3] / 255.0f;
                // Weighted by alpha so that the hidden colour of clear texels does not bleed in;
                // the division by a below undoes the weight.
                r += p[0] / 255.0f * pa, g += p[1] / 255.0f * pa, b += p[2] / 255.0f * pa, a += pa;
            }
            if (a <= 0) continue;
            Color c{r / a * tint.r, g / a * tint.g, b / a * tint.b, tint.a};
            Color& px = pixels_[static_cast<std::size_t>(row * width_ + col)];
            // Three opaque samples of nine give a coverage of a third; the tint's alpha comes in
            // through c.
            px = Over(px, c, a / (kSub * kSub));
        }
}

Color VectorPicture::At(int x, int yFromTop) const {
    // Outside the picture reads as clear, so callers may look past the border.
    if (x < 0 || yFromTop < 0 || x >= width_ || yFromTop >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<std::size_t>(yFromTop * width_ + x)];
}

std::shared_ptr<Texture> VectorPicture::ToTexture(const std::string& name) const {
    return PixelCanvas::TextureOf(pixels_, width_, height_, name);
}

VectorPicture::Shape VectorPicture::Circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return Length(p - centre) - radius; };
}

VectorPicture::Shape VectorPicture::Ellipse(Vec2 centre, Vec2 radii) {
    // Close to the true distance near the edge, which is all smoothing needs.
    return [=](Vec2 p) {
        Vec2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
        // Scaling by the smaller radius keeps this from overstating: with radii (4, 2), a point 2
        // units past the long end gives 1. Both radii must be above zero.
        return (Length(q) - 1) * std::min(radii.x, radii.y);
    };
}

VectorPicture::Shape VectorPicture::Box(Vec2 centre, Vec2 half, float radius, float degrees) {
    float c = Mathf::Cos(-degrees * Mathf::Deg2Rad), s = Mathf::Sin(-degrees * Mathf::Deg2Rad);
    return [=](Vec2 p) {
        Vec2 d = p - centre;
        // Turning the point back by the angle lets the box stay upright, and fabs folds the four
        // quarters into one.
        Vec2 local{std::fabs(d.x * c - d.y * s), std::fabs(d.x * s + d.y * c)};
        Vec2 q{local.x - half.x + radius, local.y - half.y + radius};
        Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        // The first term measures outside the inner box, the second inside it. With half (10, 5)
        // and radius 2, the point (12, 0) gives q = (4, -3) and so 4 + 0 - 2 = 2. Rounding is
        // taken from within `half`.
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

VectorPicture::Shape VectorPicture::Segment(Vec2 a, Vec2 b, float radius) {
    return [=](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        float len2 = Dot(ba, ba);
        // The nearest point along the line, held between the ends, which makes them round. When a
        // equals b the shape is a circle.
        float h = len2 > 0 ? Mathf::Clamp01(Dot(pa, ba) / len2) : 0;
        return Length(pa - ba * h) - radius;
    };
}

VectorPicture::Shape VectorPicture::Polygon(std::vector<Vec2> v) {
    return [v = std::move(v)](Vec2 p) {
        // Fewer than three points count as far away everywhere, so nothing is painted.
        if (v.size() < 3) return 1e9f;
        float d = Dot(p - v[0], p - v[0]);
        float sign = 1;
        // j trails i and starts at the last point, so the outline closes itself.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            Vec2 e = v[j] - v[i], w = p - v[i];
            float h = Mathf::Clamp01(Dot(w, e) / Dot(e, e));
            Vec2 b = w - e * h;
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            // Each edge crossed by a sideways ray flips the sign, so either winding works and an
            // area crossed an even number of times is outside. One strict and one loose comparison
            // count a shared corner once.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

VectorPicture::Shape VectorPicture::Ring(Vec2 centre, float radius, float halfWidth) {
    // Radius 10 with half-width 2 covers distances from 8 to 12.
    return [=](Vec2 p) { return std::fabs(Length(p - centre) - radius) - halfWidth; };
}

VectorPicture::Shape VectorPicture::Arc(Vec2 centre, float radius, float halfWidth, float fromDeg, float toDeg) {
    // From 300 to 60 gives 120, across zero. From 0 to 360 gives 0, so a full circle needs Ring.
    float span = Wrap360(toDeg - fromDeg);
    auto end = [=](float deg) {
        return centre + Vec2{Mathf::Cos(deg * Mathf::Deg2Rad), Mathf::Sin(deg * Mathf::Deg2Rad)} * radius;
    };
    Vec2 a = end(fromDeg), b = end(toDeg);
    return [=](Vec2 p) {
        float along = Wrap360(AngleOf(p - centre) - fromDeg);
        if (along <= span) return std::fabs(Length(p - centre) - radius) - halfWidth;
        // Past either end, the distance to the nearer end point forms the round cap.
        return std::min(Length(p - a), Length(p - b)) - halfWidth;
    };
}

VectorPicture::Shape VectorPicture::Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

VectorPicture::Shape VectorPicture::Union(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Vec2 p) {
        // An empty list keeps this value and paints nothing.
        float d = 1e9f;
        for (const Shape& s : shapes) d = std::min(d, s(p));
        return d;
    };
}

VectorPicture::Shape VectorPicture::Minus(Shape a, Shape b) {
    // Negating b swaps its inside and outside, so a point must lie in a and out of b.
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

VectorPicture::Shape VectorPicture::Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

VectorPicture::Shape VectorPicture::Grow(Shape a, float by) {
    // Lowering the distance moves the edge outwards; a negative `by` shrinks the shape.
    return [a = std::move(a), by](Vec2 p) { return a(p) - by; };
}

VectorPicture::Shape VectorPicture::Moved(Shape a, Vec2 by) {
    // The point moves back so that the shape moves forward: by (5, 0), the point (5, 0) asks a
    // about (0, 0).
    return [a = std::move(a), by](Vec2 p) { return a(p - by); };
}

VectorPicture::Paint VectorPicture::Vertical(float y0, Color bottom, float y1, Color top) {
    return [=](Vec2 p) {
        // From y0 = 20 to y1 = 60, y = 30 gives 0.25. Beyond the ends the end colours hold, and
        // equal ends give `bottom` everywhere.
        float t = y1 != y0 ? Mathf::Clamp01((p.y - y0) / (y1 - y0)) : 0;
        return Color{Mathf::Lerp(bottom.r, top.r, t), Mathf::Lerp(bottom.g, top.g, t), Mathf::Lerp(bottom.b, top.b, t),
                     Mathf::Lerp(bottom.a, top.a, t)};
    };
}

VectorPicture::Paint VectorPicture::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    return [=](Vec2 p) {
        // Past the radius the outer colour holds; a radius of zero or less gives it everywhere.
        float t = radius > 0 ? Mathf::Clamp01(Length(p - centre) / radius) : 1;
        return Color{Mathf::Lerp(inner.r, outer.r, t), Mathf::Lerp(inner.g, outer.g, t),
                     Mathf::Lerp(inner.b, outer.b, t), Mathf::Lerp(inner.a, outer.a, t)};
    };
}
