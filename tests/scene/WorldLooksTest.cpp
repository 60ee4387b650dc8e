// The world's looks in the whole game: what the villagers, bats, houses,
// ground and prop wear and how their parts move, read from the built scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestGame.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "scene/WorldBuilder.h"
#include "scene/models/BurntLook.h"
#include "scene/models/PropModel.h"
#include "world/Casa.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

namespace {
// Gives null both when the child is missing and when it has no renderer, so callers can assert
// once for either.
MeshRenderer* Part(GameObject* root, const std::string& name) {
    GameObject* g = root->FindChild(name);
    return g ? g->GetComponent<MeshRenderer>() : nullptr;
}

// Takes the first curve on the channel, searching the states in order. A channel that no curve
// drives reads as 0, the same as a pose at rest.
float PoseAt(const AnimatorController& c, const std::string& channel, float t) {
    for (const auto& s : c.states)
        for (const auto& curve : s.curves)
            if (curve.channel == channel) return curve.Evaluate(t);
    return 0;
}

// Each test builds its own game, so changes made to tiles or houses do not leak into the next.
// Tile dereferences what it finds, so the index must be that of an existing tile.
class WorldLooks : public ::testing::Test {
protected:
    TestGame game;
    Terreno& Tile(int i) { return *game.Get<Terreno>("Terreno" + std::to_string(i)); }
};

TEST_F(WorldLooks, VillagersRunOnTheirLegsWithALanternOrADrawnBow) {
    game.Step();
    for (int village = 0; village < WorldBuilder::NumeroAldeas(); ++village) {
        SCOPED_TRACE(village);
        GameObject* v = game.scene->Instantiate(WorldBuilder::PlantillaAldeano(village));
        auto* left = Part(v, "PiernaIzquierda");
        auto* right = Part(v, "PiernaDerecha");
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->poseChannel, "run");
        EXPECT_EQ(right->poseChannel, "run");
        // Both legs follow one channel, and the opposite signs turn it into a stride: at a pose of
        // 1 one leg is turned by +d degrees and the other by -d.
        EXPECT_EQ(left->poseDegrees, -right->poseDegrees) << "the legs swing against each other";
        auto* p = v->GetComponent<Personaje>();
        auto* bow = p->arco->FindChild("BrazoArco")->GetComponent<MeshRenderer>();
        EXPECT_EQ(bow->poseChannel, "bow");
        EXPECT_EQ(Part(p->arco, "BrazoCuerda")->poseChannel, "bow");
        // The lantern glows: its light wears a material of its own that shines.
        auto* light = Part(p->farol, "Luz");
        ASSERT_NE(light, nullptr);
        EXPECT_GT(light->material->emission.r, 0.5f);
        EXPECT_NE(v->GetComponent<MeshRenderer>()->mesh, nullptr);
        game.scene->Destroy(v);
    }
}

TEST_F(WorldLooks, TheBowIsDrawnInFullWhenTheArrowLeavesAndRestsBetweenShots) {
    auto archer = WorldBuilder::ControladorArquero();
    // Event times start at -1 so that a missing event fails the assertions below instead of
    // passing as time 0.
    float nock = -1, release = -1;
    for (const auto& e : archer->states.front().events) {
        if (e.method == "ActivarFlecha") nock = e.time;
        if (e.method == "LanzarFlecha") release = e.time;
    }
    ASSERT_GE(nock, 0);
    ASSERT_GT(release, nock);
    EXPECT_GT(PoseAt(*archer, "bow", nock), 0.3f) << "raised as the arrow is nocked";
    // Sampled just before the release, because the curve falls quickly from there: 0.1 later it
    // must already be under 0.6.
    EXPECT_NEAR(PoseAt(*archer, "bow", release - 0.01f), 1, 0.05f) << "drawn in full";
    EXPECT_LT(PoseAt(*archer, "bow", release + 0.1f), 0.6f) << "the string goes";
    EXPECT_NEAR(PoseAt(*archer, "bow", archer->states.front().length - 0.05f), 0, 0.05f);
    // The run pose must change sign between 0 and 0.3, otherwise the legs would swing to one side
    // only.
    EXPECT_LT(PoseAt(*WorldBuilder::ControladorCampesino(), "run", 0), 0);
    EXPECT_GT(PoseAt(*WorldBuilder::ControladorCampesino(), "run", 0.3f), 0);
}

TEST_F(WorldLooks, BatsBeatTheirWings) {
    game.Step();
    auto bats = Tile(0).Murcielagos;
    ASSERT_FALSE(bats.empty());
    GameObject* bat = bats.front().get();
    bat->SetActive(true);
    auto* animator = bat->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    std::set<int> seen;
    for (int i = 0; i < 30; ++i) {
        game.Step();
        // Sorts the pose into quarter steps: 0.6 becomes 2 and -0.6 becomes -2, while everything
        // between -0.25 and 0.25 falls into 0. Five different steps in 30 frames therefore need a
        // real sweep, not a tremble.
        seen.insert(static_cast<int>(animator->Pose("wing") * 4));
    }
    EXPECT_GE(seen.size(), 5u) << "the wings go up and down";
    auto* right = Part(bat, "AlaDerecha");
    auto* left = Part(bat, "AlaIzquierda");
    ASSERT_TRUE(right && left);
    EXPECT_EQ(right->poseChannel, "wing");
    EXPECT_EQ(right->poseDegrees, -left->poseDegrees);
}

TEST_F(WorldLooks, ABurningHouseSmokesAndBlackens) {
    game.Step();
    GameObject* house = Tile(0)._Casas.front().get();
    auto* casa = house->GetComponent<Casa>();
    auto* smoke = casa->fuego->FindChild("humo")->GetComponent<ParticleSystem>();
    auto* renderer = house->GetComponent<MeshRenderer>();
    // Holds on to the material worn before the fire, so the later comparison shows that the house
    // was given another one.
    const auto intact = renderer->material;
    EXPECT_FALSE(smoke->isEmitting());
    // The fire is started by hand, with the captured flag and the flames both set, and no dragon
    // is needed. The half second beyond kCharredAfter lets the change of material happen.
    casa->capturado = true;
    casa->fuego->GetComponent<ParticleSystem>()->Play();
    game.StepSeconds(BurntLook::kCharredAfter + 0.5);
    EXPECT_TRUE(smoke->isEmitting());
    EXPECT_NE(renderer->material, intact);
    EXPECT_LT(renderer->material->color.r, 0.5f);
}

TEST_F(WorldLooks, EachTileCarriesItsGroundWithThePondAboveItAndTheBaseBelow) {
    game.Step();
    for (int i = 0; i < WorldBuilder::kTerrenos; ++i) {
        Terreno& t = Tile(i);
        GameObject* ground = t.gameObject().FindChild("Campos");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->transform.position(), t.transform().position()) << "it moves with the tile";
        auto* water = t.Agua->GetComponent<MeshRenderer>();
        // Starts above any real height so the first vertex replaces it. Vertices are taken to
        // world space, since the water's own transform may lift or scale them.
        float lowest = 1e9f;
        for (Vec3 p : water->mesh->positions) lowest = std::min(lowest, t.Agua->transform.TransformPoint(p).y);
        EXPECT_GT(lowest, 0.05f) << "the water lies on the ground";
    }
    GameObject* base = game.Find("Suelo");
    // The base must lie under the tiles but less than half a unit down.
    EXPECT_LT(base->transform.position().y, 0);
    EXPECT_GT(base->transform.position().y, -0.5f);
}

TEST_F(WorldLooks, ThePropLiftsItsStoneHeadAndBreathesFromItsMouth) {
    GameObject* prop = game.Find("Exhibidor");
    auto* head = Part(prop, "Cabeza");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->poseChannel, "head");
    // Exact equality ties the fire's position to the model's constant, so moving the mouth in one
    // place only fails here.
    EXPECT_EQ(game.Find("FuegoExhibidor")->transform.localPosition(), PropModel::kMouth);
    // Held level (the pose at its full), the head's front is where the fire starts.
    float front = -1e9f;
    for (Vec3 p : head->mesh->positions) front = std::max(front, p.z);
    // The mesh is measured from the head's pivot, so the pivot is added: a pivot at z 1.0 and a
    // front at 0.8 put the snout at 1.8, and the mouth may then lie between 1.65 and 1.95.
    EXPECT_NEAR(PropModel::kHeadPivot.z + front, PropModel::kMouth.z, 0.15f);
}

TEST(WorldLooksSkins, ThePropBreathesTheChosenSkin) {
    auto store = std::make_shared<MemoryStore>();
    // The store is filled before the game is built. The skin needs its unlock flag as well as the
    // selection, because a locked selection falls back to a skin the player has.
    store->SetInt("dragon_selected", 2);
    store->SetInt("dragon_sonico", 1);
    TestGame game(TestGame::Options{}, store);
    game.Step(3);
    auto* fire = game.Find("FuegoExhibidor")->GetComponent<ParticleSystem>();
    EXPECT_GT(fire->endColor.b, fire->endColor.g) << "sonic breath is violet";
}
}  // namespace
