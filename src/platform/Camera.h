#pragma once
#include <cmath>

#include "platform/Component.h"
#include "platform/Math.h"

// A perspective world camera. The first active one in the hierarchy draws.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees, on a screen as wide as `referenceAspect` or wider
    // On a narrower screen the vertical angle opens up so that the view keeps
    // the width it has at this aspect: a tall window shows more sky and
    // ground, never less of the sides.
    float referenceAspect = 16.0f / 9.0f;
    float VerticalFov(float aspect) const {
        if (aspect <= 0 || aspect >= referenceAspect) return fieldOfView;
        float half = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * referenceAspect / aspect;
        return 2 * Mathf::Atan(half) * Mathf::Rad2Deg;
    }
    float nearClip = 0.3f, farClip = 1000;
    Color background{0.55f, 0.75f, 0.95f, 1};
    float fogStart = 70, fogEnd = 100;
    Color fogColor{0.62f, 0.78f, 0.92f, 1};
};
