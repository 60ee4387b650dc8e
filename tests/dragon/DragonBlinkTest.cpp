/*
 * Checks the blink that a hit sets off on the dragon: which material its renderer shows at what
 * moment, which renderer takes part, and when the routine behind it ends. The tests start a chain
 * through the Parpadear message or by calling ActivarParpadeo, step the scene with a fixed frame
 * time, and read the shown material and the number of running routines. A time such as 0.15 s
 * falls between two swaps, so a look can be told from its neighbours.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DragonTestScene.h"
#include "dragon/DragonControl.h"
#include "game/GameControl.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"

namespace {
// A quarter of the blink's 0.1 s, exact in binary: each look lasts exactly four frames.
constexpr float kDt = 0.025f;
// Rounds to the nearest frame, because the float frame time is a hair above 0.025: 0.675 s divides
// to just under 27, which plain truncation would turn into 26.
constexpr int FramesOf(double seconds) { return static_cast<int>(seconds / kDt + 0.5); }

class DragonBlink : public ::testing::Test {
protected:
    DragonTestScene game;
    // Belongs to neither look, so a renderer that still shows it has not been touched by the
    // blink.
    std::shared_ptr<Material> marker = std::make_shared<Material>();

    MeshRenderer& FirstRenderer() { return *game.dragon->GetComponentInChildren<MeshRenderer>(); }

    struct Change {
        double at;
        std::shared_ptr<Material> material;
    };
    // Each material the first renderer shows and when it appeared, from the hit on.
    std::vector<Change> Watch(double seconds, double hitAt) {
        std::vector<Change> seen;
        auto last = FirstRenderer().material;
        // The first swap happens inside the message, before any frame is stepped, so the loop
        // below would miss it; it is noted here at time 0.
        if (last != marker) seen.push_back({Time::time - hitAt, last});
        for (int i = 0; i < FramesOf(seconds); ++i) {
            game.Step(1, kDt);
            auto now = FirstRenderer().material;
            if (now != last) seen.push_back({Time::time - hitAt, now});
            last = now;
        }
        return seen;
    }
};

TEST_F(DragonBlink, AnArrowHitBlinksSevenTimesOverSixTenthsAndEndsOpaqueInEveryState) {
    for (auto state : {GameControl::Estado::play, GameControl::Estado::pausa, GameControl::Estado::gameover}) {
        SCOPED_TRACE(static_cast<int>(state));
        GameControl::estado = state;
        GameControl::tiempo = 151;
        // The renderer may already be opaque from the state before, and the first look is opaque
        // too; the marker makes that first swap visible.
        FirstRenderer().material = marker;
        double hitAt = Time::time;
        // The arrow reaches the dragon by message name.
        game.dragon->SendMessage("Parpadear");
        auto seen = Watch(1.0, hitAt);

        ASSERT_EQ(seen.size(), 7u);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // Swaps come at 0, 0.1 and so on up to 0.6 s, even entries opaque and odd ones
            // see-through, so the seventh, entry 6, leaves the dragon opaque.
            EXPECT_EQ(seen[i].material, i % 2 == 0 ? game.control->Opaco : game.control->Trasparente) << i;
            EXPECT_NEAR(seen[i].at, 0.1 * static_cast<double>(i), 1e-5) << i;
        }
        EXPECT_EQ(FirstRenderer().material, game.control->Opaco);
        EXPECT_EQ(game.scene->routines.Count(), 0u);
    }
}

TEST_F(DragonBlink, TheSeeThroughDragonWearsTheChosenSkin) {
    for (const char* skin : {"skin_a", "skin_b"}) {
        auto picture = std::make_shared<Texture>();
        picture->name = skin;
        game.control->Opaco->SetTexture("_MainTex", picture);
        game.control->Opaco->EnableKeyword("_NORMALMAP");
        game.dragon->SendMessage("Parpadear");
        // Six frames, halfway through the see-through look that lasts from 0.1 to 0.2 s.
        game.Step(FramesOf(0.15), kDt);
        ASSERT_EQ(FirstRenderer().material, game.control->Trasparente);
        EXPECT_EQ(game.control->Trasparente->GetTexture("_MainTex"), picture) << skin;
        EXPECT_TRUE(game.control->Trasparente->IsKeywordEnabled("_NORMALMAP"));
        EXPECT_TRUE(game.control->Trasparente->transparent);
        // Brings the total to 0.75 s, past the end of the chain at 0.7 s, so the next skin starts
        // with no blink running.
        game.Step(FramesOf(0.6), kDt);
    }
}

// The last swap comes at 0.6 s, but the routine lives through one more look: it is still there
// after 27 frames and gone after 28.
TEST_F(DragonBlink, TheChainEndsSevenTenthsAfterItBegan) {
    game.control->ActivarParpadeo(false, 0);
    game.Step(FramesOf(0.675), kDt);
    EXPECT_EQ(game.scene->routines.Count(), 1u);
    game.Step(FramesOf(0.025), kDt);
    EXPECT_EQ(game.scene->routines.Count(), 0u);
}

TEST_F(DragonBlink, ASecondHitStartsASecondChainAndBothEndOpaque) {
    game.dragon->SendMessage("Parpadear");
    game.Step(FramesOf(0.15), kDt);
    ASSERT_EQ(FirstRenderer().material, game.control->Trasparente);
    game.dragon->SendMessage("Parpadear");
    // The new chain shows its opaque look within the message, although the first chain is in the
    // middle of a see-through one.
    EXPECT_EQ(FirstRenderer().material, game.control->Opaco);
    EXPECT_EQ(game.scene->routines.Count(), 2u);
    // The first chain is now 0.75 s old and finished; the second, begun at 0.15 s, runs on until
    // 0.85 s.
    game.Step(FramesOf(0.6), kDt);
    EXPECT_EQ(game.scene->routines.Count(), 1u);  // the first chain is over
    game.Step(FramesOf(0.25), kDt);
    EXPECT_EQ(game.scene->routines.Count(), 0u);
    EXPECT_EQ(FirstRenderer().material, game.control->Opaco);
}

TEST_F(DragonBlink, OnlyTheFirstRendererBlinks) {
    std::vector<MeshRenderer*> renderers = game.BodyRenderers();
    ASSERT_GT(renderers.size(), 1u);
    game.dragon->SendMessage("Parpadear");
    game.Step(FramesOf(0.15), kDt);
    EXPECT_EQ(renderers.front()->material, game.control->Trasparente);
    for (std::size_t i = 1; i < renderers.size(); ++i) EXPECT_EQ(renderers[i]->material, game.control->Opaco) << i;
}

TEST(DragonBlinkTarget, OwnRendererFirstElseTheFirstDescendant) {
    for (bool ownRenderer : {true, false}) {
        const std::string expected = ownRenderer ? "self" : "first";
        SCOPED_TRACE(expected);
        Scene scene;
        GameObject* self = scene.CreateObject("self");
        auto* dc = self->AddComponent<DragonControl>();
        dc->Opaco = std::make_shared<Material>();
        dc->Trasparente = std::make_shared<Material>();
        GameObject* first = scene.CreateObject("first", self);
        GameObject* grandchild = scene.CreateObject("grandchild", first);
        GameObject* second = scene.CreateObject("second", self);
        if (ownRenderer) self->AddComponent<MeshRenderer>();
        for (GameObject* g : {first, grandchild, second}) g->AddComponent<MeshRenderer>();

        // With true the chain opens on the see-through look, so the target can be recognised
        // without stepping a frame.
        dc->ActivarParpadeo(true, 0);
        for (GameObject* g : {self, first, grandchild, second}) {
            auto* r = g->GetComponent<MeshRenderer>();
            if (!r) continue;
            // Compares two truths, so it fails both when the expected object does not blink and
            // when another one does.
            EXPECT_EQ(r->material == dc->Trasparente, g->name == expected) << g->name;
        }
    }
}
}  // namespace
