#pragma once
#include "platform/Math.h"

// A column-major 4x4 matrix laid out as GL expects it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;

    // Position, rotation and per-axis scale, as the engine composes them.
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    // GL clip space from a camera whose forward is its +z: the world is
    // left-handed, GL's eye space looks down -z, so the view flips z.
    static Mat4 View(Vec3 cameraPosition, Quat cameraRotation);
    static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip);
    static Mat4 Ortho(float left, float right, float bottom, float top);
};
