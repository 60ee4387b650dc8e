#pragma once
#include "platform/Math.h"

// The one sun and the sky light of the world.
struct LightSettings {
    Vec3 direction = Quat::Euler(50, -30, 0) * Vec3::Forward();  // where the light travels
    Color color{1.0f, 0.96f, 0.88f, 1};
    Color ambient{0.42f, 0.45f, 0.52f, 1};
};
