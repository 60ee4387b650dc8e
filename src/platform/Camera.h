#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// A perspective world camera. The first active one in the hierarchy draws.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    Color background{0.55f, 0.75f, 0.95f, 1};
    float fogStart = 70, fogEnd = 100;
    Color fogColor{0.62f, 0.78f, 0.92f, 1};
};
