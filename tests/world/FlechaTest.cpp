#include <gtest/gtest.h>

#include <algorithm>

#include "WorldProbes.h"
#include "WorldScene.h"
#include "platform/Collider.h"
#include "platform/KeyValueStore.h"
#include "world/Particulas.h"

using Estado = GameControl::Estado;

namespace {

// Takes an arrow from the pool and looses it from `from`, as an archer does.
GameObject* Loose(Vec3 from) {
    GameObject* arrow = Particulas::Instance->GetFlecha();
    arrow->transform.SetPosition(from);
    arrow->SetActive(true);
    return arrow;
}

int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Far from every village, so that no archer takes part.
const Vec3 kField{2000, 40, 2000};

class ArrowFlight : public ::testing::TestWithParam<Estado> {};

TEST_P(ArrowFlight, FliesAtFortyUnitsASecondForTwoSecondsInEveryState) {
    WorldScene w;
    GameControl::estado = GetParam();
    // The aim is 8 units above the dragon: here 30 across and 40 along, 50 away.
    w.PlaceDragon(kField + Vec3(30, -8, 40));
    GameObject* arrow = Loose(kField);
    // The arrow does not follow the dragon once it has left the bow.
    w.PlaceDragon(kField + Vec3(-500, 0, 0));

    w.Step(4, 0.25f);
    EXPECT_LT((arrow->transform.position() - (kField + Vec3(24, 0, 32))).Magnitude(), 1e-3f);
    w.Step(3, 0.25f);
    EXPECT_TRUE(arrow->activeSelf());
    w.Step(1, 0.25f);  // two seconds: its flight is over and it is back in the pool
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_LT((arrow->transform.position() - (kField + Vec3(48, 0, 64))).Magnitude(), 1e-3f);
    EXPECT_EQ(Particulas::Instance->GetFlecha(), arrow);
}

INSTANTIATE_TEST_SUITE_P(States, ArrowFlight,
                         ::testing::Values(Estado::play, Estado::pausa, Estado::inicio, Estado::gameover), EstadoParamName());

TEST(Arrow, AimedAtItsOwnLaunchPointItStandsStillForItsTwoSeconds) {
    WorldScene w;
    GameControl::estado = Estado::pausa;
    w.PlaceDragon(kField - Vec3(0, 8, 0));
    GameObject* arrow = Loose(kField);
    w.Step(7, 0.25f);
    EXPECT_EQ(arrow->transform.position(), kField);
    EXPECT_TRUE(arrow->activeSelf());
    w.Step(1, 0.25f);
    EXPECT_FALSE(arrow->activeSelf());
}

// ---- Hits ----

struct Contacto {
    const char* caso;
    Estado estado;
    const char* tag;  // of what the arrow touches
    int vibracion;    // the stored setting
    bool hit;
    bool vibrates;
};

const Contacto kContactos[] = {
    {"dragon in play", Estado::play, "Player", 1, true, true},
    {"vibration switched off", Estado::play, "Player", 0, true, false},
    {"vibration stored as 2 is not on", Estado::play, "Player", 2, true, false},
    {"vibration stored as -1 is not on", Estado::play, "Player", -1, true, false},
    {"dragon in pause", Estado::pausa, "Player", 1, false, false},
    {"dragon in the menu", Estado::inicio, "Player", 1, false, false},
    {"dragon after game over", Estado::gameover, "Player", 1, false, false},
    {"dragon in the presentation", Estado::presentacion, "Player", 1, false, false},
    {"a house", Estado::play, "Casa", 1, false, false},
    {"a villager", Estado::play, "Personaje", 1, false, false},
    {"a bat", Estado::play, "Murcielago", 1, false, false},
    {"something untagged", Estado::play, "", 1, false, false},
};

void PrintTo(const Contacto& c, std::ostream* os) { *os << c.caso; }

class ArrowHit : public ::testing::TestWithParam<Contacto> {};

TEST_P(ArrowHit, CostsTwentySecondsOnlyWhenItTouchesTheDragonInPlay) {
    const Contacto& c = GetParam();
    WorldScene w;
    w.store.SetInt("vibracion", c.vibracion);
    GameControl::estado = c.estado;
    GameControl::tiempo = 100;

    GameObject* target = w.dragon;
    if (std::string(c.tag) != "Player") {
        target = w.scene->CreateObject("Target");
        target->tag = c.tag;
        auto* col = target->AddComponent<Collider>();
        col->shape = Collider::Shape::Sphere;
        col->radius = 3;
    }
    target->transform.SetPosition(kField);
    if (target != w.dragon) w.PlaceDragon(kField + Vec3(0, -8, 200));
    // Loosed inside what it touches, aimed at the dragon.
    GameObject* arrow = Loose(kField + Vec3(0, 2, 0));
    const Vec3 launch = arrow->transform.position();
    w.Step();

    EXPECT_EQ(GameControl::tiempo, c.hit ? 80.0f : 100.0f) << c.caso;
    EXPECT_EQ(w.blinks, c.hit ? 1 : 0);
    EXPECT_EQ(Count(w.audio.oneShots, "dañoDragon"), c.hit ? 1 : 0);
    EXPECT_EQ(w.device.vibrations, c.vibrates ? std::vector<int>{500} : std::vector<int>{});
    EXPECT_EQ(arrow->activeSelf(), !c.hit);
    if (!c.hit) {
        w.Step();  // an ignored contact leaves the arrow flying
        EXPECT_NE(arrow->transform.position(), launch);
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, ArrowHit, ::testing::ValuesIn(kContactos));

TEST(Arrow, EachHitTakesTheFullPenaltyAndStartsAnotherBlinkEvenBelowZero) {
    WorldScene w;
    GameControl::estado = Estado::play;
    GameControl::tiempo = 30;
    w.PlaceDragon(kField);
    Loose(kField + Vec3(0, 4, 0));
    Loose(kField + Vec3(0, 2, 0));
    w.Step();
    EXPECT_EQ(GameControl::tiempo, -10.0f);
    EXPECT_EQ(w.blinks, 2);
    EXPECT_EQ(Count(w.audio.oneShots, "dañoDragon"), 2);
}

TEST(Arrow, ThePenaltyIsTheSharedTimePenalty) {
    WorldScene w;
    GameControl::estado = Estado::play;
    GameControl::tiempo = 50;
    GameControl::tiempo_daño = 7.5f;
    w.PlaceDragon(kField);
    Loose(kField + Vec3(0, 4, 0));
    w.Step();
    EXPECT_EQ(GameControl::tiempo, 42.5f);
}

// ---- Archers ----

TEST(Archer, ShootsEveryThreeSecondsWhileShownAndItsArrowsHitTheDragon) {
    WorldScene w;
    Terreno& t = w.Tile(0);
    GameObject& archer = probe::VillagerObject(t, 20);  // (250, 0, 150)
    GameControl::estado = Estado::play;
    GameControl::tiempo = 500;
    // Close to this archer and beyond the reach of every other one.
    w.PlaceDragon({225, 10, 140});
    w.Step(4, 0.25f);  // the tile's check shows the archer
    ASSERT_TRUE(archer.activeSelf());
    GameObject* nocked = archer.FindChild("posFlecha");
    ASSERT_NE(nocked, nullptr);

    bool drawn = false;
    float firstRelease = -1;
    std::size_t arrows = 0;
    const float dt = 1.0f / 60;
    for (int f = 1; f <= 570; ++f) {  // 9.5 s
        w.Step(1, dt);
        drawn |= nocked->activeSelf();
        auto& pool = Particulas::Instance->PoolFlechas;
        if (firstRelease < 0 && !pool.empty()) {
            firstRelease = static_cast<float>(f) * dt;
            // Released this frame from where the nocked arrow was.
            EXPECT_EQ(pool[0]->transform.position(), nocked->transform.position());
            EXPECT_FALSE(nocked->activeSelf());
        }
        arrows = pool.size();
    }
    EXPECT_TRUE(drawn);
    EXPECT_GT(firstRelease, 1.0f);
    EXPECT_LT(firstRelease, 3.0f);
    EXPECT_EQ(arrows, 1u);  // each arrow is back before the next is loosed
    EXPECT_EQ(GameControl::tiempo, 440.0f);  // three hits, and the clock itself is not ours to run
    EXPECT_EQ(w.blinks, 3);
    // The archer kept facing the dragon.
    EXPECT_NEAR(probe::Facing(archer, w.dragon->transform.position()), 1, 1e-4);
}

TEST(Archer, ShootsOutsidePlayToo) {
    WorldScene w;
    GameControl::estado = Estado::pausa;
    GameObject& archer = probe::VillagerObject(w.Tile(0), 21);
    archer.SetActive(true);
    w.StepSeconds(3);
    auto& pool = Particulas::Instance->PoolFlechas;
    ASSERT_EQ(pool.size(), 1u);
}

TEST(Archer, DrawingShowsTheNockedArrowAndReleasingLoosesAPooledOneFromThere) {
    WorldScene w;
    GameControl::estado = Estado::inicio;
    GameObject& archer = probe::VillagerObject(w.Tile(3), 22);
    GameObject* nocked = archer.FindChild("posFlecha");
    archer.SendMessage("ActivarFlecha");
    EXPECT_TRUE(nocked->activeSelf());
    archer.SendMessage("LanzarFlecha");
    EXPECT_FALSE(nocked->activeSelf());
    auto& pool = Particulas::Instance->PoolFlechas;
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_TRUE(pool[0]->activeSelf());
    EXPECT_EQ(pool[0]->transform.position(), nocked->transform.position());
}

}  // namespace
