#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

// A 2D label on the canvas.
class Text : public Component {
public:
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };
    std::string text;
    float fontSize = 28;  // canvas units
    Color color = Color::White();
    Align align = Align::Center;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    bool wrap = true;
};

// Text standing in the world (the 3D title).
class TextMesh : public Component {
public:
    std::string text;
    float size = 1;  // world units per line
    Color color = Color::White();
    Color outline = Color::Black();
};
