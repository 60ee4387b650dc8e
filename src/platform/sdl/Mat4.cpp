/*
 * Builds the matrices that take left-handed world points to GL clip space. Points are column
 * vectors, so in a product the right factor acts first: Perspective * View * TRS. View,
 * Perspective and Ortho start from the identity and set only what differs.
 */
#include "platform/sdl/Mat4.h"

#include <cmath>

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Takes w as 1 and ignores the bottom row, so it suits TRS and View but not Perspective, which
// needs a divide.
Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
    return r;
}

Mat4 Mat4::View(Vec3 pos, Quat rot) {
    Vec3 right = rot * Vec3::Right(), up = rot * Vec3::Up(), fwd = rot * Vec3::Forward();
    Mat4 v;
    // Rows: right, up, -forward (the flip into GL's right-handed eye space).
    const Vec3 rows[3] = {right, up, -fwd};
    for (int r = 0; r < 3; ++r) {
        v.at(r, 0) = rows[r].x;
        v.at(r, 1) = rows[r].y;
        v.at(r, 2) = rows[r].z;
        // The camera's position seen along each axis, negated, so that the camera itself lands at
        // the origin.
        v.at(r, 3) = -Vec3::Dot(rows[r], pos);
    }
    return v;
}

Mat4 Mat4::Perspective(float fovDeg, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    Mat4 p;
    p.at(0, 0) = t / aspect;
    p.at(1, 1) = t;
    // After the divide by w = -z, the near plane lands at -1 and the far at 1: with n = 1 and f =
    // 3 the entries are -2 and -3, so z = -3 gives 3 / 3.
    p.at(2, 2) = (f + n) / (n - f);
    p.at(2, 3) = 2 * f * n / (n - f);
    p.at(3, 2) = -1;
    // Clears the identity's 1, which would otherwise be added to w.
    p.at(3, 3) = 0;
    return p;
}

Mat4 Mat4::Ortho(float l, float r, float b, float t) {
    Mat4 o;
    o.at(0, 0) = 2 / (r - l);
    o.at(1, 1) = 2 / (t - b);
    o.at(2, 2) = -1;
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    return o;
}
