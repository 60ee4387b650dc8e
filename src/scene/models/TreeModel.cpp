/*
 * Builds one mesh per kind of tree and picks kinds for a wood. Each builder adds the trunk first,
 * while no shading rule is set, and then the crown under a rule that lightens it with height.
 * Leafy serves three kinds that differ only in colours and measures.
 */
#include "scene/models/TreeModel.h"

#include "scene/models/ModelMesh.h"
#include "scene/models/PixelCanvas.h"

namespace {
constexpr Color kBark{0.42f, 0.28f, 0.17f};

ModelMesh::ShadeRule Canopy(float low, float high) {
    // Leaves darken towards the inside of the crown.
    return [low, high](Vec3 p, Vec3, Color base) {
        // Brightness climbs from 0.78 at `low` to 1.08 at `high`, which must not be equal.
        float k = 0.78f + 0.3f * Mathf::Clamp01((p.y - low) / (high - low));
        return Color{base.r * k, base.g * k, base.b * k, base.a};
    };
}

void Trunk(ModelMesh& m, float radius, float height, Color bark) {
    m.Colour(bark).Place({}).Prism(5, radius, radius * 0.75f, height, 0, false);
}

std::shared_ptr<Mesh> Conifer() {
    ModelMesh m("arbol_conifera");
    Trunk(m, 0.55f, 11, kBark);
    const Color needles{0.13f, 0.42f, 0.22f};
    m.Shade(Canopy(8, 24)).Colour(needles);
    // Three cones overlap, covering heights 8 to 17.5, 12.5 to 21 and 17 to 24, the range given to
    // Canopy. Each is turned 25 degrees further so that their edges do not line up.
    m.Place({0, 8, 0}).Prism(7, 2.7f, 0, 9.5f, 10);
    m.Place({0, 12.5f, 0}).Prism(7, 2.15f, 0, 8.5f, 35);
    m.Place({0, 17, 0}).Prism(7, 1.5f, 0, 7, 60);
    return m.Build();
}

// A crown of a few faceted lumps around the top of a trunk.
std::shared_ptr<Mesh> Leafy(const char* name, Color leaves, Color bark, float trunkHeight, float crownY, float crownR) {
    ModelMesh m(name);
    Trunk(m, 0.5f, trunkHeight, bark);
    m.Shade(Canopy(crownY - crownR * 2.4f, crownY + crownR * 2.4f)).Colour(leaves);
    // The main lump reaches down over the trunk's top, so no gap shows; two smaller ones, turned
    // and off centre, break its outline.
    m.Place({0, crownY, 0}, Quat::Identity(), {crownR, crownR * 2.6f, crownR}).Ball(7, 4, 1);
    m.Place({crownR * 0.55f, crownY - crownR * 0.9f, crownR * 0.3f}, Quat::AngleAxis(30, Vec3::Up()),
            {crownR * 0.62f, crownR * 1.7f, crownR * 0.62f})
        .Ball(6, 3, 1);
    m.Place({-crownR * 0.5f, crownY + crownR * 0.7f, -crownR * 0.35f}, Quat::AngleAxis(70, Vec3::Up()),
            {crownR * 0.6f, crownR * 1.6f, crownR * 0.6f})
        .Ball(6, 3, 1);
    return m.Build();
}
}  // namespace

std::shared_ptr<Mesh> TreeModel::Build(Kind kind) {
    switch (kind) {
        case Kind::Conifer: return Conifer();
        case Kind::Broadleaf: return Leafy("arbol_frondoso", {0.30f, 0.62f, 0.20f}, kBark, 14, 18, 2.6f);
        case Kind::Birch: return Leafy("arbol_abedul", {0.58f, 0.76f, 0.24f}, {0.90f, 0.88f, 0.82f}, 16, 19.5f, 2.0f);
        case Kind::Autumn: return Leafy("arbol_otono", {0.92f, 0.52f, 0.16f}, kBark, 14, 18, 2.4f);
    }
    // Reached only by a value outside the enum.
    return Conifer();
}

TreeModel::Kind TreeModel::KindFor(unsigned n) {
    // The noise depends on n alone, so a tree keeps its kind. The limits give shares of about 38,
    // 36, 14 and 12 percent.
    float r = PixelCanvas::Noise(static_cast<int>(n), 0, 4242);
    if (r < 0.38f) return Kind::Conifer;
    if (r < 0.74f) return Kind::Broadleaf;
    if (r < 0.88f) return Kind::Birch;
    return Kind::Autumn;
}
