#pragma once
#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"

// Where a world point shows through a camera on a 16:9 screen: x and y from
// 0 to 1, y down from the top; z is the depth in front of the camera.
inline Vec3 OnScreen(const GameObject& cam, Vec3 world) {
    constexpr float kAspect = 16.0f / 9.0f;
    const auto* lens = cam.GetComponent<Camera>();
    Vec3 local = cam.transform.rotation().Inverse() * (world - cam.transform.position());
    float t = std::tan(lens->fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {0.5f + local.x / (local.z * t * kAspect) * 0.5f, 0.5f - local.y / (local.z * t) * 0.5f, local.z};
}
