// The stream of flame the player sees: it runs out from the mouth while the
// breath flows, as far as the flames burn, stops at what they meet, and a
// flare bursts there.
#include <gtest/gtest.h>

#include <cmath>

#include "BreathRange.h"
#include "dragon/DragonControl.h"
#include "platform/Collider.h"
#include "platform/ParticleSystem.h"
#include "scene/models/BreathStream.h"
#include "world/Terreno.h"

namespace {
enum class Ahead { OpenSky, House, Ground };

class BreathStreamAt : public ::testing::TestWithParam<Ahead> {};

TEST_P(BreathStreamAt, ItRunsOutToWhatTheFlamesMeetAndFlaresThere) {
    BreathRange r;
    BreathStream& stream = *r.game.Get<BreathStream>("Fuego");
    GameObject* shown = r.game.Find("Chorro");
    auto& flare = *r.game.Get<ParticleSystem>("Chispazo");
    const float reach = r.Fuego().speed * r.Fuego().lifetime;
    EXPECT_FALSE(shown->activeSelf());

    float expected = reach;
    switch (GetParam()) {
        case Ahead::OpenSky:
            // High over the village, the nose well up: nothing but air ahead.
            r.Aim(r.Tile().centro + Vec3{0, 45, 0}, 20, {0, 0, 1});
            r.Control().camaraPitchX = -30;
            r.Dragon().transform.SetRotation(Quat::Euler(-30, r.Control().camaraPitchY, 0));
            break;
        case Ahead::House: {
            // From far enough that the dragon flies above its lowest height
            // with the flames' axis through the middle of the house.
            GameObject& house = r.House(0);
            r.Aim(BreathRange::AimPoint(house), 26, {1, 0, 0});
            r.game.Step();
            // Where the axis of the flames enters the house, finely measured.
            const Collider::WorldShape walls = house.GetComponent<Collider>()->World();
            const Transform& mouth = r.Fuego().transform();
            for (expected = 0; expected < reach; expected += 0.05f)
                if (Collider::Contains(walls, mouth.position() + mouth.forward() * expected, 1e-3f)) break;
            break;
        }
        case Ahead::Ground: {
            // Low over open ground, well away from the village, the nose down.
            Transform& t = r.Dragon().transform;
            t.SetPosition(r.Tile().centro + Vec3{0, 3, -140});
            r.game.scene->input.SetAxis("Vertical", 1);
            r.game.StepSeconds(0.5);
            const Transform& mouth = r.Fuego().transform();
            expected = mouth.position().y / -mouth.forward().y;
            break;
        }
    }
    ASSERT_LE(expected, reach);
    r.Press();
    r.game.StepSeconds(0.6);
    EXPECT_TRUE(shown->activeSelf());
    const float length = stream.Length();
    EXPECT_NEAR(length, reach, 1e-3f) << "the front has run out";
    const float landing = stream.Landing(length);
    if (GetParam() == Ahead::OpenSky) {
        EXPECT_NEAR(landing, reach, 1e-3f);
        EXPECT_FALSE(flare.isEmitting());
    } else {
        EXPECT_NEAR(landing, expected, stream.probeStep);
        EXPECT_TRUE(flare.isEmitting());
        const Transform& mouth = r.Fuego().transform();
        Vec3 at = mouth.position() + mouth.forward() * landing;
        EXPECT_LT((flare.transform().position() - at).Magnitude(), 0.5f);
    }
    // Let go: the stream draws back into the mouth and the flare dies.
    r.Release();
    r.game.StepSeconds(0.6);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_FALSE(flare.isEmitting());
    EXPECT_EQ(stream.Length(), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, BreathStreamAt, ::testing::Values(Ahead::OpenSky, Ahead::House, Ahead::Ground),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Ahead::OpenSky: return std::string("OpenSky");
                                 case Ahead::House: return std::string("House");
                                 case Ahead::Ground: return std::string("Ground");
                             }
                             return std::string();
                         });
}  // namespace
