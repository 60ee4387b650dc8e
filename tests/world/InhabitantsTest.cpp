/*
 * Checks a tile's moving inhabitants and the spinning display prop by stepping a WorldScene and
 * comparing the result with a pose worked out from the start. Villagers and bats are switched on
 * by hand with the dragon placed near them, because a check in play decides by distance who is
 * shown. Peasants, archers and bats must hold still outside play, while the prop spins in every
 * state. The prop's tests also follow its flame and the breath sound, which belongs to
 * SoundManager.
 */
#include <gtest/gtest.h>

#include "WorldProbes.h"
#include "WorldScene.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/ParticleSystem.h"
#include "services/SoundManager.h"
#include "world/Rotar.h"

using Estado = GameControl::Estado;

namespace {

const Estado kNotPlay[] = {Estado::presentacion, Estado::inicio, Estado::pausa, Estado::gameover};

// ---- Peasants on the run ----

struct Huida {
    const char* caso;
    int villager;
    int dir;
    float degreesPerSecond;  // what its house's ring gives it
};

// Villagers i and i + 10 share house i, and houses 0 to 4 form the inner ring. So 0 and 10 leave
// house 0 at 10 degrees a second, 7 and 17 leave house 7 at 6.
const Huida kHuidas[] = {
    {"inner-ring peasant running clockwise", 0, 1, 10},
    {"its housemate the other way", 10, -1, 10},
    {"outer-ring peasant", 7, 1, 6},
    {"outer-ring peasant the other way", 17, -1, 6},
};

void PrintTo(const Huida& h, std::ostream* os) { *os << h.caso; }

class FleeingPeasant : public ::testing::TestWithParam<Huida> {};

TEST_P(FleeingPeasant, CirclesTheVillageCentreAtItsSpeedInPlayOnly) {
    const Huida& h = GetParam();
    WorldScene w;
    Terreno& t = w.Tile(1);
    GameObject& g = probe::VillagerObject(t, h.villager);
    Personaje& p = probe::Villager(t, h.villager);
    w.PlaceDragon(t.centro + Vec3(0, 10, 0));  // keeps the whole village in sight
    // This mark lets a peasant out; without it, it stays put even when active and given a
    // direction.
    p.casa_quemada = true;
    p.dir = h.dir;
    g.SetActive(true);
    const Vec3 start = g.transform.position();
    const Vec3 forward = g.transform.forward();

    for (Estado e : kNotPlay) {
        GameControl::estado = e;
        w.Step(4, 0.25f);
        ASSERT_EQ(g.transform.position(), start);
    }
    GameControl::estado = Estado::play;
    w.Step(8, 0.25f);  // two seconds
    // Eight steps of 0.25 s make two seconds, so villager 10 at 10 degrees a second with dir -1
    // must end at -20 degrees.
    const float turn = 2 * h.degreesPerSecond * static_cast<float>(h.dir);
    EXPECT_LT((g.transform.position() - probe::TurnedAbout(start, t.centro, turn)).Magnitude(), 1e-3f) << h.caso;
    // Facing turns with it.
    EXPECT_LT((g.transform.forward() - Quat::AngleAxis(turn, Vec3::Up()) * forward).Magnitude(), 1e-4f);
    // Clockwise seen from above carries +z towards +x.
    const float moved = probe::AngleDiff(probe::Angle(g.transform.position(), t.centro), probe::Angle(start, t.centro));
    // The probe's angle grows the other way from a turn about the up axis, so a turn of +20 reads
    // as -20.
    EXPECT_NEAR(moved, -turn, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Villagers, FleeingPeasant, ::testing::ValuesIn(kHuidas));

TEST(Peasant, StillInItsHouseItDoesNotMove) {
    WorldScene w;
    Terreno& t = w.Tile(0);
    GameObject& g = probe::VillagerObject(t, 3);
    probe::Villager(t, 3).dir = 1;
    g.SetActive(true);
    w.PlaceDragon(t.centro + Vec3(0, 10, 0));
    const Vec3 start = g.transform.position();
    GameControl::estado = Estado::play;
    w.Step(8, 0.25f);
    EXPECT_EQ(g.transform.position(), start);
}

// ---- Archers ----

TEST(Archer, TurnsToTheDragonInPlayOnly) {
    WorldScene w;
    Terreno& t = w.Tile(2);
    GameObject& g = probe::VillagerObject(t, 23);
    w.PlaceDragon(g.transform.position() + Vec3(20, 30, -10));
    g.SetActive(true);
    w.Step();
    const Quat facing = g.transform.rotation();
    for (Estado e : kNotPlay) {
        GameControl::estado = e;
        w.Step(3);
        ASSERT_EQ(g.transform.rotation().w, facing.w);
        ASSERT_EQ(g.transform.rotation().y, facing.y);
    }
    GameControl::estado = Estado::play;
    // One frame must bring it round completely; a gradual turn would fail the facing check.
    w.Step();
    // Pitch included: it aims up at the dragon.
    EXPECT_NEAR(probe::Facing(g, w.dragon->transform.position()), 1, 1e-5);
    EXPECT_NEAR(Vec3::Dot(g.transform.right(), Vec3::Up()), 0, 1e-5);  // upright, no roll
}

// ---- Bats ----

class BatInState : public ::testing::TestWithParam<Estado> {};

TEST_P(BatInState, CirclesFiveDegreesASecondOnlyInPlay) {
    WorldScene w;
    Terreno& t = w.Tile(3);
    GameObject& g = probe::BatObject(t, 6);
    w.PlaceDragon(g.transform.position() + Vec3(0, 5, 0));
    g.SetActive(true);
    w.Step();
    const Vec3 start = g.transform.position();
    GameControl::estado = GetParam();
    w.Step(8, 0.25f);
    // Two seconds at 5 degrees a second give 10 degrees in play; elsewhere a turn of 0 makes the
    // expected place the start itself.
    const float turn = GetParam() == Estado::play ? 10.0f : 0.0f;
    EXPECT_LT((g.transform.position() - probe::TurnedAbout(start, t.centro, turn)).Magnitude(), 1e-3f);
    EXPECT_EQ(g.transform.position().y, start.y);
    EXPECT_NEAR(probe::Facing(g, t.centro), 1, 1e-4);  // still looking at the village centre
}

INSTANTIATE_TEST_SUITE_P(States, BatInState,
                         ::testing::Values(Estado::play, Estado::presentacion, Estado::inicio, Estado::pausa,
                                           Estado::gameover), EstadoParamName());

TEST(Bat, FollowsItsTileWhenItMoves) {
    WorldScene w;
    Terreno& t = w.Tile(0);
    GameControl::estado = Estado::play;
    // 420 is past the limit of 350, so the check after one second sends the tile 600 along x, and
    // its centre with it.
    w.PlaceDragon({t.centro.x + 420, 20, t.centro.z});
    w.Step(4, 0.25f);
    ASSERT_EQ(t.transform().position().x, 600);
    GameObject& g = probe::BatObject(t, 0);
    g.SetActive(true);
    // Brought to the bat so that the next check keeps it shown. A bat circles within 90 of the
    // centre, so the tile itself stays where it is.
    w.PlaceDragon(g.transform.position());
    const Vec3 start = g.transform.position();
    w.Step(4, 0.25f);
    // One second around the new centre.
    EXPECT_LT((g.transform.position() - probe::TurnedAbout(start, t.centro, 5)).Magnitude(), 1e-3f);
}

// ---- The display prop ----

struct Prop {
    GameObject* object;
    Rotar* rotar;
    ParticleSystem* fuego;
    AudioSource* breath;
};

Prop FindProp(WorldScene& w) {
    GameObject* g = w.One("Exhibidor");
    return {g, g->GetComponent<Rotar>(), w.One("FuegoExhibidor")->GetComponent<ParticleSystem>(),
            SoundManager::Instance->audioSource_LanzarFuego};
}

class PropInState : public ::testing::TestWithParam<Estado> {};

TEST_P(PropInState, SpinsTwentyDegreesASecondInEveryState) {
    WorldScene w;
    GameControl::estado = GetParam();
    Prop p = FindProp(w);
    const Vec3 at = p.object->transform.position();
    const Vec3 forward = p.object->transform.forward();
    // Six steps of 0.25 s are 1.5 seconds, which at 20 degrees a second make the 30 degrees
    // expected.
    w.Step(6, 0.25f);
    EXPECT_LT((p.object->transform.forward() - Quat::AngleAxis(30, Vec3::Up()) * forward).Magnitude(), 1e-4f);
    EXPECT_EQ(p.object->transform.position(), at);  // in place
}

INSTANTIATE_TEST_SUITE_P(States, PropInState,
                         ::testing::Values(Estado::play, Estado::presentacion, Estado::inicio, Estado::pausa,
                                           Estado::gameover), EstadoParamName());

TEST(Prop, ItsAnimationLightsTheFlameForTwoSecondsThenSilencesTheBreath) {
    WorldScene w;
    Prop p = FindProp(w);
    // The test starts the breath itself, since lighting the flame does not; otherwise there would
    // be nothing to silence.
    SoundManager::Instance->PlaySoundFuego(Sound_fuego::fuego);
    ASSERT_TRUE(p.breath->isPlaying());
    // The animation raises the event on its own every few seconds.
    float lit = -1;
    for (int f = 0; f < 8 * 60 && lit < 0; ++f) {
        w.Step();
        if (p.fuego->isEmitting()) lit = static_cast<float>(f);
    }
    ASSERT_GE(lit, 0) << "the prop's animation never lit its flame";
    // The looks at 1.9 s and about 2.05 s bracket the stop due two seconds after lighting.
    w.StepSeconds(1.9f);
    EXPECT_TRUE(p.fuego->isEmitting());
    EXPECT_TRUE(p.breath->isPlaying());  // lighting starts no sound and stops none
    w.StepSeconds(0.15f);
    EXPECT_FALSE(p.fuego->isEmitting());
    EXPECT_FALSE(p.breath->isPlaying());
}

TEST(Prop, TwoEventsCloseTogetherStopTwoSecondsAfterTheFirst) {
    WorldScene w;
    Prop p = FindProp(w);
    p.object->GetComponent<Animator>()->enabled = false;  // only our events
    p.rotar->PlaySoundFuego();
    w.StepSeconds(1);
    // The flame is still on at 1.95 s and off at 2.05 s, so the first event's stop puts it out and
    // this second event does not extend it to 3 s.
    p.rotar->PlaySoundFuego();
    w.StepSeconds(0.95f);
    EXPECT_TRUE(p.fuego->isEmitting());
    w.StepSeconds(0.1f);
    EXPECT_FALSE(p.fuego->isEmitting());
}

TEST(Prop, AnEventDuringAPanelSlideLightsNothingAndSchedulesNothing) {
    WorldScene w;
    Prop p = FindProp(w);
    p.object->GetComponent<Animator>()->enabled = false;
    SoundManager::Instance->PlaySoundFuego(Sound_fuego::fuego);
    GameControl::animandoCanvas = true;
    p.object->SendMessage("PlaySoundFuego");
    EXPECT_FALSE(p.fuego->isEmitting());
    GameControl::animandoCanvas = false;
    // Three seconds outlast the two-second delay, so a stop scheduled during the slide would have
    // silenced the breath by now.
    w.StepSeconds(3);
    EXPECT_FALSE(p.fuego->isEmitting());
    EXPECT_TRUE(p.breath->isPlaying());  // no stop was scheduled
}

}  // namespace
