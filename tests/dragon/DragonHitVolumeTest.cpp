// Where the archers shoot, what the player sees and what an arrow can hit
// are one and the same place on the dragon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestGame.h"
#include "dragon/DragonControl.h"
#include "platform/Collider.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "world/Terreno.h"

using Estado = GameControl::Estado;

namespace {
// Archers aim this far above the dragon's own point.
constexpr float kAim = 8;
// Rounding at the volume's faces.
constexpr float kSlack = 1e-3f;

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
    const Collider& body = *dragon->GetComponent<Collider>();
    const MeshRenderer& torso = *g.Get<MeshRenderer>("Cuerpo");
    for (const Attitude& a : kAttitudes) {
        SCOPED_TRACE(Name(a));
        Hold(g, a);
        Collider::WorldShape hit = body.World();
        EXPECT_TRUE(Collider::Contains(hit, dragon->transform.position() + Vec3{0, kAim, 0}, kSlack));
        // Every point of the drawn torso lies in the hit volume.
        int outside = 0;
        for (Vec3 v : torso.mesh->positions)
            if (!Collider::Contains(hit, torso.transform().TransformPoint(v), kSlack)) ++outside;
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
