/*
 * Checks the mesh builder by what it produces: closed and open solids under several placements,
 * then sheets, painting rules, pointed ends and repeated builds. The solids and placements are two
 * tables whose combinations each become a test, so a new row in either is run against the whole of
 * the other. Placement, colour and rules are set before a shape is added, and Build then hands out
 * the mesh to inspect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MeshChecks.h"
#include "scene/models/ModelMesh.h"

namespace {
using meshcheck::BoundsOf;
using meshcheck::FacesLookOut;
using meshcheck::Triangles;
using meshcheck::WellFormed;

struct Solid {
    const char* name;
    std::function<void(ModelMesh&)> add;
    // Must lie strictly within the solid, because a face passes only if its normal points away
    // from this spot.
    Vec3 inside;  // in the solid's own frame
    // An exact count, so both a lost face and a doubled one fail.
    int triangles;
};

// Counts follow from the shape. A six-sided prism has 6 * 2 side triangles and 6 for each cap, 24
// in all; the seven-sided cone has 7 on its side and 7 on its base. The ball has 8 at each pole
// and three bands of 8 quads, 64.
const Solid kSolids[] = {
    {"box", [](ModelMesh& m) { m.Box({2, 1, 3}); }, {0, 0, 0}, 12},
    {"tapered block", [](ModelMesh& m) { m.Block({2, 2}, {1, 0.5f}, 3, {0.3f, 0}); }, {0.1f, 1.5f, 0}, 12},
    {"prism", [](ModelMesh& m) { m.Prism(6, 1, 0.8f, 2); }, {0, 1, 0}, 24},
    {"cone", [](ModelMesh& m) { m.Prism(7, 1, 0, 2, 15); }, {0, 0.5f, 0}, 14},
    {"open prism", [](ModelMesh& m) { m.Prism(5, 1, 1, 2, 0, false); }, {0, 1, 0}, 15},
    {"ball", [](ModelMesh& m) { m.Ball(8, 5, 1.5f); }, {0, 0, 0}, 8 * 2 + 8 * 3 * 2},
    {"limb", [](ModelMesh& m) { m.Segment({0, 0, 0}, {1, 2, 0.5f}, 0.4f, 0.2f, 6); }, {0.5f, 1, 0.25f}, 24},
    {"spike", [](ModelMesh& m) { m.Segment({0, 0, 0}, {0, 0, 2}, 0.3f, 0, 4); }, {0, 0, 0.5f}, 8},
    {"loft", [](ModelMesh& m) { m.Loft({{{0, 0, 0}, 1, 0.8f}, {{0, 0.1f, 1}, 1.4f, 1}, {{0, 0, 2}, 0.6f, 0.5f}}, 8); },
     {0, 0.05f, 1}, 8 * 2 * 2 + 16},
};

struct Placement {
    const char* name;
    Vec3 at;
    Quat turn;
    Vec3 scale;
};

// Scaling by a negative product of factors reverses winding. (-1, 1, 1) has product -1 and needs
// its triangles flipped back; (-1, -2, 1) has product 2 and must not be flipped.
const Placement kPlacements[] = {
    {"as built", {}, Quat::Identity(), Vec3::One()},
    {"moved and turned", {3, -1, 7}, Quat::Euler(20, 130, -35), Vec3::One()},
    {"stretched", {0, 2, 0}, Quat::Euler(0, 45, 0), {1, 3, 0.5f}},
    {"mirrored", {1, 0, 0}, Quat::Identity(), {-1, 1, 1}},
    {"mirrored twice", {}, Quat::Euler(0, 90, 0), {-1, -2, 1}},
};

class Solids : public ::testing::TestWithParam<std::tuple<Solid, Placement>> {};

// The renderer culls faces seen from behind: under any placement, mirroring
// included, every face of a solid must look away from its inside.
TEST_P(Solids, FacesLookOutUnderEveryPlacement) {
    const auto& [solid, place] = GetParam();
    ModelMesh m(solid.name);
    m.Place(place.at, place.turn, place.scale);
    solid.add(m);
    auto mesh = m.Build();
    EXPECT_TRUE(WellFormed(*mesh));
    EXPECT_EQ(Triangles(*mesh), solid.triangles);
    // The inside point goes through the placement in order: scale, turn, move. For the stretched
    // tapered block, height 1.5 becomes 4.5 and then 6.5.
    EXPECT_TRUE(FacesLookOut(*mesh, place.at + place.turn * Vec3::Scale(solid.inside, place.scale)));
}

INSTANTIATE_TEST_SUITE_P(Placed, Solids, ::testing::Combine(::testing::ValuesIn(kSolids), ::testing::ValuesIn(kPlacements)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique: "tapered block" with "moved and turned"
                             // becomes tapered_block_moved_and_turned.
                             std::string n = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(ModelMesh, ABoxFillsItsSizeAroundThePlacement) {
    ModelMesh m("box");
    m.Place({1, 2, 3}).Box({2, 4, 6});
    // Half of (2, 4, 6) either side of (1, 2, 3) gives corners (0, 0, 0) and (2, 4, 6).
    auto b = BoundsOf(*m.Build());
    EXPECT_NEAR(b.lo.x, 0, 1e-5f);
    EXPECT_NEAR(b.hi.y, 4, 1e-5f);
    EXPECT_NEAR(b.lo.z, 0, 1e-5f);
    EXPECT_NEAR(b.hi.z, 6, 1e-5f);
}

TEST(ModelMesh, ASheetShowsBothSides) {
    ModelMesh m("sheet");
    m.Sheet({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    auto mesh = m.Build();
    ASSERT_TRUE(WellFormed(*mesh));
    ASSERT_EQ(Triangles(*mesh), 2);
    // Vertices 0 and 3 begin the two triangles; opposite normals mean one faces each way, so
    // culling never hides both.
    EXPECT_NEAR(Vec3::Dot(mesh->normals[0], mesh->normals[3]), -1, 1e-5f);
    EXPECT_NEAR(std::fabs(mesh->normals[0].y), 1, 1e-5f);
}

TEST(ModelMesh, RulesPaintEachVertexFromItsPlaceAndFace) {
    ModelMesh m("painted");
    m.Colour({0.5f, 0.5f, 0.5f});
    m.Uv([](Vec3 p, Vec3 n) { return Vec2{p.x, n.y}; });
    m.Shade([](Vec3 p, Vec3, Color base) { return Color{base.r, p.y > 0 ? 1.0f : 0.0f, base.b, 1}; });
    m.Box({2, 2, 2});
    auto mesh = m.Build();
    // The box spans -1 to 1, so p.y is never 0 and green is exactly 1 on upper vertices and 0 on
    // lower ones.
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        EXPECT_EQ(mesh->uvs[i].x, mesh->positions[i].x);
        EXPECT_EQ(mesh->uvs[i].y, mesh->normals[i].y);
        EXPECT_EQ(mesh->colors[i].g, mesh->positions[i].y > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(mesh->colors[i].r, 0.5f);
    }
}

TEST(ModelMesh, APointedEndLeavesNoSlivers) {
    // A loft closing to a point would make faces of no area; they are dropped.
    ModelMesh m("tip");
    m.Loft({{{0, 0, 0}, 1, 1}, {{0, 0, 1}, 0, 0}}, 6);
    auto mesh = m.Build();
    EXPECT_TRUE(WellFormed(*mesh));
    EXPECT_EQ(Triangles(*mesh), 6 + 6);  // the side and the open end's cap
}

TEST(ModelMesh, ABuiltMeshStaysAsItWasWhileTheBuilderGoesOn) {
    ModelMesh m("growing");
    m.Box({1, 1, 1});
    auto first = m.Build();
    // Adding after a Build must extend the builder but not the mesh already handed out: the second
    // has both boxes, the first still one.
    m.Place({5, 0, 0}).Box({1, 1, 1});
    auto second = m.Build();
    EXPECT_EQ(Triangles(*first), 12);
    EXPECT_EQ(Triangles(*second), 24);
    EXPECT_EQ(first->version, 1u);
}
}  // namespace
