/*
 * Assembles the pond from a shaded fan of water, broken rings of light just above it and lily pads
 * slightly higher still, so that no two layers share a plane.
 */
#include "scene/models/PondModel.h"

#include <cmath>

#include "scene/models/ModelMesh.h"
#include "scene/models/PixelCanvas.h"

namespace {
constexpr int kSides = 18;

// Between 0.9 and 1 times the radius. The wrap gives k = 18 the same distance as k = 0, which
// closes the shore.
float Shore(int k, float radius) { return radius * (0.9f + 0.1f * PixelCanvas::Noise(k % kSides, 0, 31)); }

Vec3 At(int k, float r, float y) {
    float a = 2 * Mathf::PI * static_cast<float>(k) / kSides;
    return {r * Mathf::Cos(a), y, r * Mathf::Sin(a)};
}
}  // namespace

std::shared_ptr<Mesh> PondModel::Build(float radius, float lift) {
    ModelMesh m("agua");
    const Vec3 below{0, lift - 1, 0};
    m.Shade([radius](Vec3 p, Vec3, Color) {
        float t = Mathf::Clamp01(std::sqrt(p.x * p.x + p.z * p.z) / radius);
        return PixelCanvas::Mix({0.16f, 0.40f, 0.74f}, {0.36f, 0.68f, 0.88f}, t);
    });
    for (int k = 0; k < kSides; ++k) m.Tri({0, lift, 0}, At(k, Shore(k, radius), lift), At(k + 1, Shore(k + 1, radius), lift), below);
    // The water's rule ignores the set colour, so it has to go before Colour can show on the rings
    // and pads.
    m.Shade(nullptr);
    // Rings of light: the surface ripples.
    m.Colour({0.62f, 0.84f, 0.96f});
    // Stepping by two leaves every other segment open: nine dashes per ring.
    for (float r : {0.35f, 0.62f})
        for (int k = 0; k < kSides; k += 2) {
            float r0 = radius * r, r1 = r0 + 0.7f;
            m.Quad(At(k, r0, lift + 0.02f), At(k + 1, r0, lift + 0.02f), At(k + 1, r1, lift + 0.02f),
                   At(k, r1, lift + 0.02f), below);
        }
    m.Colour({0.26f, 0.62f, 0.22f});
    for (int i = 0; i < 5; ++i) {
        float a = static_cast<float>(i) * 1.9f + 0.4f, r = radius * (0.45f + 0.4f * PixelCanvas::Noise(i, 1, 33));
        m.Place({r * Mathf::Cos(a), lift + 0.03f, r * Mathf::Sin(a)}).Prism(6, 0.9f + 0.4f * PixelCanvas::Noise(i, 2, 33), 0.9f, 0.04f, 0, false);
    }
    return m.Build();
}
