/*
 * Assembles a house from simple solids in one ModelMesh: up to four sides gives the square house
 * with a gable or hip roof, more gives the round one. Colour, placement and shade rule stay set in
 * the mesh from call to call, so a part given in house coordinates needs Place({}) first, and the
 * shade rule must be lifted after the walls. The door looks along +z, and y = 0 is the ground.
 */
#include "scene/models/HouseModel.h"

#include <algorithm>
#include <cmath>

#include "scene/models/ModelMesh.h"

namespace {
constexpr float kFooting = 0.3f;   // stone course the walls stand on
constexpr float kEaveDrop = 0.15f;  // the roof's edge hangs below the top of the walls
constexpr Color kDark{0.16f, 0.12f, 0.10f};

Color Tinted(Color c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// A roof plane with a thickness: its top, its underside and its four edges.
void Slab(ModelMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float thickness) {
    const Vec3 down{0, -thickness, 0};
    // The middle of the slab, given to each of the six faces as the point they enclose. The
    // thickness is measured straight down, not square to the slope.
    const Vec3 inside = (a + b + c + d) * 0.25f + down * 0.5f;
    m.Quad(a, b, c, d, inside);
    m.Quad(a + down, b + down, c + down, d + down, inside);
    m.Quad(a, b, b + down, a + down, inside);
    m.Quad(b, c, c + down, b + down, inside);
    m.Quad(c, d, d + down, c + down, inside);
    m.Quad(d, a, a + down, d + down, inside);
}

// Lamplit glass in a frame, on a wall that looks along `facing` (degrees about y from +z).
void Window(ModelMesh& m, const HouseModel::Style& s, Vec3 at, float facing) {
    const Quat turn = Quat::AngleAxis(facing, Vec3::Up());
    m.Colour(s.trim).Place(at, turn).Box({0.95f, 0.95f, 0.1f});
    // The frame's front lies at 0.05, so the glass at 0.06 shows just before it. The pane reuses
    // the frame's placement.
    const float h = 0.34f, front = 0.06f;
    m.Colour(HouseModel::kWindow).Quad({-h, -h, front}, {h, -h, front}, {h, h, front}, {-h, h, front}, {0, 0, 0});
}

void Door(ModelMesh& m, const HouseModel::Style& s, float front) {
    m.Colour(s.trim).Place({0, kFooting + 1.0f, front + 0.02f}).Box({1.35f, 2.05f, 0.1f});
    // The leaf stands 0.05 proud of its surround and rests on the footing: its middle at 1.22 less
    // half of 1.84 is 0.3.
    m.Colour(s.door).Place({0, kFooting + 0.92f, front + 0.06f}).Box({1.0f, 1.84f, 0.12f});
    m.Colour(HouseModel::kStone).Place({0, 0.08f, front + 0.4f}).Box({1.5f, 0.16f, 0.6f});  // step
}

void Chimney(ModelMesh& m, const HouseModel::Style& s, Vec3 base, float height) {
    m.Colour(HouseModel::kStone).Place(base).Block({0.72f, 0.72f}, {0.62f, 0.62f}, height);
    m.Colour(kDark).Place(base + Vec3{0, height, 0}).Box({0.8f, 0.16f, 0.8f});
    (void)s;
}

ModelMesh::ShadeRule Grimed(float height) {
    // Walls darken towards the ground, where rain and mud reach them.
    return [height](Vec3 p, Vec3, Color base) {
        float k = 0.8f + 0.2f * Mathf::Clamp01(p.y / height);
        return Color{base.r * k, base.g * k, base.b * k, base.a};
    };
}

void GableRoof(ModelMesh& m, const HouseModel::Style& s) {
    const float w2 = s.width / 2, top = s.height + s.roofHeight, eave = s.height - kEaveDrop;
    const float side = w2 + 0.35f, reach = w2 + 0.5f;  // overhang at the gables and at the eaves
    m.Place({}).Colour(s.roof);
    Slab(m, {-side, eave, reach}, {side, eave, reach}, {side, top, 0}, {-side, top, 0}, 0.22f);
    Slab(m, {side, eave, -reach}, {-side, eave, -reach}, {-side, top, 0}, {side, top, 0}, 0.22f);
    m.Colour(s.walls);
    // The gable tips stop 0.15 under the ridge, within the slabs' thickness of 0.22, so they do
    // not poke out through the roof.
    for (float x : {-w2, w2})
        m.Tri({x, s.height, w2}, {x, s.height, -w2}, {x, top - 0.15f, 0}, {0, s.height + s.roofHeight / 3, 0});
    m.Colour(s.trim).Place({0, top + 0.02f, 0}).Box({2 * side + 0.1f, 0.2f, 0.2f});  // ridge beam
    m.Place({});
}

void HipRoof(ModelMesh& m, const HouseModel::Style& s) {
    const float base = s.width + 1.0f;
    // The second course starts at 0.75 of the roof's height and is 0.3 of it high, so it ends at
    // 1.05 and covers the top of this one.
    m.Colour(s.roof).Place({0, s.height - kEaveDrop, 0}).Block({base, base}, {s.width * 0.32f, 0.3f}, s.roofHeight);
    // A second, tighter course of thatch on top.
    m.Colour(Tinted(s.roof, 1.12f)).Place({0, s.height - kEaveDrop + s.roofHeight * 0.75f, 0})
        .Block({s.width * 0.6f, s.width * 0.45f}, {s.width * 0.3f, 0.32f}, s.roofHeight * 0.3f);
    m.Place({});
}

void SquareHouse(ModelMesh& m, const HouseModel::Style& s) {
    const float w2 = s.width / 2, wall = s.height - kFooting;
    m.Colour(HouseModel::kStone).Place({0, -0.05f, 0}).Block({s.width + 0.35f, s.width + 0.35f},
                                                             {s.width + 0.2f, s.width + 0.2f}, kFooting + 0.05f);
    // The walls start 0.02 inside the footing and are that much taller, so no gap shows and they
    // still end at s.height.
    m.Shade(Grimed(s.height)).Colour(s.walls).Place({0, kFooting - 0.02f, 0}).Block({s.width, s.width}, {s.width, s.width},
                                                                                    wall + 0.02f);
    m.Shade(nullptr);
    if (s.timbered) {
        m.Colour(s.trim);
        for (float x : {-w2, w2})
            for (float z : {-w2, w2}) m.Place({x, kFooting + wall / 2, z}).Box({0.24f, wall, 0.24f});
        const float beam = kFooting + wall * 0.55f;
        for (float z : {-w2 - 0.03f, w2 + 0.03f}) m.Place({0, beam, z}).Box({s.width + 0.1f, 0.16f, 0.1f});
        for (float x : {-w2 - 0.03f, w2 + 0.03f}) m.Place({x, beam, 0}).Box({0.1f, 0.16f, s.width + 0.1f});
    }
    Door(m, s, w2);
    // This is the height of the window's middle, not of its lower edge: with a wall of 3 it is
    // 2.04, and the frame runs from 1.57 to 2.52.
    const float sill = kFooting + wall * 0.58f;
    Window(m, s, {w2 + 0.02f, sill, 0}, 90);
    Window(m, s, {-w2 - 0.02f, sill, 0}, -90);
    Window(m, s, {0, sill, -w2 - 0.02f}, 180);
    if (s.width >= 5) Window(m, s, {s.width * 0.3f, sill, w2 + 0.02f}, 0);
    if (s.roofKind == HouseModel::Roof::Hip)
        HipRoof(m, s);
    else
        GableRoof(m, s);
    // The base is buried in the roof, and the shaft ends above the ridge by 0.5 plus 0.05 of the
    // roof's height.
    if (s.chimney) Chimney(m, s, {s.width * 0.22f, s.height + s.roofHeight * 0.25f, -s.width * 0.2f}, s.roofHeight * 0.8f + 0.5f);
}

void RoundHouse(ModelMesh& m, const HouseModel::Style& s) {
    const float r = s.width / 2, wall = s.height - kFooting;
    // Turned so that one face of the walls looks straight at the village centre.
    const float turn = 90 - 180.0f / static_cast<float>(s.sides);
    // The distance to the middle of a wall, shorter than to a corner: radius 3 with 8 sides gives
    // 2.77. A door set at r would float in front of the wall.
    const float face = r * Mathf::Cos(Mathf::PI / static_cast<float>(s.sides));
    m.Colour(HouseModel::kStone).Place({0, -0.05f, 0}).Prism(s.sides, r + 0.2f, r + 0.12f, kFooting + 0.05f, turn);
    m.Shade(Grimed(s.height)).Colour(s.walls).Place({0, kFooting - 0.02f, 0}).Prism(s.sides, r, r * 0.96f, wall + 0.02f,
                                                                                    turn, false);
    m.Shade(nullptr);
    Door(m, s, face);
    const float step = 360.0f / static_cast<float>(s.sides);
    // Two faces round from the door on either side, which with 8 sides is 90 degrees. The 0.98
    // below follows the walls, which taper to 0.96 at the top.
    for (float k : {-2.0f, 2.0f}) {
        float a = k * step;
        Quat q = Quat::AngleAxis(a, Vec3::Up());
        Window(m, s, q * Vec3{0, kFooting + wall * 0.58f, face * 0.98f}, a);
    }
    m.Colour(s.roof).Place({0, s.height - kEaveDrop, 0}).Prism(s.sides, r * 1.34f, 0, s.roofHeight, turn);
    m.Colour(s.trim).Place({0, s.height - kEaveDrop + s.roofHeight - 0.1f, 0}).Prism(4, 0.12f, 0, 0.7f);
    if (s.chimney) Chimney(m, s, {r * 0.45f, s.height + s.roofHeight * 0.2f, -r * 0.3f}, s.roofHeight * 0.75f + 0.4f);
    m.Place({});
}
}  // namespace

std::shared_ptr<Mesh> HouseModel::Build(const Style& style, const std::string& name) {
    ModelMesh m(name);
    // RoundHouse divides by the number of sides; this split means it gets 5 or more.
    if (style.sides <= 4)
        SquareHouse(m, style);
    else
        RoundHouse(m, style);
    return m.Build();
}
