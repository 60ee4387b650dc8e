/*
 * Drives the ground tiles through the check they make once a second in play: a tile more than 350
 * from the dragon on an axis jumps 600 along it, and what lies closer than 100 is shown. Trees
 * follow the distance in every state; the rest waits for the countdown, which four steps of 0.25 s
 * run out. A tile carries its village along, damage included, until all 24 villagers are burnt;
 * then a move or a reset brings the next village of the registry. The last tests replay the random
 * draws behind the layout and fly far across the four tiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "WorldProbes.h"
#include "WorldScene.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "scene/WorldBuilder.h"
#include "world/Aldeas.h"

using probe::Bat;
using probe::BatObject;
using probe::House;
using probe::HouseObject;
using probe::Villager;
using probe::VillagerObject;
using Estado = GameControl::Estado;

namespace {

// ---- Recentring ----

struct Salto {
    const char* caso;
    Vec3 dragonFromCentre;  // where the dragon is, relative to tile 0's centre
    Vec3 move;              // how far tile 0 must have moved
};

// The limit is strict and each axis is judged alone. Tiles stand 300 apart, so a jump of 600
// carries one over its neighbour: with the dragon 350.5 ahead, the centre ends 249.5 in front of
// it, back within the limit.
const Salto kSaltos[] = {
    {"exactly 350 ahead on x stays", {350, 0, 0}, {0, 0, 0}},
    {"exactly 350 behind on x stays", {-350, 0, 0}, {0, 0, 0}},
    {"exactly 350 ahead on z stays", {0, 0, 350}, {0, 0, 0}},
    {"exactly 350 behind on z stays", {0, 0, -350}, {0, 0, 0}},
    {"just past 350 ahead on x jumps forward", {350.5f, 0, 0}, {600, 0, 0}},
    {"past 350 behind on x jumps back", {-351, 0, 0}, {-600, 0, 0}},
    {"past 350 ahead on z jumps forward", {0, 0, 352}, {0, 0, 600}},
    {"past 350 behind on z jumps back", {0, 0, -360}, {0, 0, -600}},
    {"both axes move in the same check", {400, 0, -420}, {600, 0, -600}},
    {"both axes the other way round", {-380, 0, 390}, {-600, 0, 600}},
    {"height plays no part", {0, 5000, 0}, {0, 0, 0}},
};

void PrintTo(const Salto& s, std::ostream* os) { *os << s.caso; }

class Recentring : public ::testing::TestWithParam<Salto> {};

TEST_P(Recentring, TileJumpsSixHundredOnlyPastThreeHundredFifty) {
    const Salto& s = GetParam();
    WorldScene w;
    Terreno& t = w.Tile(0);
    const Vec3 start = t.transform().position();
    w.PlaceDragon(t.centro + s.dragonFromCentre);
    GameControl::estado = Estado::play;

    w.Step(3, 0.25f);  // 0.75 s of play: not yet time to look
    EXPECT_EQ(t.transform().position(), start);
    w.Step(1, 0.25f);  // one second of play: the check runs
    EXPECT_EQ(t.transform().position(), start + s.move) << s.caso;
    // The centre has to be worked out again after a jump, or the next check would measure from the
    // old place.
    EXPECT_EQ(t.centro, t.transform().position() + Vec3(150, 0, 150));
}

INSTANTIATE_TEST_SUITE_P(Tiles, Recentring, ::testing::ValuesIn(kSaltos));

TEST(Recentring, CountdownRunsOnlyInPlayAndRestartsAtExactlyOneSecond) {
    WorldScene w;
    Terreno& t = w.Tile(0);
    const float x0 = t.transform().position().x;
    // Far ahead on x: the tile must jump twice to catch up.
    w.PlaceDragon({t.centro.x + 1000, 20, t.centro.z});

    for (Estado e : {Estado::presentacion, Estado::inicio, Estado::pausa, Estado::gameover}) {
        GameControl::estado = e;
        // Six seconds in each state would be time for several checks if the countdown ran; it must
        // still read its full 1.
        w.Step(20, 0.3f);
        EXPECT_EQ(t.transform().position().x, x0);
        EXPECT_EQ(t.temporizdor, 1.0f);
    }

    GameControl::estado = Estado::play;
    w.Step(3, 0.3f);  // 0.9 s
    EXPECT_EQ(t.transform().position().x, x0);
    w.Step(1, 0.3f);  // 1.2 s: first check
    // The gap of 1000 is now 400, still past 350, so the next check moves the tile again and
    // leaves the dragon 200 behind the centre.
    EXPECT_EQ(t.transform().position().x, x0 + 600);
    // The countdown starts again from 1, not from 1 plus what was left over
    // (-0.2 s), so the next check is four frames of 0.3 s away, not three.
    w.Step(3, 0.3f);
    EXPECT_EQ(t.transform().position().x, x0 + 600);
    w.Step(1, 0.3f);
    EXPECT_EQ(t.transform().position().x, x0 + 1200);
}

// ---- What the dragon can see ----

// One kind of object shown by its squared distance to the dragon.
struct Visible {
    const char* caso;
    GameObject* (*object)(const Terreno&);
    bool needsPlayCheck;  // shown once a second in play (else every frame, any state)
};

GameObject* Tree0(const Terreno& t) { return t.Arboles.at(0).get(); }
GameObject* Water(const Terreno& t) { return t.Agua; }
// Villagers 20 to 23 are the archers. One of them is used here because a peasant still in its
// house is not shown by distance.
GameObject* Archer0(const Terreno& t) { return t._Personajes.at(20).get(); }
GameObject* Bat0(const Terreno& t) { return t.Murcielagos.at(0).get(); }

const Visible kVisibles[] = {
    {"tree", Tree0, false},
    {"water", Water, true},
    {"archer", Archer0, true},
    {"bat", Bat0, true},
};

void PrintTo(const Visible& v, std::ostream* os) { *os << v.caso; }

class Activation : public ::testing::TestWithParam<Visible> {};

TEST_P(Activation, SquaredDistanceOfExactlyTenThousandHides) {
    const Visible& v = GetParam();
    WorldScene w;
    Terreno& t = w.Tile(0);
    GameObject* g = v.object(t);
    ASSERT_NE(g, nullptr);
    const Vec3 p = g->transform.position();
    GameControl::estado = v.needsPlayCheck ? Estado::play : Estado::inicio;
    // Four steps of 0.25 s run the countdown out. A tree needs one frame, and is tried outside
    // play to show that it does not wait for the check.
    auto settle = [&] { w.Step(v.needsPlayCheck ? 4 : 1, 0.25f); };

    // Straight above, so that the squared distance is exactly what the height gives.
    w.PlaceDragon(p + Vec3(0, 99.75f, 0));
    // 99.75 squared is about 9950, just under the limit; the height of 100 used next gives exactly
    // 10000, which already hides.
    settle();
    EXPECT_TRUE(g->activeSelf()) << v.caso;

    w.PlaceDragon(p + Vec3(0, 100, 0));
    ASSERT_EQ(GameControl::Distancia(p, w.dragon->transform.position()), 10000.0f);
    settle();
    EXPECT_FALSE(g->activeSelf()) << v.caso;
}

INSTANTIATE_TEST_SUITE_P(Tiles, Activation, ::testing::ValuesIn(kVisibles));

// What must stand still outside play; trees are left out because they go on following the dragon.
// The flags of all tiles run on in one row, tile by tile, so two snapshots compare entry by entry.
struct Snapshot {
    std::vector<Vec3> tiles;
    std::vector<bool> water, villagers, bats;
};

Snapshot Take(const WorldScene& w) {
    Snapshot s;
    for (int i = 0; i < WorldBuilder::kTerrenos; ++i) {
        const Terreno& t = w.Tile(i);
        s.tiles.push_back(t.transform().position());
        s.water.push_back(t.Agua->activeSelf());
        auto v = probe::ActiveFlags(t._Personajes), b = probe::ActiveFlags(t.Murcielagos);
        s.villagers.insert(s.villagers.end(), v.begin(), v.end());
        s.bats.insert(s.bats.end(), b.begin(), b.end());
    }
    return s;
}

// Checks every tree against the dragon; returns how many are near.
int ExpectTreesFollowDragon(const WorldScene& w) {
    const Vec3 d = w.dragon->transform.position();
    int shown = 0;
    for (int i = 0; i < WorldBuilder::kTerrenos; ++i)
        for (const ObjRef& tree : w.Tile(i).Arboles) {
            // Strictly below, as the tile decides it: a tree at exactly 10000 counts as far.
            bool near = GameControl::Distancia(tree->transform.position(), d) < 10000;
            EXPECT_EQ(tree->activeSelf(), near);
            shown += near;
        }
    return shown;
}

class OutsidePlay : public ::testing::TestWithParam<Estado> {};

TEST_P(OutsidePlay, TreesFollowTheDragonEveryFrameAndNothingElseChanges) {
    WorldScene w;
    GameControl::estado = Estado::play;
    // Tile 0's centre is (150, 0, 150), so the dragon is 20 away from it on x. One second of play
    // shows the water, which gives the snapshot something that could wrongly be hidden later.
    w.PlaceDragon({170, 5, 150});  // inside tile 0's village
    w.Step(4, 0.25f);
    const Snapshot before = Take(w);
    ASSERT_TRUE(before.water[0]);

    GameControl::estado = GetParam();
    // Out across tile 0's ring of trees and far past every tile, one frame at a time.
    int nearTrees = 0;
    // The loop ends at the first frame that fails, so the same mismatch is not reported again for
    // each frame after it. At 10 a frame the dragon ends 1190 further along x, and the 30 seconds
    // would hold many checks if the countdown ran.
    for (int f = 0; f < 120 && !HasFailure(); ++f) {
        w.PlaceDragon({170 + 10.0f * f, 5, 150 - 2.0f * f});
        w.Step(1, 0.25f);
        nearTrees += ExpectTreesFollowDragon(w);
    }
    EXPECT_GT(nearTrees, 0);  // the path crosses tile 0's ring of trees
    const Snapshot after = Take(w);
    EXPECT_EQ(after.tiles, before.tiles);
    EXPECT_EQ(after.water, before.water);
    EXPECT_EQ(after.villagers, before.villagers);
    EXPECT_EQ(after.bats, before.bats);
}

INSTANTIATE_TEST_SUITE_P(States, OutsidePlay,
                         ::testing::Values(Estado::presentacion, Estado::inicio, Estado::pausa, Estado::gameover), EstadoParamName());

// Trees far from the edge of sight are looked at again only once the dragon
// may have flown across it: back and forth over the edge in small steps, a
// jump far away and back, and a stop, every tree still follows the distance.
TEST(Activation, TreesFollowTheDragonBackAndForthAndAfterAJump) {
    WorldScene w;
    GameControl::estado = Estado::inicio;
    const Vec3 tree = w.Tile(0).Arboles.at(0)->transform.position();
    int crossings = 0;
    bool wasNear = false;
    for (int f = 0; f < 400 && !HasFailure(); ++f) {
        // The dragon swings 3 either side of 100 with a height gap of 2, so the tree shows while
        // the gap on x is below about 99.98. It comes into sight near frame 63, leaves near 126,
        // returns near 189, leaves near 252 and is back from 300: five crossings.
        Vec3 at = tree + Vec3{100.0f + 3.0f * std::sin(0.05f * static_cast<float>(f)), 2, 0};
        if (f >= 150 && f < 160) at = tree + Vec3{5000, 0, -5000};  // far away, then straight back
        if (f >= 300) at = tree + Vec3{99.5f, 0, 0};                // still, just inside
        w.PlaceDragon(at);
        w.Step(1, 1.0f / 60);
        ExpectTreesFollowDragon(w);
        const bool near = w.Tile(0).Arboles.at(0)->activeSelf();
        crossings += near != wasNear;
        wasNear = near;
    }
    EXPECT_GT(crossings, 4);
}

TEST(Activation, PeasantsInTheirHouseAndTheBurntAreNeverShownByDistance) {
    WorldScene w;
    Terreno& t = w.Tile(0);
    Villager(t, 20).capturado = true;  // an archer burnt by the breath
    Bat(t, 3).capturado = true;
    GameControl::estado = Estado::play;
    // 0, 7 and 12 are peasants whose houses still stand, 20 is the archer marked above. The dragon
    // hovers 2 above each, so distance alone would show them.
    for (int i : {0, 7, 12, 20}) {
        w.PlaceDragon(VillagerObject(t, i).transform.position() + Vec3(0, 2, 0));
        w.Step(4, 0.25f);
        EXPECT_FALSE(VillagerObject(t, i).activeSelf()) << "villager " << i;
    }
    w.PlaceDragon(BatObject(t, 3).transform.position());
    // Bat 2 appearing in this same second proves that the check ran, so it is the mark that keeps
    // bat 3 hidden.
    w.Step(4, 0.25f);
    EXPECT_FALSE(BatObject(t, 3).activeSelf());
    EXPECT_TRUE(BatObject(t, 2).activeSelf());  // its unburnt neighbour, 18 degrees away
}

// ---- Villages that travel, fall and come back ----

// What the breath does to a house and its residents, done by hand.
void BurnHouse(Terreno& t, int i) {
    Casa& c = House(t, i);
    c.capturado = true;
    probe::Fire(c).Play();
    // House i holds villagers i and i + 10, who run opposite ways: house 2 lets out 2 with dir 1
    // and 12 with dir -1.
    for (auto [who, dir] : {std::pair{i, 1}, std::pair{i + 10, -1}}) {
        VillagerObject(t, who).SetActive(true);
        Villager(t, who).dir = dir;
        Villager(t, who).casa_quemada = true;
    }
}

// Call it once per villager: each call brings elementos_destruidos down by one from 24, and the
// village falls when none is left. The mark and the hiding come before the check, so the villager
// is already burnt when the village may fall.
void BurnVillager(Terreno& t, int i) {
    Villager(t, i).capturado = true;
    VillagerObject(t, i).SetActive(false);
    t.ComprobarSiAldeaDestruida();
}

TEST(Village, StandingVillageKeepsItsDamageWhenItsTileMoves) {
    WorldScene w;
    Terreno& t = w.Tile(0);
    BurnHouse(t, 2);
    BurnVillager(t, 12);
    BurnVillager(t, 21);
    Bat(t, 4).capturado = true;
    BatObject(t, 4).SetActive(false);
    // These copy the references, not the objects. An ObjRef reads false once its object is
    // destroyed, so they can tell later whether the same objects are still there.
    const std::vector<ObjRef> houses = t._Casas, villagers = t._Personajes, bats = t.Murcielagos;
    const Vec3 house2 = HouseObject(t, 2).transform.position();
    const int index = t.index;

    GameControl::estado = Estado::play;
    // 400 behind the centre on x is past the limit, so after one second the tile goes from 0 to
    // -600.
    w.PlaceDragon({t.centro.x - 400, 20, t.centro.z});
    w.Step(4, 0.25f);
    w.Step();  // a frame's end, when anything destroyed would be gone

    ASSERT_EQ(t.transform().position(), Vec3(-600, 0, 0));
    EXPECT_EQ(t.index, index);
    EXPECT_FALSE(t.aldea_destruida);
    // Two burnt villagers leave 24 - 2 = 22; the burnt house and the bat do not count towards the
    // fall.
    EXPECT_EQ(t.elementos_destruidos, 22);
    ASSERT_EQ(t._Casas.size(), 10u);
    ASSERT_EQ(t._Personajes.size(), 24u);
    // Both halves are needed: the old object is still alive, and the list still holds that very
    // object at the same index.
    for (std::size_t i = 0; i < houses.size(); ++i) EXPECT_TRUE(houses[i] && t._Casas[i] == houses[i].get());
    for (std::size_t i = 0; i < villagers.size(); ++i) EXPECT_TRUE(villagers[i] && t._Personajes[i] == villagers[i].get());
    EXPECT_EQ(HouseObject(t, 2).transform.position(), house2 + Vec3(-600, 0, 0));
    EXPECT_TRUE(House(t, 2).capturado);
    EXPECT_TRUE(probe::Fire(House(t, 2)).isEmitting());
    EXPECT_TRUE(Villager(t, 12).capturado);
    EXPECT_FALSE(VillagerObject(t, 12).activeSelf());
    EXPECT_TRUE(Villager(t, 21).capturado);
    EXPECT_FALSE(VillagerObject(t, 21).activeSelf());
    EXPECT_TRUE(Villager(t, 2).casa_quemada);
    EXPECT_EQ(Villager(t, 2).dir, 1);
    EXPECT_TRUE(Bat(t, 4).capturado);
    EXPECT_FALSE(BatObject(t, 4).activeSelf());
    // Each villager and bat stores the centre it turns about, so a move must refresh it in the
    // hidden and burnt ones too, here from (150, 0, 150) to (-450, 0, 150). One that kept the old
    // value would circle the place the tile has left.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(Villager(t, i).centro_rotacion, t.centro) << i;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Bat(t, i).centro_rotacion, t.centro) << i;
}

TEST(Village, TheTwentyFourthBurntVillagerDestroysTheVillageOnce) {
    WorldScene w;
    Terreno& t = w.Tile(1);
    const std::string name = Aldeas::Instance->DameNombre(t.index);
    // Twenty-three burnt villagers leave a count of 1, and nothing may be recorded yet: no total,
    // no stored mark and no notice.
    for (int i = 0; i < 23; ++i) BurnVillager(t, i);
    EXPECT_FALSE(t.aldea_destruida);
    EXPECT_EQ(t.elementos_destruidos, 1);
    EXPECT_EQ(GameControl::aldeas_destruidas_partida, 0);
    EXPECT_EQ(w.store.GetInt("aldea_" + std::to_string(t.index)), 0);
    EXPECT_TRUE(w.avisos.empty());

    BurnVillager(t, 23);
    EXPECT_TRUE(t.aldea_destruida);
    EXPECT_EQ(GameControl::aldeas_destruidas_partida, 1);
    EXPECT_EQ(w.store.GetInt("aldea_" + std::to_string(t.index)), 1);
    EXPECT_EQ(w.avisos, std::vector<std::string>{name + " Village\nDestroyed"});
    // The burnt houses stay where they are until the tile moves or is reset.
    EXPECT_EQ(t._Casas.size(), 10u);
    EXPECT_TRUE(t._Casas[0]);
}

TEST(Village, DestroyedVillageWithoutANoticeSlotStillCounts) {
    WorldScene w;
    // The notice is optional: with the slot empty, the fall must still set the flag and raise the
    // count.
    GameControl::aviso = nullptr;
    Terreno& t = w.Tile(0);
    for (int i = 0; i < 24; ++i) BurnVillager(t, i);
    EXPECT_TRUE(t.aldea_destruida);
    EXPECT_EQ(GameControl::aldeas_destruidas_partida, 1);
}

// The two occasions on which a fallen village gives way to another: the tile's jump in play and a
// call to ReiniciarTerreno.
enum class Renewal { move, reset };

void PrintTo(Renewal r, std::ostream* os) { *os << (r == Renewal::move ? "on the move" : "on the reset"); }

class DestroyedVillage : public ::testing::TestWithParam<Renewal> {};

TEST_P(DestroyedVillage, IsReplacedByTheNextVillageOfTheRegistry) {
    WorldScene w;
    Terreno& t = w.Tile(0);
    ASSERT_EQ(t.index, 0);  // a fresh store: tiles 0 to 3 took villages 0 to 3
    for (int i = 0; i < 24; ++i) BurnVillager(t, i);
    const std::vector<ObjRef> oldHouses = t._Casas, oldVillagers = t._Personajes;

    if (GetParam() == Renewal::move) {
        GameControl::estado = Estado::play;
        // 500 ahead on z sends the tile 600 that way, which leaves the dragon 100 short of the new
        // centre.
        w.PlaceDragon({t.centro.x, 20, t.centro.z + 500});
        w.Step(4, 0.25f);
        EXPECT_EQ(t.transform().position(), Vec3(0, 0, 600));
    } else {
        GameControl::estado = Estado::gameover;
        t.ReiniciarTerreno();
        // One frame has to end before what the reset destroys is gone and the old references read
        // false.
        w.Step();
        EXPECT_EQ(t.transform().position(), t.posInicio);
    }

    // The four tiles hold villages 0 to 3, so the next one is 4, and its houses must come from
    // template 4.
    EXPECT_EQ(t.index, 4);
    EXPECT_EQ(HouseObject(t, 0).name, WorldBuilder::PlantillaCasa(4).name());
    EXPECT_FALSE(t.aldea_destruida);
    EXPECT_EQ(t.elementos_destruidos, 24);
    EXPECT_EQ(t.centro, t.transform().position() + Vec3(150, 0, 150));
    ASSERT_EQ(t._Casas.size(), 10u);
    ASSERT_EQ(t._Personajes.size(), 24u);
    for (const ObjRef& old : oldHouses) EXPECT_FALSE(old);
    for (const ObjRef& old : oldVillagers) EXPECT_FALSE(old);
    for (int i = 0; i < 24; ++i) {
        EXPECT_FALSE(Villager(t, i).capturado);
        // Archers live in no house, so 20 to 23 carry from the start the mark that a peasant gets
        // when its house burns.
        EXPECT_EQ(Villager(t, i).casa_quemada, i >= 20);
        // Archers are left out because one may already be in sight: after the move the dragon
        // hovers 20 above a point of their circle of radius 100.
        if (i < 20) {
            EXPECT_FALSE(VillagerObject(t, i).activeSelf());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tiles, DestroyedVillage, ::testing::Values(Renewal::move, Renewal::reset));

TEST(Village, RestoreKeepsIndexAndObjectsAndResetsPlacesAndMarks) {
    WorldScene w;
    Terreno& t = w.Tile(2);
    GameControl::estado = Estado::play;
    // No frame runs between here and the reset, so places and damage are exactly what these lines
    // set.
    BurnHouse(t, 0);
    BurnHouse(t, 6);
    // Peasant 0 got out and ran a while; its housemate 10 was burnt.
    VillagerObject(t, 0).transform.RotateAround(t.centro, Vec3::Up(), 40);
    BurnVillager(t, 10);
    BurnVillager(t, 22);
    BatObject(t, 5).transform.RotateAround(t.centro, Vec3::Up(), 30);
    const Vec3 bat5 = BatObject(t, 5).transform.position();
    Bat(t, 5).capturado = true;
    BatObject(t, 5).SetActive(false);
    const std::vector<ObjRef> houses = t._Casas, villagers = t._Personajes;
    const int index = t.index;

    GameControl::estado = Estado::gameover;
    // Only two of the 24 villagers are burnt, so the village still stands and the reset repairs it
    // in place, keeping index and objects, instead of taking the next one from the registry.
    t.ReiniciarTerreno();
    w.Step();

    EXPECT_EQ(t.index, index);
    for (std::size_t i = 0; i < houses.size(); ++i) EXPECT_TRUE(houses[i] && t._Casas[i] == houses[i].get());
    for (std::size_t i = 0; i < villagers.size(); ++i) EXPECT_TRUE(villagers[i] && t._Personajes[i] == villagers[i].get());
    EXPECT_FALSE(t.aldea_destruida);
    EXPECT_EQ(t.elementos_destruidos, 24);
    EXPECT_FALSE(t.Agua->activeSelf());
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(House(t, i).capturado) << i;
        EXPECT_FALSE(probe::Fire(House(t, i)).isEmitting()) << i;
    }
    // The peasant who fled stays shown, back at its house's place and inside again.
    EXPECT_TRUE(VillagerObject(t, 0).activeSelf());
    EXPECT_FALSE(Villager(t, 0).casa_quemada);
    EXPECT_LT((VillagerObject(t, 0).transform.position() - HouseObject(t, 0).transform.position()).Magnitude(), 1e-3f);
    // The burnt stay hidden but are burnable again once their house burns.
    EXPECT_FALSE(VillagerObject(t, 10).activeSelf());
    EXPECT_FALSE(Villager(t, 10).capturado);
    EXPECT_FALSE(VillagerObject(t, 22).activeSelf());
    EXPECT_FALSE(Villager(t, 22).capturado);
    // Unlike a peasant's, an archer's mark must survive the reset, as it has no house whose
    // burning would set it again.
    EXPECT_TRUE(Villager(t, 22).casa_quemada);
    // Bats are unmarked but keep their place on their circle.
    EXPECT_FALSE(Bat(t, 5).capturado);
    EXPECT_EQ(BatObject(t, 5).transform.position(), bat5);
    EXPECT_EQ(Bat(t, 5).centro_rotacion, t.centro);

    // Shown again by distance from the next check in play.
    GameControl::estado = Estado::play;
    // Hovering 3 above the archer for one second of play brings the next check, which must show it
    // now that its burnt mark is cleared.
    w.PlaceDragon(VillagerObject(t, 22).transform.position() + Vec3(0, 3, 0));
    w.Step(4, 0.25f);
    EXPECT_TRUE(VillagerObject(t, 22).activeSelf());
}

// ---- Layout and draws ----

TEST(Layout, HousesPeasantsAndArchersStandWhereTheVillagePlanPutsThem) {
    WorldScene w;
    for (int tile = 0; tile < WorldBuilder::kTerrenos; ++tile) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        Terreno& t = w.Tile(tile);
        ASSERT_EQ(t._Casas.size(), 10u);
        ASSERT_EQ(t._Personajes.size(), 24u);
        EXPECT_EQ(t.elementos_destruidos, 24);
        for (int i = 0; i < 10; ++i) {
            GameObject& h = HouseObject(t, i);
            const Vec3 p = h.transform.position();
            EXPECT_EQ(h.parent(), &t.gameObject());
            EXPECT_TRUE(h.activeSelf());
            EXPECT_EQ(h.name, Aldeas::Instance->DameNombre(t.index));
            // Houses 0 to 4 stand on a circle of 50 and 5 to 9 on one of 80, each within 25
            // degrees of 72 * i. For house 7 that is 504 degrees, the same direction as 144,
            // planned for house 2, so the difference has to wrap round.
            EXPECT_NEAR(probe::Radius(p, t.centro), i < 5 ? 50 : 80, 1e-3);
            EXPECT_LE(std::fabs(probe::AngleDiff(probe::Angle(p, t.centro), 72.0f * i)), 25.001f);
            EXPECT_EQ(p.y, 0);
            EXPECT_NEAR(probe::Facing(h, t.centro), 1, 1e-4);
            EXPECT_FALSE(House(t, i).capturado);
            EXPECT_FALSE(probe::Fire(House(t, i)).isEmitting());
            EXPECT_EQ(House(t, i).personaje_1.get(), &VillagerObject(t, i));
            EXPECT_EQ(House(t, i).personaje_2.get(), &VillagerObject(t, i + 10));
            for (int who : {i, i + 10}) {
                const Personaje& v = Villager(t, who);
                GameObject& g = VillagerObject(t, who);
                EXPECT_LT((g.transform.position() - p).Magnitude(), 1e-3f) << who;
                // Degrees a second. At radius 50, 10 degrees is about 8.7 units a second, and at
                // radius 80, 6 degrees is about 8.4, so both rings run at nearly the same pace.
                EXPECT_EQ(v.velocidad, i < 5 ? 10 : 6);
                EXPECT_EQ(v.tipo_avatar, GameControl::TipoAvatar::campesino);
                EXPECT_FALSE(v.casa_quemada);
                EXPECT_FALSE(v.capturado);
                EXPECT_FALSE(g.activeSelf());
                // The two props tell the kinds apart: a peasant shows farol and hides arco, an
                // archer the reverse.
                EXPECT_FALSE(v.arco->activeSelf());
                EXPECT_TRUE(v.farol->activeSelf());
                EXPECT_EQ(v.centro_rotacion, t.centro);
                EXPECT_NEAR(probe::Facing(g, t.centro), 1, 1e-4);
                EXPECT_EQ(g.parent(), &t.gameObject());
            }
        }
        for (int k = 0; k < 4; ++k) {
            const Personaje& a = Villager(t, 20 + k);
            GameObject& g = VillagerObject(t, 20 + k);
            // Archers stand at 0, 90, 180 and 270 degrees on a circle of 100, with no random part.
            const Vec2 c = GameControl::GetPosOnCircle(90.0f * k, 100);
            EXPECT_LT((g.transform.position() - Vec3(t.centro.x + c.x, 0, t.centro.z + c.y)).Magnitude(), 1e-3f);
            EXPECT_EQ(a.tipo_avatar, GameControl::TipoAvatar::arquero);
            EXPECT_TRUE(a.casa_quemada);
            EXPECT_EQ(a.velocidad, 6);
            EXPECT_FALSE(g.activeSelf());
            EXPECT_TRUE(a.arco->activeSelf());
            EXPECT_FALSE(a.farol->activeSelf());
            EXPECT_NEAR(probe::Facing(g, t.centro), 1, 1e-4);
        }
    }
}

TEST(Layout, DrawsComeInTheirFixedOrder) {
    const std::uint64_t seed = 99173;
    WorldScene::Options o;
    o.seed = seed;
    WorldScene w(o);
    // Replays the draws: nothing else draws before the tiles' first frames,
    // which run in tile order.
    Random::InitState(seed);
    for (int tile = 0; tile < WorldBuilder::kTerrenos; ++tile) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        Terreno& t = w.Tile(tile);
        ASSERT_EQ(t.Arboles.size(), 160u);
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 40; ++k) {
                // Declarators are initialised one after another, so these draws run from left to
                // right; as arguments of a single call their order would be open. One draw more or
                // less here shifts the values behind everything that follows, later tiles
                // included.
                const int b = Random::Range(0, 10), c = Random::Range(0, 5), yaw = Random::Range(0, 360);
                const float sx = Random::Range(1.2f, 1.5f), sy = Random::Range(0.3f, 0.5f), sz = Random::Range(1.2f, 1.5f);
                GameObject& tree = *t.Arboles[static_cast<std::size_t>(40 * j + k)].get();
                // Trees are 9 degrees apart with 0 to 9 added, and rings 20 apart with 0 to 4
                // added. With j 1, k 2, b 3 and c 4, tree 42 stands at 21 degrees and radius 149.
                const Vec2 at = GameControl::GetPosOnCircle(static_cast<float>(9 * k + b), static_cast<float>(125 + 20 * j + c));
                const Vec3 p = tree.transform.position();
                ASSERT_NEAR(p.x, t.centro.x + at.x, 1e-3);
                ASSERT_NEAR(p.z, t.centro.z + at.y, 1e-3);
                ASSERT_EQ(p.y, -1.5f);
                ASSERT_EQ(tree.transform.localScale(), Vec3(sx, sy, sz));
                // The dot product is squared because a quaternion and its negative are the same
                // rotation, and either may be stored.
                ASSERT_NEAR(Quat::Dot(tree.transform.rotation(), Quat::AngleAxis(static_cast<float>(yaw), Vec3::Up())) *
                                Quat::Dot(tree.transform.rotation(), Quat::AngleAxis(static_cast<float>(yaw), Vec3::Up())),
                            1, 1e-5);
                ASSERT_EQ(tree.parent(), &t.gameObject());
            }
        for (int i = 0; i < 10; ++i) {
            // One draw for each house, taken after all the tile's trees and before its bats.
            const float angle = 72.0f * i + Random::Range(-25.0f, 25.0f);
            const Vec2 at = GameControl::GetPosOnCircle(angle, i < 5 ? 50.0f : 80.0f);
            const Vec3 p = HouseObject(t, i).transform.position();
            EXPECT_NEAR(p.x, t.centro.x + at.x, 1e-3);
            EXPECT_NEAR(p.z, t.centro.z + at.y, 1e-3);
        }
        ASSERT_EQ(t.Murcielagos.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            // Radius is drawn before height, both as whole numbers, and the angle takes no draw:
            // 20 bats stand 18 degrees apart.
            const int radius = Random::Range(60, 90), height = Random::Range(30, 40);
            GameObject& g = BatObject(t, i);
            const Vec2 at = GameControl::GetPosOnCircle(18.0f * i, static_cast<float>(radius));
            const Vec3 p = g.transform.position();
            EXPECT_NEAR(p.x, t.centro.x + at.x, 1e-3);
            EXPECT_NEAR(p.z, t.centro.z + at.y, 1e-3);
            EXPECT_EQ(p.y, static_cast<float>(height));
            EXPECT_FALSE(g.activeSelf());
            EXPECT_FALSE(Bat(t, i).capturado);
            EXPECT_EQ(Bat(t, i).centro_rotacion, t.centro);
            EXPECT_NEAR(probe::Facing(g, t.centro), 1, 1e-4);  // looking down at the centre
            EXPECT_EQ(g.parent(), &t.gameObject());
        }
    }
}

TEST(Layout, TreesStandInFourRingsAndOnlyTheNearOnesShow) {
    WorldScene w;
    for (int tile = 0; tile < WorldBuilder::kTerrenos; ++tile) {
        const Terreno& t = w.Tile(tile);
        for (std::size_t i = 0; i < t.Arboles.size(); ++i) {
            const GameObject& tree = *t.Arboles[i].get();
            // Trees are stored ring by ring, 40 to each: tree 85 is in ring 2, between radius 165
            // and 169.
            const int ring = static_cast<int>(i) / 40;
            const float r = probe::Radius(tree.transform.position(), t.centro);
            EXPECT_GE(r, 125 + 20 * ring - 1e-3);
            EXPECT_LE(r, 129 + 20 * ring + 1e-3);
            const Vec3 s = tree.transform.localScale();
            EXPECT_TRUE(s.x >= 1.2f && s.x <= 1.5f && s.y >= 0.3f && s.y <= 0.5f && s.z >= 1.2f && s.z <= 1.5f);
            // From the first frame on, only the trees near the dragon are shown.
            EXPECT_EQ(tree.activeSelf(), GameControl::Distancia(tree.transform.position(), w.dragon->transform.position()) < 10000);
        }
    }
}

// ---- A long flight ----

struct Flight {
    const char* caso;
    Vec3 direction;
};

void PrintTo(const Flight& f, std::ostream* os) { *os << f.caso; }

class LongFlight : public ::testing::TestWithParam<Flight> {};

TEST_P(LongFlight, TilesLeapfrogSoTheDragonIsAlwaysOverTheBlock) {
    WorldScene w;
    GameControl::estado = Estado::play;
    const Vec3 dir = GetParam().direction.Normalized();
    const float speed = 50, dt = 1.0f / 30;
    // The middle of the starting block: tiles at 0 and 300 on each axis cover 0 to 600.
    Vec3 p{300, 20, 300};
    int leaps = 0;
    std::vector<Vec3> last = Take(w).tiles;
    // About 1.67 units a frame, so 2000 units take some 1200 frames, or 40 seconds of play.
    for (int f = 0; f * dt * speed < 2000; ++f) {
        p += dir * (speed * dt);
        w.PlaceDragon(p);
        w.Step(1, dt);
        std::vector<Vec3> now = Take(w).tiles;
        for (std::size_t i = 0; i < now.size(); ++i) leaps += !(now[i] == last[i]);
        last = now;
        ExpectTreesFollowDragon(w);
        // Two columns 300 apart times two rows 300 apart, the dragon over them.
        std::set<float> xs, zs;
        std::set<std::pair<float, float>> cells;
        for (Vec3 t : now) {
            xs.insert(t.x);
            zs.insert(t.z);
            cells.insert({t.x, t.z});
        }
        ASSERT_EQ(xs.size(), 2u);
        ASSERT_EQ(zs.size(), 2u);
        // Two x values and two z values could also come from tiles lying on top of each other;
        // four different cells rule that out.
        ASSERT_EQ(cells.size(), 4u);
        ASSERT_EQ(*xs.rbegin() - *xs.begin(), 300);
        ASSERT_EQ(*zs.rbegin() - *zs.begin(), 300);
        ASSERT_GE(p.x, *xs.begin());
        // The trailing centre lies 150 inside the edge. The dragon may get 350 past it and, until
        // the next check, about 50 more: 150 + 350 + 50 = 550, still short of 600.
        ASSERT_LT(p.x, *xs.begin() + 600);
        ASSERT_GE(p.z, *zs.begin());
        ASSERT_LT(p.z, *zs.begin() + 600);
    }
    // Every 300 units gone along an axis sends one column (or row) of two
    // tiles ahead, give or take the first.
    int expected = 0;
    // Flying east, 2000 / 300 gives 6, less one is 5, times two tiles is 10; the z axis gives -1,
    // which max turns into 0. North-east covers about 1414 on each axis, so 4 - 1 = 3 on both and
    // 12 in all.
    for (float along : {dir.x, dir.z}) expected += 2 * std::max(0, static_cast<int>(2000 * std::fabs(along) / 300) - 1);
    EXPECT_GE(leaps, expected) << GetParam().caso;
    // Without a positive expectation the comparison above would pass with no leap at all.
    EXPECT_GT(expected, 0);
}

// Both signs of x and z are flown, alone or combined. The climbing flight ends above 500, out of
// sight of the trees, and the tiles must keep up all the same.
const Flight kFlights[] = {
    {"east", {1, 0, 0}}, {"west", {-1, 0, 0}}, {"south", {0, 0, -1}}, {"north-east", {1, 0, 1}}, {"north-west, climbing", {-1, 0.3f, 0.6f}},
};

INSTANTIATE_TEST_SUITE_P(Directions, LongFlight, ::testing::ValuesIn(kFlights));

}  // namespace
