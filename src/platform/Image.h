#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Texture.h"

// A picture on the canvas: a tinted rectangle, textured with its sprite when set.
class Image : public Component {
public:
    Color color = Color::White();
    std::shared_ptr<Texture> sprite;
    // Stops pointer input from reaching widgets beneath it.
    bool raycastTarget = false;
    float cornerRadius = 0;  // rounded corners, canvas units
    enum class Shape { Rect, Circle } shape = Shape::Rect;

    // Textured by a shared material instead of the sprite: its "_MainTex" as
    // it is at each frame, so whoever re-textures the material changes the
    // picture too. With a mask a region of the texture (fractions of its
    // size from its top-left corner) repeats `tiling` times across the
    // picture and is multiplied by the mask's colour; the mask's alpha cuts
    // the shape, and `textureAlpha` says how much the texture's own alpha
    // counts (0: the mask alone shapes the picture).
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> mask;
    Vec2 tiling{1, 1};
    Vec2 regionMin{0, 0}, regionMax{1, 1};
    float textureAlpha = 1;

    // A rim around the shape and a shadow under it, both following its
    // corners; widths and offsets in canvas units, nothing drawn at alpha 0.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, 0};
};
