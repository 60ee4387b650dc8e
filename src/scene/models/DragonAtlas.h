#pragma once
#include "platform/Math.h"

// The layout shared by a skin's body picture and the dragon's model: each
// part of the dragon takes its colours from its own area of the picture, so
// one picture (one material, one draw) gives a skin its scales, belly, wing
// membranes, horns and eyes at once.
class DragonAtlas {
public:
    static constexpr int kSize = 256;

    // Pixels of the picture, rows from the top; the ends are excluded.
    struct Area {
        int x0, y0, x1, y1;
    };
    static constexpr Area kScales{0, 0, 128, 128};      // back and flanks; s along the body, t from the spine down
    static constexpr Area kBelly{128, 0, 192, 128};     // plates; s across, t along the body
    static constexpr Area kHorn{192, 0, 256, 64};       // horns, claws and teeth; t from root to tip
    static constexpr Area kEye{192, 64, 256, 128};      // s across the eye, t top to bottom
    static constexpr Area kMembrane{0, 128, 128, 256};  // wings; s from shoulder to tip, t from the leading edge back
    static constexpr Area kBone{128, 128, 192, 192};    // wing bones and the ridge of spikes
    static constexpr Area kMouth{192, 128, 256, 192};   // inside of the mouth
    static constexpr Area kSpare{128, 192, 256, 256};

    // Texture coordinates of the point (s, t) of an area, both from 0 to 1,
    // kept a few pixels clear of the area's edge so that neighbours never
    // bleed in, also in the picture's smaller mip levels.
    static Vec2 Uv(const Area& area, float s, float t);
    // The pixel a texture coordinate falls on (for checking a mapping).
    static void Pixel(Vec2 uv, int& x, int& y);
    static bool Contains(const Area& area, int x, int y) {
        return x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
    }

    static constexpr int kInset = 3;
};
