// Pictures painted from shapes: a fill covers exactly what its shape's
// distance says, pixel by pixel, however the painter saves work on the
// parts far from the shape; a stamp lands in its box.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Texture.h"
#include "scene/VectorPicture.h"

namespace {
using V = VectorPicture;

// Recomputes each pixel's coverage straight from the shape's distance function and compares it
// with the painted alpha, so any shortcut in the painter that changes a pixel shows up in the
// count.
TEST(VectorPicture, AFillCoversWhatItsShapeSaysAndNothingElse) {
    struct Case {
        const char* what;
        V::Shape shape;
    };
    const Case cases[] = {
        {"circle", V::Circle({30, 40}, 17)},
        {"turned box", V::Box({60, 50}, {25, 6}, 3, 33)},
        {"polygon", V::Polygon({{5, 5}, {95, 20}, {50, 90}, {40, 30}})},
        {"ring with a hole cut", V::Minus(V::Circle({50, 50}, 40), V::Circle({55, 50}, 30))},
        {"open arc", V::Arc({50, 50}, 30, 4, 122, 58)},
        {"ellipse", V::Ellipse({50, 20}, {45, 8})},
        {"thin segment", V::Segment({2, 98}, {98, 60}, 0.4f)},
        {"grown intersection", V::Grow(V::Intersect(V::Circle({50, 50}, 30), V::Box({50, 70}, {40, 15})), 2)},
    };
    constexpr int kSide = 77;  // not a multiple of the painter's blocks
    for (const Case& c : cases) {
        VectorPicture pic(kSide, kSide, {100, 100});
        pic.Fill(c.shape, Color::White());
        float upp = 100.0f / kSide;
        int wrong = 0;
        for (int row = 0; row < kSide; ++row)
            for (int col = 0; col < kSide; ++col) {
                // Samples the pixel's centre. Rows run down while the picture's y runs up, hence
                // the subtraction: pixel (0, 0) is at about (0.65, 99.35).
                Vec2 p{(static_cast<float>(col) + 0.5f) * upp, 100 - (static_cast<float>(row) + 0.5f) * upp};
                // The distance is negative inside. Measured in pixels, an edge through the centre
                // gives 0.5, half a pixel inside gives 1 and half a pixel outside gives 0.
                float expected = Mathf::Clamp01(0.5f - c.shape(p) / upp);
                wrong += std::fabs(pic.At(col, row).a - expected) > 1e-4f;
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST(VectorPicture, AStampLandsInItsBoxTinted) {
    auto dot = std::make_shared<Texture>();
    dot->width = dot->height = 2;
    dot->rgba.assign(16, 255);
    VectorPicture pic(100, 50, {100, 50});
    // One unit is one pixel here, so pixel (30, 30) has its centre at (30.5, 19.5), inside the
    // box, while row 20 lies at y 29.5, above its top at 25.
    pic.Stamp(*dot, {30, 20}, {20, 10}, {1, 0, 0, 1});
    EXPECT_EQ(pic.At(30, 30).a, 1.0f) << "inside the box (20..40 across, 15..25 up)";
    EXPECT_EQ(pic.At(30, 30).g, 0.0f) << "tinted red";
    EXPECT_EQ(pic.At(45, 30).a, 0.0f) << "right of the box";
    EXPECT_EQ(pic.At(30, 20).a, 0.0f) << "above the box";
    // A 2 x 2 picture needs 16 bytes; with 3 the stamp must leave the target untouched.
    dot->rgba.resize(3);
    pic.Stamp(*dot, {70, 20}, {20, 10});
    EXPECT_EQ(pic.At(70, 30).a, 0.0f) << "a broken picture stamps nothing";
}
}  // namespace
