#pragma once
#include <memory>

#include "platform/Component.h"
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
};
