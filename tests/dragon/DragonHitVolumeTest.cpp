// Where the archers shoot, what the player sees and what an arrow can hit
// are one and the same place on the dragon.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TestGame.h"
#include "dragon/DragonControl.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Slider.h"
#include "scene/WorldBuilder.h"
#include "world/Terreno.h"

using Estado = GameControl::Estado;

namespace {
// Archers aim this far above the dragon's own point.
constexpr float kAim = 8;
// Rounding at the volume's faces.
constexpr float kSlack = 1e-3f;
// A miss by less than this reads as a touch from the camera behind the
// dragon, some ten units long: the arrow's drawn shaft reaches 0.8 beyond
// its contact sphere, and boxes round the torso's rounded flanks stand off
// them by about this much at their edges.
constexpr float kSeenMiss = 0.6f;

struct Attitude {
    float pitch, heading, roll, height;
};

std::string Name(const Attitude& a) {
    return "pitch " + std::to_string(a.pitch) + " heading " + std::to_string(a.heading) + " roll " +
           std::to_string(a.roll) + " height " + std::to_string(a.height);
}

const std::vector<Attitude> kAttitudes = {
    {10, 0, 0, 3},  {-40, 35, 0, 12}, {20, 180, 0, 30}, {0, 90, 30, 3}, {10, 270, -30, 45}, {-40, -60, 30, 60}, {20, 10, -30, 3},
};

// Flies the dragon one play frame at the attitude.
void Hold(TestGame& g, const Attitude& a) {
    auto& dc = *g.Get<DragonControl>("Dragon");
    dc.camaraPitchX = a.pitch;
    dc.camaraPitchY = a.heading;
    dc.camaraPitchZ = a.roll;
    GameObject* dragon = g.Find("Dragon");
    Vec3 p = dragon->transform.position();
    dragon->transform.SetPosition({p.x, a.height, p.z});
    g.Step();
}

TEST(DragonHitVolume, InFlightItHoldsTheArchersAimPointAndWrapsTheDrawnBody) {
    TestGame g;
    g.StartGame();
    GameObject* dragon = g.Find("Dragon");
    const MeshRenderer& torso = *g.Get<MeshRenderer>("Cuerpo");
    for (const Attitude& a : kAttitudes) {
        SCOPED_TRACE(Name(a));
        Hold(g, a);
        // The hit volume: every box the dragon carries.
        std::vector<Collider::WorldShape> hit;
        for (auto& c : dragon->components())
            if (auto* col = dynamic_cast<const Collider*>(c.get())) hit.push_back(col->World());
        auto inside = [&](Vec3 p) {
            return std::any_of(hit.begin(), hit.end(), [&](const auto& s) { return Collider::Contains(s, p, kSlack); });
        };
        EXPECT_TRUE(inside(dragon->transform.position() + Vec3{0, kAim, 0}));
        // Every point of the drawn torso lies in the hit volume.
        int outside = 0;
        for (Vec3 v : torso.mesh->positions)
            if (!inside(torso.transform().TransformPoint(v))) ++outside;
        EXPECT_EQ(outside, 0);
    }
}

TEST(DragonHitVolume, OnTheGroundTheDragonStandsOnItsPointAndTakesOffIntoTheAim) {
    TestGame g;
    g.ToMenu();
    GameObject* dragon = g.Find("Dragon");
    const Transform& torso = g.Find("Cuerpo")->transform;
    // Standing in the menu, its feet are where the dragon is.
    EXPECT_NEAR(torso.position().y, dragon->transform.position().y, 1e-3f);
    g.Click("BtPlay");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 20));
    // The first flight step lifts the dragon to its lowest height; the figure
    // was already there and does not jump.
    Vec3 before = torso.position();
    g.Step();
    EXPECT_LT((torso.position() - before).Magnitude(), 0.05f);
    EXPECT_GT(torso.position().y, dragon->transform.position().y + 4);
}

// ---- What an arrow can be seen to touch ----

// The drawn dragon's triangles in the world, every part posed as the window
// draws it (its pose channel turned on top of its transform).
std::vector<std::array<Vec3, 3>> DrawnTriangles(TestGame& g) {
    std::vector<std::array<Vec3, 3>> out;
    GameObject* dragon = g.Find("Dragon");
    const auto* animator = dragon->GetComponent<Animator>();
    std::function<void(const Transform&, Transform::Pose)> visit = [&](const Transform& t, Transform::Pose parent) {
        Quat local = t.localRotation();
        const auto* r = t.gameObject().GetComponent<MeshRenderer>();
        if (r && !r->poseChannel.empty())
            local = local * Quat::AngleAxis(animator->Pose(r->poseChannel) * r->poseDegrees, r->poseAxis);
        Transform::Pose pose{parent.Apply(t.localPosition()), parent.rotation * local,
                             Vec3::Scale(parent.scale, t.localScale())};
        if (r && r->mesh && t.gameObject().activeInHierarchy())
            for (std::size_t i = 0; i + 2 < r->mesh->indices.size(); i += 3)
                out.push_back({pose.Apply(r->mesh->positions[r->mesh->indices[i]]),
                               pose.Apply(r->mesh->positions[r->mesh->indices[i + 1]]),
                               pose.Apply(r->mesh->positions[r->mesh->indices[i + 2]])});
        for (const Transform* c : t.children()) visit(*c, pose);
    };
    // The breath's own look is no part of the body.
    const Transform& figure = *dragon->transform.children().front();
    const Transform::Pose root = dragon->transform.WorldPose();
    Transform::Pose at{root.Apply(figure.localPosition()), root.rotation * figure.localRotation(),
                       Vec3::Scale(root.scale, figure.localScale())};
    for (const Transform* part : figure.children())
        if (part->gameObject().name != "Fuego") visit(*part, at);
    return out;
}

Vec3 ClosestOnTriangle(Vec3 p, const std::array<Vec3, 3>& t) {
    const Vec3 a = t[0], b = t[1], c = t[2];
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vec3::Dot(ab, ap), d2 = Vec3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = Vec3::Dot(ab, bp), d4 = Vec3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = Vec3::Dot(ab, cp), d6 = Vec3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// An arrow at `p` (its contact sphere) against the drawn dragon and against
// every collider the dragon carries.
struct Probe {
    float gap;  // from the sphere's surface to the nearest drawn triangle; <= 0: touching
    bool hit;
};

TEST(DragonHitVolume, AnArrowHitsWhereItTouchesTheDrawnDragonAndNowhereElse) {
    TestGame g;
    g.StartGame();
    GameObject* dragon = g.Find("Dragon");
    auto* slider = g.Get<Slider>("SliderSpeed");
    g.run->Step([&] { slider->SetValue(5); });
    GameObject* arrow = WorldBuilder::PlantillaFlecha().Build(*g.scene, nullptr);
    arrow->SetActive(false);
    const float radius = arrow->GetComponent<Collider>()->radius;
    std::vector<const Collider*> colliders;
    for (auto& c : dragon->components())
        if (auto* col = dynamic_cast<const Collider*>(c.get())) colliders.push_back(col);
    ASSERT_GT(colliders.size(), 10u) << "the torso and the parts beyond it";
    std::mt19937 random(5);
    int touching = 0, missed = 0, far = 0, phantom = 0;
    float worstPhantom = 0;
    // Moments of a wing beat, and a turn and a dive: the wings up, level and down.
    const std::vector<Attitude> attitudes = {{0, 0, 0, 20}, {-30, 50, 25, 25}, {25, 200, -20, 30}};
    for (std::size_t moment = 0; moment < 9; ++moment) {
        Hold(g, attitudes[moment % attitudes.size()]);
        g.Step(static_cast<int>(moment) * 2);
        const auto triangles = DrawnTriangles(g);
        Vec3 lo = triangles[0][0], hi = lo;
        for (const auto& t : triangles)
            for (Vec3 v : t) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        std::vector<Collider::WorldShape> shapes;
        for (const Collider* c : colliders) shapes.push_back(c->World());
        for (int i = 0; i < 1500; ++i) {
            auto u = [&] { return std::uniform_real_distribution<float>(-1.5f, 1.5f)(random); };
            auto in = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
            Vec3 p{in(lo.x, hi.x) + u(), in(lo.y, hi.y) + u(), in(lo.z, hi.z) + u()};
            float nearest = 1e9f;
            for (const auto& t : triangles) nearest = std::min(nearest, (ClosestOnTriangle(p, t) - p).Magnitude());
            Probe probe{nearest - radius, false};
            for (const auto& s : shapes) probe.hit = probe.hit || Collider::Contains(s, p, radius);
            if (probe.gap <= 0) {
                ++touching;
                missed += !probe.hit;
            } else if (probe.hit) {
                worstPhantom = std::max(worstPhantom, probe.gap);
                phantom += probe.gap > kSeenMiss;
            } else {
                ++far;
            }
        }
    }
    EXPECT_GT(touching, 500);
    EXPECT_GT(far, 2000);
    EXPECT_EQ(missed, 0) << "arrows touching the drawn dragon that went through";
    EXPECT_EQ(phantom, 0) << "arrows clear of the drawn dragon by more than " << kSeenMiss
                          << " that hit; the widest gap " << worstPhantom;
}

// Archers by the dragon shoot at it: hovering low, hovering high, flying past.
struct Exposure {
    const char* name;
    float height, speed;
};

class HoveringDragon : public ::testing::TestWithParam<Exposure> {};

TEST_P(HoveringDragon, BesideAVillageItIsHitByTheArchers) {
    TestGame g;
    g.StartGame();
    const Exposure& e = GetParam();
    // 30 units inside the archer that stands due east of the village, out
    // of reach of the other three.
    const Vec3 centre = g.Get<Terreno>("Terreno0")->centro;
    GameObject* dragon = g.Find("Dragon");
    dragon->transform.SetPosition(centre + Vec3{e.speed > 0 ? 50.0f : 70.0f, e.height, 0});
    auto& dc = *g.Get<DragonControl>("Dragon");
    // Flying, it heads for the archer, turns back and comes again.
    dc.camaraPitchX = 0;
    dc.camaraPitchY = 90;
    dc.TraslateSpeed = e.speed;
    g.scene->input.SetAxis("Vertical", 0);
    g.Sounds();
    float clock = GameControl::tiempo;
    int hits = 0;
    for (int second = 0; second < 12; ++second) {
        if (e.speed > 0 && second % 3 == 0) {
            dc.camaraPitchY += 180;
            dc.camaraPitchX = 0;
        }
        GameControl::tiempo = 150;  // a long watch, never the end of the game
        g.StepSeconds(1);
        for (const std::string& s : g.Sounds()) hits += s == "dañoDragon";
    }
    EXPECT_GE(hits, 2) << "clock from " << clock;
}

INSTANTIATE_TEST_SUITE_P(Heights, HoveringDragon,
                         ::testing::Values(Exposure{"LowestHover", 3, 0}, Exposure{"HighHover", 25, 0},
                                           Exposure{"FlyingPast", 3, 8}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
