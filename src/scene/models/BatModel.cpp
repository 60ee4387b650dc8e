/*
 * Shapes the bat as separate body and wing meshes, so that each wing can turn about the origin of
 * its own mesh. The body is a few scaled balls with ears, eyes and tail added, and both wings come
 * from one set of points mirrored in x.
 */
#include "scene/models/BatModel.h"

#include "scene/models/ModelMesh.h"

namespace {
constexpr Color kFur{0.26f, 0.18f, 0.30f};
constexpr Color kMembrane{0.40f, 0.24f, 0.42f};
constexpr Color kEye{1.0f, 0.25f, 0.12f};
}  // namespace

std::shared_ptr<Mesh> BatModel::Body() {
    ModelMesh m("murcielago");
    m.Colour(kFur).Place({}, Quat::Identity(), {0.85f, 0.8f, 1.1f}).Ball(6, 4, 0.55f);
    m.Place({0, 0.28f, 0.5f}).Ball(6, 3, 0.36f);
    for (float x : {-0.18f, 0.18f}) {
        // Ears are given in the body's own coordinates, so the placement of the head or of the
        // last eye has to be cleared first.
        m.Place({});
        m.Segment({x, 0.5f, 0.45f}, {x * 1.7f, 0.95f, 0.38f}, 0.12f, 0, 3);  // ears
        m.Colour(kEye).Place({x * 0.8f, 0.34f, 0.8f}).Box({0.12f, 0.1f, 0.08f});
        m.Colour(kFur);
    }
    m.Place({});
    m.Segment({0, -0.3f, -0.4f}, {0, -0.45f, -0.9f}, 0.1f, 0, 3);  // tail
    return m.Build();
}

std::shared_ptr<Mesh> BatModel::Wing(bool right) {
    const float side = right ? 1.0f : -1.0f;
    ModelMesh m(right ? "murcielago_ala_d" : "murcielago_ala_i");
    // Points are written for the right wing; side turns an x of 2.3 into -2.3 for the left.
    auto at = [side](float x, float y, float z) { return Vec3{x * side, y, z}; };
    const Vec3 root = at(0, 0, 0.2f), wrist = at(1.0f, 0.25f, 0.25f), back = at(0, 0, -0.45f);
    const Vec3 tips[] = {at(2.3f, 0.1f, 0.05f), at(1.9f, -0.05f, -0.7f), at(1.1f, -0.1f, -0.95f)};
    const Vec3 dips[] = {at(1.75f, 0.1f, -0.25f), at(1.25f, 0, -0.6f), at(0.55f, 0, -0.55f)};
    m.Colour(kMembrane);
    m.Sheet(root, wrist, back);
    // Tips and dips alternate along a fan from the wrist, and neighbouring sheets share an edge,
    // which gives the scalloped rim without gaps.
    m.Sheet(wrist, tips[0], dips[0]);
    m.Sheet(wrist, dips[0], tips[1]);
    m.Sheet(wrist, tips[1], dips[1]);
    m.Sheet(wrist, dips[1], tips[2]);
    m.Sheet(wrist, tips[2], dips[2]);
    m.Sheet(wrist, dips[2], back);
    m.Colour(kFur);
    m.Segment(root, wrist, 0.07f, 0.05f, 4);
    for (const Vec3& tip : tips) m.Segment(wrist, tip, 0.035f, 0, 3);
    return m.Build();
}
