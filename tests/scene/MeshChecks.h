#pragma once
// What every mesh made in code must satisfy before a renderer sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Mesh.h"

namespace meshcheck {

struct Bounds {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    Vec3 Size() const { return hi - lo; }
};

inline Bounds BoundsOf(const Mesh& m) {
    Bounds b;
    for (Vec3 p : m.positions) {
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
    }
    return b;
}

inline int Triangles(const Mesh& m) { return static_cast<int>(m.indices.size() / 3); }

// Every attribute per vertex, indices inside, faces with a unit normal that
// agrees with their winding (the renderer culls by winding, lights by normal).
inline ::testing::AssertionResult WellFormed(const Mesh& m) {
    const std::size_t n = m.positions.size();
    if (n == 0 || m.indices.empty()) return ::testing::AssertionFailure() << m.name << ": empty";
    if (m.normals.size() != n || m.uvs.size() != n || m.colors.size() != n)
        return ::testing::AssertionFailure() << m.name << ": attribute arrays of different lengths";
    if (m.indices.size() % 3) return ::testing::AssertionFailure() << m.name << ": a partial triangle";
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        std::uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        for (auto k : i)
            if (k >= n) return ::testing::AssertionFailure() << m.name << ": index " << k << " past " << n;
        Vec3 a = m.positions[i[0]], b = m.positions[i[1]], c = m.positions[i[2]];
        Vec3 face = Vec3::Cross(b - a, c - a);
        if (face.SqrMagnitude() < 1e-14f) return ::testing::AssertionFailure() << m.name << ": a face of no area";
        face = face.Normalized();
        for (auto k : i) {
            Vec3 nn = m.normals[k];
            if (std::fabs(nn.Magnitude() - 1) > 1e-3f)
                return ::testing::AssertionFailure() << m.name << ": normal of length " << nn.Magnitude();
            if (Vec3::Dot(nn, face) < 0.999f)
                return ::testing::AssertionFailure() << m.name << ": face " << t / 3 << " is wound against its normal";
        }
        for (auto k : i) {
            const Color& col = m.colors[k];
            for (float v : {col.r, col.g, col.b, col.a})
                if (!(v >= 0 && v <= 1)) return ::testing::AssertionFailure() << m.name << ": colour out of 0..1";
        }
    }
    return ::testing::AssertionSuccess();
}

// Faces of a convex solid look away from its inside: the normal of every
// face points from `inside` towards the face.
inline ::testing::AssertionResult FacesLookOut(const Mesh& m, Vec3 inside) {
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        Vec3 centre = (a + b + c) / 3;
        if (Vec3::Dot(m.normals[m.indices[t]], centre - inside) <= 0)
            return ::testing::AssertionFailure() << m.name << ": face " << t / 3 << " looks inwards";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace meshcheck
