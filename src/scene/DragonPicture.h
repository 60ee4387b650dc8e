#pragma once
#include <memory>

#include "platform/Math.h"

struct Texture;

// The dragon of the appearance screen, drawn flat in profile, looking right
// with its wings raised, in layers: the far wing behind, the body, the
// belly and the near wing over it. Each layer is a mask (grey shading with
// its silhouette as alpha) that the screen multiplies by the part of the
// skin's picture that dresses that part of the dragon's model, so every
// skin shows on the same drawing. The details (eye, teeth, claws, the seams
// of the belly plates) keep their own colours over any skin. All the
// pictures are made once and shared.
class DragonPicture {
public:
    static constexpr int kBodyWidth = 512, kBodyHeight = 336;
    static constexpr int kBreathWidth = 384, kBreathHeight = 192;
    // Where the mouth is on the body picture, as fractions of its size from
    // the lower-left corner: the breath starts there.
    static constexpr float kMouthX = 0.935f, kMouthY = 0.705f;

    static std::shared_ptr<Texture> FarWingMask();
    static std::shared_ptr<Texture> BodyMask();
    static std::shared_ptr<Texture> BellyMask();
    static std::shared_ptr<Texture> WingMask();
    static std::shared_ptr<Texture> Details();
    static std::shared_ptr<Texture> BreathMask();

    // The part of a skin's body picture each layer repeats, as fractions of
    // the picture from its top-left corner, and how often across the layer.
    struct Dress {
        Vec2 regionMin, regionMax, tiling;
    };
    static Dress ScalesDress();
    static Dress BellyDress();
    static Dress WingDress();
    static Dress FarWingDress();
};
