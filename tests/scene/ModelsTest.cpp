/*
 * Holds the finished models to what the rest of the game relies on: sound geometry, a size that
 * fits their place, and a limited triangle cost. A table of mesh makers and limits drives the
 * common checks. The dragon is then built in a scene to test its renderers, pose channels, part
 * hierarchy and resting stance, and its texture coordinates are mapped back to areas of the skin.
 * Houses, trees and the ground tile have tests for their own layout rules, read from vertex
 * positions, normals and colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MeshChecks.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "scene/models/ArrowModel.h"
#include "scene/models/BatModel.h"
#include "scene/models/DragonAtlas.h"
#include "scene/models/DragonModel.h"
#include "scene/models/GroundModel.h"
#include "scene/models/HouseModel.h"
#include "scene/models/PondModel.h"
#include "scene/models/PropModel.h"
#include "scene/models/TreeModel.h"
#include "scene/models/VillagerModel.h"

namespace {
using meshcheck::Bounds;
using meshcheck::BoundsOf;
using meshcheck::Triangles;
using meshcheck::WellFormed;

const VillagerModel::Style kPeople{{0.2f, 0.3f, 0.8f}, {0.8f, 0.2f, 0.1f}, {0.3f, 0.3f, 0.3f}, VillagerModel::Hat::Hood};
// One style with a gable roof and one with a cone, so the house checks run on both roof shapes.
const HouseModel::Style kCottage{{0.9f, 0.9f, 0.8f}, {0.8f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}, {0.4f, 0.2f, 0.1f},
                                 4, 5.0f, 3.5f, 2.5f, HouseModel::Roof::Gable, true, true};
const HouseModel::Style kHut{{0.9f, 0.7f, 0.5f}, {0.3f, 0.6f, 0.3f}, {0.4f, 0.3f, 0.2f}, {0.5f, 0.3f, 0.2f},
                             8, 4.6f, 3.2f, 3.0f, HouseModel::Roof::Cone, true, false};

// A mesh, the box it must stay in and what it may cost.
struct Model {
    // Also becomes the test's name once spaces turn into underscores, so it has to be unique and
    // made of letters, digits and spaces.
    const char* name;
    // A callable, not a finished mesh: building happens inside the test, and makers with arguments
    // fit in through a lambda.
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 lo, hi;
    int maxTriangles;
};

// Limits are in each mesh's own frame, so they also fix where its origin lies. The leg may reach
// from -0.85 to only 0.05 in height, which means it hangs down from its origin; the two wings have
// mirrored ranges in x.
const Model kModels[] = {
    {"dragon body", DragonModel::BodyMesh, {-1.2f, -0.1f, -2}, {1.2f, 3, 1.8f}, 700},
    {"dragon neck", DragonModel::NeckMesh, {-0.6f, -0.6f, -0.4f}, {0.6f, 1.3f, 1.5f}, 150},
    {"dragon head", DragonModel::HeadMesh, {-0.8f, -0.5f, -1.2f}, {0.8f, 1.0f, 1.4f}, 400},
    {"dragon jaw", DragonModel::JawMesh, {-0.4f, -0.3f, -0.2f}, {0.4f, 0.3f, 1.1f}, 120},
    {"dragon right wing", [] { return DragonModel::WingMesh(true); }, {-0.3f, -0.3f, -2.4f}, {5, 0.8f, 0.8f}, 200},
    {"dragon left wing", [] { return DragonModel::WingMesh(false); }, {-5, -0.3f, -2.4f}, {0.3f, 0.8f, 0.8f}, 200},
    {"dragon tail", DragonModel::TailMesh, {-0.6f, -0.6f, -5.2f}, {0.6f, 0.8f, 0.6f}, 250},
    {"cottage", [] { return HouseModel::Build(kCottage, "c"); }, {-3.6f, -0.1f, -3.6f}, {3.6f, 6.8f, 3.6f}, 300},
    {"round hut", [] { return HouseModel::Build(kHut, "h"); }, {-3.3f, -0.1f, -3.3f}, {3.3f, 7, 3.3f}, 300},
    {"villager", [] { return VillagerModel::Body(kPeople); }, {-0.5f, 0.6f, -0.5f}, {0.5f, 2.6f, 0.6f}, 200},
    {"leg", [] { return VillagerModel::Leg(kPeople); }, {-0.2f, -0.85f, -0.2f}, {0.2f, 0.05f, 0.3f}, 40},
    {"lantern arm", [] { return VillagerModel::LanternArm(kPeople); }, {-0.2f, -0.7f, -0.2f}, {0.3f, 0.1f, 0.6f}, 60},
    {"bow arm", [] { return VillagerModel::BowArm(kPeople); }, {-0.3f, -0.9f, -0.2f}, {0.2f, 0.9f, 0.8f}, 120},
    {"quiver", VillagerModel::Quiver, {-0.3f, 0.8f, -0.5f}, {0.4f, 1.9f, -0.1f}, 60},
    {"conifer", [] { return TreeModel::Build(TreeModel::Kind::Conifer); }, {-3, 0, -3}, {3, 25, 3}, 150},
    {"broadleaf", [] { return TreeModel::Build(TreeModel::Kind::Broadleaf); }, {-4.5f, 0, -4.5f}, {4.5f, 26, 4.5f}, 150},
    {"birch", [] { return TreeModel::Build(TreeModel::Kind::Birch); }, {-4, 0, -4}, {4, 26, 4}, 150},
    {"autumn tree", [] { return TreeModel::Build(TreeModel::Kind::Autumn); }, {-4.5f, 0, -4.5f}, {4.5f, 26, 4.5f}, 150},
    {"bat", BatModel::Body, {-0.7f, -0.6f, -1}, {0.7f, 1.1f, 1}, 150},
    {"bat wing", [] { return BatModel::Wing(true); }, {-0.1f, -0.2f, -1.1f}, {2.5f, 0.4f, 0.4f}, 80},
    {"pond", [] { return PondModel::Build(10, 0.85f); }, {-10.5f, 0.8f, -10.5f}, {10.5f, 0.95f, 10.5f}, 200},
    {"arrow", [] { return ArrowModel::Build(1.6f); }, {-0.15f, -0.15f, -0.85f}, {0.15f, 0.15f, 0.85f}, 40},
    {"plinth", PropModel::Plinth, {-1.8f, 0, -1.8f}, {1.8f, 1.6f, 1.8f}, 200},
    {"stone head", PropModel::Head, {-1, -0.6f, -1.2f}, {1, 1.6f, 2.1f}, 400},
    {"tile ground", [] { return GroundModel::Tile(300); }, {0, -0.7f, 0}, {300, 3, 300}, 2500},
};

class Models : public ::testing::TestWithParam<Model> {};

TEST_P(Models, AreWellFormedInTheirPlaceAndCheap) {
    const Model& model = GetParam();
    auto mesh = model.make();
    // Stops the test here because an empty mesh would pass the rest: its bounds stay at 1e9 and
    // -1e9, which satisfy both limits, and it has zero triangles.
    ASSERT_TRUE(WellFormed(*mesh));
    Bounds b = BoundsOf(*mesh);
    for (int axis = 0; axis < 3; ++axis) {
        // Copied into arrays so that one loop can compare x, y and z and name the failing axis.
        float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
        float wantLo[3] = {model.lo.x, model.lo.y, model.lo.z}, wantHi[3] = {model.hi.x, model.hi.y, model.hi.z};
        EXPECT_GE(lo[axis], wantLo[axis]) << "axis " << axis;
        EXPECT_LE(hi[axis], wantHi[axis]) << "axis " << axis;
    }
    EXPECT_LE(Triangles(*mesh), model.maxTriangles);
}

INSTANTIATE_TEST_SUITE_P(All, Models, ::testing::ValuesIn(kModels), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
});

// ---- The dragon ----

class Dragon : public ::testing::Test {
protected:
    // Renderers are collected after the build, in the order the scene finds them; the tests below
    // only read this list.
    void SetUp() override {
        root = scene.CreateObject("Dragon");
        skin = std::make_shared<Material>();
        parts = DragonModel::Build(scene, *root, skin);
        root->GetComponentsInChildren(renderers);
    }
    // Declared first and so destroyed last: the raw pointers below refer to objects that live in
    // this scene.
    Scene scene;
    GameObject* root = nullptr;
    std::shared_ptr<Material> skin;
    DragonModel::Parts parts;
    std::vector<MeshRenderer*> renderers;
};

TEST_F(Dragon, TheBodyIsTheFirstRendererAndEveryPartWearsTheSkin) {
    // A hit's blink swaps the first renderer under the dragon: that must be the body.
    ASSERT_EQ(root->GetComponentInChildren<MeshRenderer>(), parts.body->GetComponent<MeshRenderer>());
    // Body, neck, head, jaw, tail and two wings. An extra or missing renderer would also change
    // what the loops over this list cover.
    ASSERT_EQ(renderers.size(), 7u);
    for (MeshRenderer* r : renderers) EXPECT_EQ(r->material, skin) << r->gameObject().name;
    // The model brings looks only. A search under the dragon for its breath, collider or animator
    // can then never stop at something that belongs to the model.
    EXPECT_EQ(root->GetComponentInChildren<ParticleSystem>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Collider>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Animator>(), nullptr);
}

TEST_F(Dragon, EachPosedPartTurnsAboutItsOwnPivotOnItsChannel) {
    struct Pose {
        GameObject* part;
        const char* channel;
        Vec3 axis;
        float degrees;
    };
    // Both wings listen to one channel and turn about the same axis, with opposite degrees, so a
    // single value moves them as mirror images.
    const Pose poses[] = {{parts.wingRight, "wing", {0, 0, 1}, 40}, {parts.wingLeft, "wing", {0, 0, 1}, -40},
                          {parts.neck, "neck", {1, 0, 0}, 20},      {parts.head, "head", {1, 0, 0}, 30},
                          {parts.jaw, "jaw", {1, 0, 0}, 28},        {parts.tail, "tail", {0, 1, 0}, 18}};
    int wings = 0;
    for (const Pose& p : poses) {
        auto* r = p.part->GetComponent<MeshRenderer>();
        SCOPED_TRACE(p.part->name);
        EXPECT_EQ(r->poseChannel, p.channel);
        EXPECT_EQ(r->poseAxis, p.axis);
        EXPECT_EQ(r->poseDegrees, p.degrees);
    }
    // Counts over all the renderers, not just the listed parts, so another part put on the wing
    // channel by mistake would show.
    for (MeshRenderer* r : renderers) wings += r->poseChannel == "wing";
    EXPECT_EQ(wings, 2);
    // Wings reach out from the shoulder, so that they turn at the root.
    EXPECT_GT(BoundsOf(*DragonModel::WingMesh(true)).lo.x, -0.3f);
    EXPECT_LT(BoundsOf(*DragonModel::WingMesh(false)).hi.x, 0.3f);
    // The parts chain from the body to the jaw.
    EXPECT_EQ(parts.jaw->parent(), parts.head);
    // Children follow their parent's transform, so bending the neck carries the head and the jaw
    // with it.
    EXPECT_EQ(parts.head->parent(), parts.neck);
    EXPECT_EQ(parts.neck->parent(), parts.body);
}

TEST_F(Dragon, StandsOnTheGroundWithItsMouthInFront) {
    // Every vertex of every part in the root's frame, at rest.
    Bounds all;
    for (MeshRenderer* r : renderers)
        for (Vec3 p : r->mesh->positions) {
            // Part meshes are modelled around their own pivots; going through the transform chain
            // brings them together. The root was never moved, so world and root coordinates agree.
            Vec3 w = r->transform().TransformPoint(p);
            all.lo = {std::min(all.lo.x, w.x), std::min(all.lo.y, w.y), std::min(all.lo.z, w.z)};
            all.hi = {std::max(all.hi.x, w.x), std::max(all.hi.y, w.y), std::max(all.hi.z, w.z)};
        }
    EXPECT_NEAR(all.lo.y, 0, 0.12f) << "the feet";
    EXPECT_LT(all.hi.y, 5);
    EXPECT_GT(all.hi.x, 4.5f) << "wingspan";
    EXPECT_LT(all.lo.z, -5) << "tail";
    Vec3 mouth = DragonModel::Mouth();
    EXPECT_GT(mouth.z, 3.4f);
    // The mouth may lie at most 0.05 beyond the foremost vertex, so that what comes out of it does
    // not start in the air ahead of the snout.
    EXPECT_LT(mouth.z, all.hi.z + 0.05f);
    EXPECT_GT(mouth.y, 2);
    int triangles = 0;
    for (MeshRenderer* r : renderers) triangles += Triangles(*r->mesh);
    // The lower limit catches a dragon that lost detail: the ceilings of its seven meshes in
    // kModels add up to 2020, but they set no minimum.
    EXPECT_GE(triangles, 1000);
    EXPECT_LE(triangles, 3000);
}

// Which areas of the skin's picture each part's faces read from.
std::set<std::string> AreasUsed(const Mesh& m) {
    const std::pair<const char*, DragonAtlas::Area> areas[] = {
        {"scales", DragonAtlas::kScales}, {"belly", DragonAtlas::kBelly}, {"horn", DragonAtlas::kHorn},
        {"eye", DragonAtlas::kEye},       {"membrane", DragonAtlas::kMembrane}, {"bone", DragonAtlas::kBone},
        {"mouth", DragonAtlas::kMouth},   {"spare", DragonAtlas::kSpare}};
    std::set<std::string> used;
    for (Vec2 uv : m.uvs) {
        int x, y;
        DragonAtlas::Pixel(uv, x, y);
        // A coordinate that falls in none of the areas is kept under this name. No expected set
        // contains it, so a single stray vertex fails the comparison.
        std::string hit = "outside";
        for (const auto& [name, a] : areas)
            if (DragonAtlas::Contains(a, x, y)) hit = name;
        used.insert(hit);
    }
    return used;
}

TEST(DragonSkinMapping, EachPartReadsItsOwnAreasOfTheSkin) {
    using S = std::set<std::string>;
    // Sets are compared whole: an area no longer used fails as surely as a new one. Only the head
    // reads the eye and only the jaw reads the mouth.
    EXPECT_EQ(AreasUsed(*DragonModel::BodyMesh()), (S{"scales", "belly", "horn", "bone"}));
    EXPECT_EQ(AreasUsed(*DragonModel::HeadMesh()), (S{"scales", "belly", "horn", "eye"}));
    EXPECT_EQ(AreasUsed(*DragonModel::JawMesh()), (S{"scales", "belly", "horn", "mouth"}));
    EXPECT_EQ(AreasUsed(*DragonModel::WingMesh(true)), (S{"membrane", "bone", "horn"}));
    EXPECT_EQ(AreasUsed(*DragonModel::WingMesh(false)), (S{"membrane", "bone", "horn"}));
    EXPECT_EQ(AreasUsed(*DragonModel::TailMesh()), (S{"scales", "belly", "bone"}));
}

TEST(DragonSkinMapping, AreaCoordinatesStayClearOfTheEdges) {
    const DragonAtlas::Area a = DragonAtlas::kEye;
    // Besides the two ends, values far outside 0 to 1 are tried: -3 and 7 must be held within the
    // area, or a face would pick up its neighbour's colours.
    for (float s : {0.0f, 1.0f, -3.0f, 7.0f})
        for (float t : {0.0f, 1.0f, -3.0f, 7.0f}) {
            int x, y;
            DragonAtlas::Pixel(DragonAtlas::Uv(a, s, t), x, y);
            // The inset keeps samples off the border between areas; the lower limits allow one
            // pixel less than the inset.
            EXPECT_GE(x, a.x0 + DragonAtlas::kInset - 1);
            EXPECT_LE(x, a.x1 - DragonAtlas::kInset);
            EXPECT_GE(y, a.y0 + DragonAtlas::kInset - 1);
            EXPECT_LE(y, a.y1 - DragonAtlas::kInset);
        }
}

// ---- The world's models ----

TEST(Houses, TheDoorLooksAtTheVillageCentreAndTheRoofCoversTheWalls) {
    for (const HouseModel::Style& style : {kCottage, kHut}) {
        auto mesh = HouseModel::Build(style, "house");
        Bounds b = BoundsOf(*mesh);
        // The door is the frontmost face of the door's colour.
        float doorFront = -1e9f;
        // The door is recognised by its exact colour, so a builder that shaded it would hide it
        // from this search. Without a match doorFront stays at -1e9 and the next check fails.
        for (std::size_t i = 0; i < mesh->positions.size(); ++i)
            if (mesh->colors[i] == style.door && mesh->normals[i].z > 0.9f) doorFront = std::max(doorFront, mesh->positions[i].z);
        EXPECT_GT(doorFront, style.width * 0.4f);
        // One unit of tolerance leaves room for parts that rise a little above the roof or for a
        // roof that ends slightly lower.
        EXPECT_NEAR(b.hi.y, style.height + style.roofHeight, 1.0f);
        // The roof reaches past the walls on every side.
        float roofReach = 0;
        for (std::size_t i = 0; i < mesh->positions.size(); ++i)
            if (mesh->colors[i] == style.roof) roofReach = std::max(roofReach, std::fabs(mesh->positions[i].x));
        EXPECT_GT(roofReach, style.width / 2);
    }
}

TEST(Trees, AWoodMixesEveryKindWithConifersAndBroadleavesTheMost) {
    using Kind = TreeModel::Kind;
    // Kept as a lambda because the same 640 trees are chosen twice, under different random states.
    auto wood = [] {
        std::vector<Kind> kinds;
        for (unsigned n = 0; n < 640; ++n) kinds.push_back(TreeModel::KindFor(n));
        return kinds;
    };
    Random::InitState(1);
    const std::vector<Kind> trees = wood();
    std::map<Kind, int> count;
    std::size_t run = 1, longestRun = 1;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        ++count[trees[i]];
        // For kinds A, A, B the run goes 1, 2, 1; the test on i keeps the first tree from reading
        // before the start.
        run = i > 0 && trees[i] == trees[i - 1] ? run + 1 : 1;
        longestRun = std::max(longestRun, run);
    }
    // The map has entries only for kinds that occurred, so its size proves that none is missing.
    // It has to be checked before the lookups below, since operator[] would add absent kinds with
    // a count of 0.
    ASSERT_EQ(count.size(), static_cast<std::size_t>(TreeModel::kKinds));
    for (Kind most : {Kind::Conifer, Kind::Broadleaf})
        for (Kind fewer : {Kind::Birch, Kind::Autumn})
            EXPECT_GT(count[most], count[fewer]) << static_cast<int>(most) << " vs " << static_cast<int>(fewer);
    // Mixed along the way too, not in long stands of one kind.
    EXPECT_LE(longestRun, 8u);
    // The mix is the wood's own: the same whatever the game's random state.
    Random::InitState(99);
    // If KindFor drew from the shared generator, reseeding it would give another sequence. It
    // would also disturb the random numbers the game uses.
    EXPECT_EQ(wood(), trees);
}

TEST(Ground, TheTileKeepsTheVillageRingsAndTheLandingPlaceClear) {
    // Stones and bushes stand nowhere near the houses' rings or the pond's shore,
    // where the dragon lands 14 units from the centre.
    auto mesh = GroundModel::Tile(300);
    // The tile runs from 0 to 300 in x and z instead of around its origin, so its middle is at
    // 150.
    const Vec3 centre{150, 0, 150};
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        Vec3 p = mesh->positions[i];
        if (p.y < 0.2f) continue;  // the flat ground itself
        float r = std::sqrt((p.x - centre.x) * (p.x - centre.x) + (p.z - centre.z) * (p.z - centre.z));
        // Raised vertices may stand between the beach and radius 40, or beyond 92. One at (150, 1,
        // 200) is 50 from the centre and fails; at (150, 1, 250) it is 100 away and passes.
        EXPECT_TRUE(r > GroundModel::kBeach + 1 && (r < 40 || r > 92)) << "something stands at radius " << r;
    }
}
}  // namespace
