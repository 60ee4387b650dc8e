/*
 * Checks the dragon as the builder puts it together: its body and materials, the animation states
 * it passes through, the breath and the links to the interface. Most of the work is done on a
 * ready test scene, by setting animator flags or the speed slider, stepping frames and reading
 * back the result. The last test builds and wires the dragon in a bare scene instead, to show that
 * it can fly with no world or interface around it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DragonTestScene.h"
#include "dragon/DragonControl.h"
#include "game/GameControl.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Collider.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "scene/DragonBuilder.h"
#include "scene/GameSceneBuilder.h"

namespace {
// Counts what the breath touches.
class HitProbe : public Component {
public:
    // One entry for each touch reported, repeats included, in the order they came.
    std::vector<std::string> hits;
    void OnParticleCollision(GameObject& other) override { hits.push_back(other.name); }
};

TEST(DragonBuilder, TheDragonIsThePlayerWithASolidBody) {
    DragonTestScene game;
    ASSERT_EQ(game.scene->FindAll("Dragon").size(), 1u);
    EXPECT_EQ(game.scene->FindWithTag("Player"), game.dragon);
    auto* body = game.dragon->GetComponent<Collider>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isTrigger);
    EXPECT_EQ(game.control->animator, game.animator);
    // One degree of turn for each frame of full stick; the flight tests count on this value.
    EXPECT_EQ(game.control->RotateSpeed, 1);
}

TEST(DragonBuilder, ModelWearsTheSharedMaterialsWithBeatingWings) {
    DragonTestScene game;
    EXPECT_EQ(game.control->Opaco->name, "Dragon_Real");
    EXPECT_FALSE(game.control->Opaco->transparent);
    EXPECT_TRUE(game.control->Trasparente->transparent);
    std::vector<MeshRenderer*> renderers = game.BodyRenderers();
    ASSERT_GE(renderers.size(), 4u);
    int wings = 0;
    for (MeshRenderer* r : renderers) {
        // Compares the pointers and not the contents: the parts have to share one material object.
        EXPECT_EQ(r->material, game.control->Opaco) << r->gameObject().name;
        ASSERT_NE(r->mesh, nullptr);
        EXPECT_FALSE(r->mesh->positions.empty());
        if (r->poseChannel == "wing") ++wings;
    }
    EXPECT_EQ(wings, 2);
}

// Walks the states in order by changing the two flags the game uses. Apart from "Idle01", state
// names are read from the running animator and compared with each other, so renaming a clip does
// not break the test.
TEST(DragonBuilder, TheAnimationGoesFromTheOpeningThroughFlightToTheLanding) {
    DragonTestScene game;
    Animator& a = *game.animator;
    EXPECT_TRUE(a.GetBool("inicio"));
    EXPECT_FALSE(a.GetBool("gameover"));
    std::string opening = a.CurrentStateName();
    EXPECT_NE(opening, "Idle01");
    // The opening still runs after 448 frames and has given way to "Idle01" after 576.
    game.Step(7 * 64);
    EXPECT_EQ(a.CurrentStateName(), opening);
    game.Step(2 * 64);
    EXPECT_EQ(a.CurrentStateName(), "Idle01");
    game.Step(5 * 64);  // still the menu
    EXPECT_EQ(a.CurrentStateName(), "Idle01");

    a.SetBool("gameover", false);
    a.SetBool("inicio", false);
    game.Step();
    std::string flight = a.CurrentStateName();
    EXPECT_NE(flight, "Idle01");
    game.Step(10 * 64);
    EXPECT_EQ(a.CurrentStateName(), flight);

    a.SetBool("gameover", true);
    game.Step();
    std::string landing = a.CurrentStateName();
    EXPECT_NE(landing, flight);
    EXPECT_NE(landing, "Idle01");
    // The landing, the strike at the viewer and the bite, then back to "Idle01".
    std::vector<std::string> visited{landing};
    // The frame limit makes an animation that gets stuck fail the test below and not loop for
    // ever.
    for (int i = 0; i < 7 * 64 && a.CurrentStateName() != "Idle01"; ++i) {
        game.Step();
        if (a.CurrentStateName() != visited.back()) visited.push_back(a.CurrentStateName());
    }
    ASSERT_EQ(a.CurrentStateName(), "Idle01");
    EXPECT_GE(visited.size(), 4u);  // landing, strike, bite, idle

    // While the game-over menu waits it dozes off between idles, and is back in
    // "Idle01" within a few seconds, where a new game can take it to the sky.
    std::vector<std::string> resting;
    for (int i = 0; i < 12 * 64; ++i) {
        game.Step();
        // Notes a state only when it differs from the last one noted, so the list shows the
        // changes and not the frames: idle, a doze and idle again already make three entries.
        if (resting.empty() || a.CurrentStateName() != resting.back()) resting.push_back(a.CurrentStateName());
    }
    ASSERT_GE(resting.size(), 3u);
    EXPECT_NE(resting[1], flight);
    // The dozing may have stopped in any state, so this waits up to 256 frames for "Idle01". It
    // looks before it steps, so a dragon already idle is left where it is.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 4 * 64; ++i, game.Step())
            if (a.CurrentStateName() == "Idle01") return true;
        return false;
    }());
    a.SetBool("gameover", false);
    a.SetBool("inicio", false);
    game.Step();
    EXPECT_EQ(a.CurrentStateName(), flight);
}

TEST(DragonBuilder, TheFlightPaceFollowsTheSpeedParameter) {
    DragonTestScene game;
    Animator& a = *game.animator;
    // Enough frames to get the opening over, so that clearing the flag takes the dragon from
    // "Idle01" into flight.
    game.Step(9 * 64);
    a.SetBool("inicio", false);
    game.Step();
    struct Case {
        float slider;
        float pace;  // "speed" times the playback speed
    };
    // At slider 10 the parameter is 1.1 and the playback speed 1.5, a pace of 1.65: a frame of
    // 0.01 s moves the clip on by 0.0165 s.
    for (Case c : std::vector<Case>{{0, 0.1f * 1}, {10, 1.1f * 1.5f}}) {
        SCOPED_TRACE(c.slider);
        // Moves the slider away first, so that the next call is a real change whatever value it
        // had.
        game.speed->SetValue(c.slider == 0 ? 1 : 0);
        game.speed->SetValue(c.slider);
        const auto* state = a.controller()->Find(a.CurrentStateName());
        ASSERT_NE(state, nullptr);
        float dt = 0.01f;
        float before = a.StateTime();
        game.Step(1, dt);
        // The state time starts again at the end of the clip. Adding the length before taking the
        // remainder keeps the difference positive: in a clip of 1 s, going from 0.995 to 0.0115
        // still counts as 0.0165.
        float advanced = std::fmod(a.StateTime() - before + state->length, state->length);
        EXPECT_NEAR(advanced, dt * c.pace, 1e-5f);
    }
}

TEST(DragonBuilder, BreathLeavesTheMouthForwardAndNeverHitsTheDragon) {
    DragonTestScene game;
    ASSERT_EQ(game.fuego->gameObject().name, "Fuego");
    EXPECT_TRUE(game.fuego->collision.enabled);
    EXPECT_GT(game.fuego->gameObject().transform.localPosition().z, 2);

    // A wall ahead; the dragon flies at its top speed, faster than its own flames.
    GameObject* wall = game.scene->CreateObject("Pared");
    wall->AddComponent<Collider>()->shape = Collider::Shape::Box;
    wall->GetComponent<Collider>()->size = {60, 60, 1};
    wall->transform.SetPosition({0, 20, 40});
    // Sits on the emitter's own object, where the touches of its particles are reported.
    auto* probe = game.fuego->gameObject().AddComponent<HitProbe>();
    game.dragon->transform.SetPosition({0, 20, 0});
    game.dragon->transform.SetRotation(Quat::Identity());
    // Has to come before the slider moves, because the dragon works out its speed at that moment:
    // 10 times 8 is 80 units a second.
    GameControl::speed_traslate = 8;
    game.speed->SetValue(10);
    game.Play();
    game.Step();
    game.PressBreath();
    game.Step(64);
    game.ReleaseBreath();
    int wallHits = 0;
    for (auto& h : probe->hits) {
        EXPECT_NE(h, "Dragon");
        // Adds one for a touch on the wall and nothing for any other object.
        wallHits += h == "Pared";
    }
    EXPECT_GT(wallHits, 0);
}

TEST(DragonBuilder, WiringReachesTheSpeedSliderLabelBasePlaneAndBreathButton) {
    DragonTestScene game;
    EXPECT_EQ(game.control->SliderSpeed, game.speed);
    EXPECT_EQ(game.control->SliderTx, game.speedLabel);
    EXPECT_EQ(game.control->TerrenoBase, game.base);
    game.speed->SetValue(3);
    EXPECT_EQ(game.speedLabel->text, "3");
    game.PressBreath();
    EXPECT_TRUE(game.gc->fuego_activado);
    game.ReleaseBreath();
    EXPECT_FALSE(game.gc->fuego_activado);
}

TEST(DragonBuilder, WiringWithoutTheWorldOrInterfaceLeavesTheDragonFlyingAlone) {
    // Clears the static game state by hand, since this test does not go through the ready test
    // scene.
    GameSceneBuilder::ResetClassState();
    Scene scene;
    scene.BeginConstruction();
    GameObject* dragon = DragonBuilder::Build(scene);
    // Finds no slider and no base plane here, and has to leave those links null and carry on.
    DragonBuilder::Wire(scene);
    scene.EndConstruction();
    auto* dc = dragon->GetComponent<DragonControl>();
    EXPECT_EQ(dc->TerrenoBase, nullptr);
    EXPECT_EQ(dc->SliderSpeed, nullptr);
    GameControl::estado = GameControl::Estado::play;
    scene.input.SetAxis("Horizontal", 1);
    for (int i = 0; i < 10; ++i) scene.Step(1.0f / 64);
    // Ten frames of full stick at one degree each.
    EXPECT_FLOAT_EQ(dc->camaraPitchY, 10);
    // Play was switched on in static state that outlives this scene, so it is cleared again for
    // the tests that follow.
    GameSceneBuilder::ResetClassState();
}
}  // namespace
