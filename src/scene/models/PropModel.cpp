/*
 * Builds the two stone parts of the prop as separate meshes, so that the head can turn while the
 * plinth stands still. Both use the same shading rule, which varies the stone by position and
 * normal; it is switched off for parts that must keep their plain colour.
 */
#include "scene/models/PropModel.h"

#include "scene/models/ModelMesh.h"
#include "scene/models/PixelCanvas.h"

namespace {
constexpr Color kStone{0.60f, 0.58f, 0.54f}, kDarkStone{0.42f, 0.40f, 0.38f}, kMoss{0.36f, 0.52f, 0.22f};
constexpr Color kEmber{1.0f, 0.55f, 0.12f};

ModelMesh::ShadeRule Weathered() {
    // Carved stone is never one grey: each face its own.
    return [](Vec3 p, Vec3 n, Color base) {
        // Position and normal are folded into one integer to pick the noise, so the same spot gets
        // the same grey on each build. Brightness runs from 0.9 to just under 1.06.
        int hash = static_cast<int>((p.x + n.x) * 13 + (p.y + n.y) * 7 + (p.z + n.z) * 5);
        float k = 0.9f + 0.16f * PixelCanvas::Noise(hash, 0, 5);
        return Color{base.r * k, base.g * k, base.b * k, base.a};
    };
}
}  // namespace

std::shared_ptr<Mesh> PropModel::Plinth() {
    ModelMesh m("exhibidor");
    m.Shade(Weathered());
    // The three tiers stack without gaps: heights 0.3, 1.0 and 0.2 add up to 1.5, the height of
    // kHeadPivot.
    m.Colour(kDarkStone).Place({}).Prism(8, 1.65f, 1.55f, 0.3f, 22.5f);
    m.Colour(kStone).Place({0, 0.3f, 0}).Prism(8, 1.15f, 1.0f, 1.0f, 22.5f);
    m.Colour(kDarkStone).Place({0, 1.3f, 0}).Prism(8, 1.3f, 1.25f, 0.2f, 22.5f);
    m.Shade(nullptr);
    m.Colour(kMoss);
    for (int i = 0; i < 4; ++i) {
        // Steps of 95 degrees give 20, 115, 210 and 305, so the moss does not line up evenly.
        float a = static_cast<float>(i) * 95 + 20;
        Quat q = Quat::AngleAxis(a, Vec3::Up());
        m.Place(q * Vec3{0, 0.32f, 1.3f}, q, {0.7f, 0.12f, 0.35f}).Ball(5, 2, 1);
    }
    return m.Build();
}

std::shared_ptr<Mesh> PropModel::Head() {
    ModelMesh m("exhibidor_cabeza");
    m.Shade(Weathered()).Colour(kStone);
    m.Loft({{{0, -0.1f, -0.25f}, 0.95f, 0.8f}, {{0, 0.1f, 0.3f}, 0.85f, 0.75f}}, 8);  // neck stump
    m.Loft({{{0, 0.48f, 0.05f}, 0.85f, 0.8f},
            {{0, 0.5f, 0.6f}, 1.1f, 0.88f},
            {{0, 0.38f, 1.15f}, 0.82f, 0.6f},
            {{0, 0.3f, 1.62f}, 0.66f, 0.44f},
            {{0, 0.26f, 1.9f}, 0.46f, 0.28f}},
           8);
    m.Colour(kDarkStone).Loft({{{0, 0.02f, 0.3f}, 0.8f, 0.26f}, {{0, 0.02f, 1.8f}, 0.42f, 0.16f}}, 6);  // jaw
    for (float side : {-1.0f, 1.0f}) {
        m.Colour(kDarkStone).Segment({side * 0.28f, 0.85f, 0.15f}, {side * 0.52f, 1.45f, -0.75f}, 0.15f, 0, 5);
        m.Colour(kStone).Segment({side * 0.4f, 0.78f, 0.35f}, {side * 0.42f, 0.72f, 0.95f}, 0.12f, 0.08f, 5);
        // Unshaded, so the weathering cannot dull the glow; the next line restores shade and
        // placement for the other side.
        m.Shade(nullptr).Colour(kEmber).Place({side * 0.44f, 0.62f, 0.75f}).Box({0.1f, 0.12f, 0.22f});  // glowing eyes
        m.Shade(Weathered()).Place({});
    }
    m.Colour(kMoss).Place({0.2f, 0.9f, 0.5f}, Quat::Identity(), {0.3f, 0.08f, 0.35f}).Ball(5, 2, 1);
    return m.Build();
}
