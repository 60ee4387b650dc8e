#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

struct Texture;

// A picture painted from shapes, for the icons, covers and the preview
// dragon. A shape is a signed distance (negative inside) in design units,
// with (0, 0) at the lower-left corner of the picture; edges are smoothed
// over one pixel, so the picture reads cleanly at any size it was made for.
class VectorPicture {
public:
    using Shape = std::function<float(Vec2)>;
    using Paint = std::function<Color(Vec2)>;

    VectorPicture(int widthPx, int heightPx, Vec2 designSize);

    // Paints over what is there, by coverage.
    void Fill(const Shape& shape, Color color);
    void Fill(const Shape& shape, const Paint& paint);
    // Clears what the shape covers.
    void Cut(const Shape& shape);
    // Multiplies the colour of what the shape covers, leaving its alpha.
    void Shade(const Shape& shape, const Paint& factor);
    // Draws a picture, tinted, into the box of `size` centred at `centre`.
    void Stamp(const Texture& picture, Vec2 centre, Vec2 size, Color tint = Color::White());
    std::shared_ptr<Texture> ToTexture(const std::string& name) const;

    int width() const { return width_; }
    int height() const { return height_; }
    Color At(int x, int yFromTop) const;

    static Shape Circle(Vec2 centre, float radius);
    static Shape Ellipse(Vec2 centre, Vec2 radii);
    // A box of half-size `half` with rounded corners, turned by `degrees` about its centre.
    static Shape Box(Vec2 centre, Vec2 half, float radius = 0, float degrees = 0);
    static Shape Segment(Vec2 a, Vec2 b, float radius);
    static Shape Polygon(std::vector<Vec2> points);
    static Shape Ring(Vec2 centre, float radius, float halfWidth);
    // Part of a ring from `fromDeg` counter-clockwise to `toDeg`, with round ends.
    static Shape Arc(Vec2 centre, float radius, float halfWidth, float fromDeg, float toDeg);
    static Shape Union(Shape a, Shape b);
    static Shape Union(std::vector<Shape> shapes);
    static Shape Minus(Shape a, Shape b);
    static Shape Intersect(Shape a, Shape b);
    static Shape Grow(Shape a, float by);
    static Shape Moved(Shape a, Vec2 by);

    static Paint Vertical(float y0, Color bottom, float y1, Color top);
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);

private:
    template <typename F>
    void ForCovered(const Shape& shape, F&& apply);

    int width_, height_;
    Vec2 design_;
    float unitsPerPixel_;
    std::vector<Color> pixels_;  // rows from the top, straight alpha
};
