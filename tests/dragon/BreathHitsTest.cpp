// The breath in the whole game: its particles fly from the mouth into the
// colliders of houses, villagers and bats, and what they touch burns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BreathRange.h"
#include "dragon/DragonControl.h"
#include "platform/Collider.h"
#include "platform/ParticleSystem.h"
#include "services/Idiomas.h"
#include "world/Aldeas.h"
#include "world/Casa.h"
#include "world/Murcielago.h"
#include "world/Particulas.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

using Estado = GameControl::Estado;

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vec3 a, Vec3 b) { return Flat(a - b).Magnitude(); }

// From the house towards the village centre: the open ground in front of its door.
Vec3 TowardsCentre(BreathRange& r, int house) {
    return Flat(r.Tile().centro - r.House(house).transform.position()).Normalized();
}

int ActiveCount(const std::vector<ObjRef>& pool) {
    int n = 0;
    for (const ObjRef& o : pool) n += o && o->activeSelf();
    return n;
}

class BreathAtAHouse : public ::testing::TestWithParam<float> {};

TEST_P(BreathAtAHouse, BurnsItOnceAndItsResidentsRunForASecondThenCircle) {
    BreathRange r;
    const int house = 2;
    Casa& casa = r.HouseRecord(house);
    GameObject& first = *casa.personaje_1;
    GameObject& second = *casa.personaje_2;
    ASSERT_FALSE(first.activeSelf());
    const Vec3 centre = r.Tile().centro;
    const Vec3 door = r.House(house).transform.position();

    r.Aim(BreathRange::AimPoint(r.House(house)), GetParam(), TowardsCentre(r, house));
    r.game.Sounds();
    ASSERT_TRUE(r.BreatheUntil([&] { return casa.capturado; }, 1));
    const double burnt = Time::time;
    // Out of the breath before the residents come running past the dragon.
    r.Release();
    EXPECT_TRUE(casa.fuego->GetComponent<ParticleSystem>()->isEmitting());
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_EQ(GameControl::puntos, 0);  // a house scores nothing itself, and burns silently
    auto heard = r.game.Sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "quemar"), 0);

    // They make for the village centre for one second, the second one faster.
    r.game.StepUntil([&] { return Time::time >= burnt + 1.02; }, 2);
    float run1 = FlatDistance(first.transform.position(), door);
    float run2 = FlatDistance(second.transform.position(), door);
    EXPECT_NEAR(run1, 13, 0.5f);
    EXPECT_NEAR(run2, 17, 0.5f);
    EXPECT_NEAR(FlatDistance(first.transform.position(), centre), FlatDistance(door, centre) - run1, 0.05f);
    auto& p1 = *first.GetComponent<Personaje>();
    auto& p2 = *second.GetComponent<Personaje>();
    EXPECT_TRUE(p1.casa_quemada);
    EXPECT_TRUE(p2.casa_quemada);
    EXPECT_EQ(p1.dir, 1);
    EXPECT_EQ(p2.dir, -1);
    // One quarter turn each, to run along the circle: the first to its left, the second to its right.
    Vec3 out1 = Flat(first.transform.position() - centre).Normalized();
    Vec3 out2 = Flat(second.transform.position() - centre).Normalized();
    EXPECT_NEAR(Vec3::Dot(first.transform.forward(), out1), 0, 0.02f);
    EXPECT_NEAR(Vec3::Dot(second.transform.forward(), out2), 0, 0.02f);
    EXPECT_GT(Vec3::Cross(out1, first.transform.forward()).y, 0.9f);
    EXPECT_LT(Vec3::Cross(out2, second.transform.forward()).y, -0.9f);

    // Then they circle the centre at their distance, in opposite directions.
    Vec3 from1 = first.transform.position(), from2 = second.transform.position();
    r.game.StepSeconds(3);
    EXPECT_NEAR(FlatDistance(first.transform.position(), centre), FlatDistance(from1, centre), 0.05f);
    EXPECT_NEAR(FlatDistance(second.transform.position(), centre), FlatDistance(from2, centre), 0.05f);
    float turn1 = Vec3::Cross(Flat(from1 - centre), Flat(first.transform.position() - centre)).y;
    float turn2 = Vec3::Cross(Flat(from2 - centre), Flat(second.transform.position() - centre)).y;
    EXPECT_GT(turn1, 0);  // clockwise seen from above: +z towards +x
    EXPECT_LT(turn2, 0);

    // Breathing on at the burning house lets nobody else out and moves no one.
    Vec3 before1 = first.transform.position();
    r.Aim(BreathRange::AimPoint(r.House(house)), GetParam(), Vec3{0, 0, 0} - TowardsCentre(r, house));
    r.Press();
    r.game.StepSeconds(0.5);
    r.Release();
    EXPECT_TRUE(casa.capturado);
    EXPECT_NEAR(FlatDistance(first.transform.position(), centre), FlatDistance(before1, centre), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Distances, BreathAtAHouse, ::testing::Values(10.0f, 18.0f, 25.0f),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "_units"; });

TEST(BreathHits, AResidentIsUnharmedUntilItsHouseHasBurntThenBurnsForPointsAndTime) {
    BreathRange r;
    const int house = 1;
    Casa& casa = r.HouseRecord(house);
    GameObject& resident = *casa.personaje_1;
    Personaje& who = *resident.GetComponent<Personaje>();
    // Standing outside while its house still stands, as after a restored
    // village: it is in plain sight of the breath.
    const Vec3 centre = r.Tile().centro;
    resident.SetActive(true);
    resident.transform.SetPosition(centre + Vec3{20, 0, 0});
    r.Aim(BreathRange::AimPoint(resident), 12, {0, 0, 1});
    r.Press();
    r.game.StepSeconds(0.6);
    r.Release();
    EXPECT_TRUE(resident.activeSelf());
    EXPECT_FALSE(who.capturado);
    EXPECT_EQ(GameControl::puntos, 0);

    r.Aim(BreathRange::AimPoint(r.House(house)), 15, TowardsCentre(r, house));
    ASSERT_TRUE(r.BreatheUntil([&] { return casa.capturado; }, 1));
    r.Release();
    ASSERT_TRUE(r.StepUntil([&] { return who.casa_quemada; }, 1.5));

    r.Aim(BreathRange::AimPoint(resident), 12, {0, 0, 1});
    r.game.Sounds();
    float clock = GameControl::tiempo;
    ASSERT_TRUE(r.BreatheUntil([&] {
        if (GameControl::puntos == 0) clock = GameControl::tiempo;
        return GameControl::puntos != 0;
    }, 1));
    EXPECT_EQ(GameControl::puntos, 500);
    // The frame's clock step took one frame time off.
    EXPECT_NEAR(GameControl::tiempo, clock + 5 - r.game.dt, 1e-3f);
    r.Release();
    auto heard = r.game.Sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "quemar"), 1);
    EXPECT_TRUE(who.capturado);
    EXPECT_FALSE(resident.activeSelf());
}

TEST(BreathHits, AVillagerAndABatBurntInTheSameFrameGiveAThousandPointsAndTenSeconds) {
    BreathRange r;
    // High above the village, well clear of everything, with the flames lit.
    r.Aim(r.Tile().centro + Vec3{0, 25, 12}, 10, {0, 0, -1});
    r.Press();
    r.game.StepSeconds(0.3);
    GameObject& archer = r.Villager(20);
    GameObject& bat = r.Bat(0);
    ASSERT_TRUE(r.VillagerRecord(20).casa_quemada);
    archer.SetActive(true);
    bat.SetActive(true);
    BreathRange::PlaceAt(archer, r.InFlames(9, -0.7f));
    BreathRange::PlaceAt(bat, r.InFlames(9, 0.7f));
    const float clock = GameControl::tiempo;
    r.game.Sounds();
    r.game.Step();
    auto heard = r.game.Sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "quemar"), 2) << "each burns with its own sound";
    EXPECT_TRUE(r.VillagerRecord(20).capturado);
    EXPECT_TRUE(bat.GetComponent<Murcielago>()->capturado);
    EXPECT_EQ(GameControl::puntos, 1000);
    EXPECT_NEAR(GameControl::tiempo, clock + 10 - r.game.dt, 1e-3f);
    r.Release();
    // The bat counts for nothing towards the village.
    EXPECT_EQ(r.Tile().elementos_destruidos, 23);
}

TEST(BreathHits, TheTwentyFourthVillagerDestroysTheVillageOnceWithItsMarkAndNotice) {
    BreathRange r;
    Terreno& tile = r.Tile();
    const std::string mark = "aldea_" + std::to_string(tile.index);
    ASSERT_EQ(r.game.store->GetInt(mark), 0);
    // Every house burnt lets its two peasants out.
    for (int h = 0; h < Terreno::kCasas; ++h) {
        SCOPED_TRACE(h);
        Casa& casa = r.HouseRecord(h);
        r.Aim(BreathRange::AimPoint(r.House(h)), 15, TowardsCentre(r, h));
        ASSERT_TRUE(r.BreatheUntil([&] { return casa.capturado; }, 8));
        r.Release();
    }
    ASSERT_TRUE(r.StepUntil([&] { return r.VillagerRecord(19).casa_quemada; }, 2));

    // Then each villager in turn, brought into the flames high above the village.
    r.Aim(tile.centro + Vec3{0, 25, 12}, 10, {0, 0, -1});
    for (int v = 0; v < Terreno::kCampesinos + Terreno::kArqueros; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(GameControl::aldeas_destruidas_partida, 0);
        EXPECT_EQ(r.game.store->GetInt(mark), 0);
        GameObject& villager = r.Villager(v);
        villager.SetActive(true);
        BreathRange::PlaceAt(villager, r.InFlames(9));
        ASSERT_TRUE(r.BreatheUntil([&] { return r.VillagerRecord(v).capturado; }, 6));
        EXPECT_EQ(GameControl::puntos, 500 * (v + 1));
    }
    r.Release();
    EXPECT_EQ(GameControl::aldeas_destruidas_partida, 1);
    EXPECT_EQ(tile.elementos_destruidos, 0);
    EXPECT_TRUE(tile.aldea_destruida);
    EXPECT_EQ(r.game.store->GetInt(mark), 1);
    r.game.Step();
    EXPECT_TRUE(r.game.Active("Canvas_Avisos"));
    EXPECT_EQ(r.game.TextOf("TMP_aviso"), Idiomas::GetAldeaDestruida(Aldeas::Instance->DameNombre(tile.index)));

    // The burning ruins give nothing more.
    r.Aim(BreathRange::AimPoint(r.House(0)), 15, TowardsCentre(r, 0));
    r.Press();
    r.game.StepSeconds(1);
    r.Release();
    EXPECT_EQ(GameControl::aldeas_destruidas_partida, 1);
    EXPECT_EQ(GameControl::puntos, 24 * 500);
}

// How the game gets out of play before the breath is lit by the animation's own event.
enum class Away { Paused, Menu, GameOver };

class BreathOutsidePlay : public ::testing::TestWithParam<Away> {};

TEST_P(BreathOutsidePlay, TouchesNothing) {
    BreathRange r(GetParam() != Away::Menu);
    switch (GetParam()) {
        case Away::Paused:
            r.game.Click("BtPausa");
            ASSERT_EQ(GameControl::estado, Estado::pausa);
            break;
        case Away::Menu:
            r.game.ToMenu();
            ASSERT_EQ(GameControl::estado, Estado::inicio);
            break;
        case Away::GameOver:
            GameControl::tiempo = 0.01f;
            ASSERT_TRUE(r.StepUntil([] { return GameControl::estado == Estado::gameover; }, 1));
            r.game.StepSeconds(6);  // landed, with the game-over menu up
            break;
    }
    const int points = GameControl::puntos;
    r.Dragon().SendMessage("PlaySoundFuego");
    ASSERT_TRUE(r.Fuego().isEmitting());
    GameObject& house = r.House(0);
    GameObject& archer = r.Villager(21);
    GameObject& bat = r.Bat(3);
    archer.SetActive(true);
    bat.SetActive(true);
    BreathRange::PlaceAt(house, r.InFlames(14));
    BreathRange::PlaceAt(archer, r.InFlames(7, -1));
    BreathRange::PlaceAt(bat, r.InFlames(7, 1));
    r.game.StepSeconds(1);
    EXPECT_FALSE(house.GetComponent<Casa>()->capturado);
    EXPECT_FALSE(archer.GetComponent<Personaje>()->capturado);
    EXPECT_TRUE(archer.activeSelf());
    EXPECT_FALSE(bat.GetComponent<Murcielago>()->capturado);
    EXPECT_EQ(GameControl::puntos, points);
}

std::string AwayName(const ::testing::TestParamInfo<Away>& info) {
    const char* names[] = {"paused", "menu", "game_over"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(States, BreathOutsidePlay, ::testing::Values(Away::Paused, Away::Menu, Away::GameOver),
                         AwayName);

struct TagCase {
    const char* tag;
    bool burns;
};

class BreathByTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(BreathByTag, OnlyAHouseTaggedAsOneCatchesFire) {
    BreathRange r;
    // A house record on a plain box: the tag alone decides what the breath sees.
    GameObject* shed = r.game.scene->CreateObject("Cobertizo");
    shed->tag = GetParam().tag;
    auto* box = shed->AddComponent<Collider>();
    box->shape = Collider::Shape::Box;
    box->size = {4, 4, 4};
    auto* record = shed->AddComponent<Casa>();
    r.Aim(r.Tile().centro + Vec3{0, 20, 0}, 12, {1, 0, 0});
    BreathRange::PlaceAt(*shed, r.InFlames(12));
    r.Press();
    r.game.StepSeconds(0.6);
    r.Release();
    EXPECT_EQ(record->capturado, GetParam().burns);
}

const TagCase kTagCases[] = {{"Casa", true}, {"Arbol", false}, {"", false}, {"Player", false}};

INSTANTIATE_TEST_SUITE_P(Tags, BreathByTag, ::testing::ValuesIn(kTagCases), [](const auto& info) {
    std::string t = info.param.tag;
    return t.empty() ? std::string("untagged") : t;
});

TEST(BreathHits, EachBurnEffectGoesBackToItsPoolTwoSecondsAfterItWasTaken) {
    BreathRange r;
    r.Aim(r.Tile().centro + Vec3{0, 25, 12}, 10, {0, 0, -1});
    Particulas& pools = *Particulas::Instance;
    auto burn = [&](GameObject& target) {
        target.SetActive(true);
        BreathRange::PlaceAt(target, r.InFlames(9));
        const Vec3 at = target.transform.position();
        EXPECT_TRUE(r.BreatheUntil([&] { return !target.activeSelf(); }, 2));
        return std::make_pair(Time::time, at);
    };
    // Two villagers half a second apart, then a bat: two villager effects at once.
    auto [t1, at1] = burn(r.Villager(20));
    r.game.StepSeconds(0.5);
    auto [t2, at2] = burn(r.Villager(21));
    auto [t3, at3] = burn(r.Bat(5));
    r.Release();
    ASSERT_EQ(pools.PoolQuemarPersonaje.size(), 2u);
    ASSERT_EQ(pools.PoolQuemarMurcielago.size(), 1u);
    GameObject& e1 = *pools.PoolQuemarPersonaje[0];
    GameObject& e2 = *pools.PoolQuemarPersonaje[1];
    GameObject& e3 = *pools.PoolQuemarMurcielago[0];
    EXPECT_EQ(ActiveCount(pools.PoolQuemarPersonaje), 2);
    EXPECT_LT((e1.transform.position() - (at1 + Vec3{0, 3, 0})).Magnitude(), 1e-3f);
    EXPECT_LT((e2.transform.position() - (at2 + Vec3{0, 3, 0})).Magnitude(), 1e-3f);
    EXPECT_LT((e3.transform.position() - at3).Magnitude(), 1e-3f);
    EXPECT_TRUE(e1.GetComponent<ParticleSystem>()->isPlaying());

    struct Effect {
        GameObject* object;
        double taken;
    };
    for (Effect e : {Effect{&e1, t1}, Effect{&e2, t2}, Effect{&e3, t3}}) {
        ASSERT_TRUE(r.StepUntil([&] { return !e.object->activeSelf(); }, 3));
        EXPECT_NEAR(Time::time - e.taken, 2, r.game.dt * 1.01) << e.object->name;
    }
}
}  // namespace
