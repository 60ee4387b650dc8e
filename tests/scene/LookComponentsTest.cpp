/*
 * Exercises the components that keep a model's look in step with what happens around it: flight,
 * fire, burning, the chosen skin, height above the ground and breath. A test builds its objects in
 * the fixture's scene, changes an input such as a position, a texture, a flag or an emitter's Play
 * and Stop, and steps the scene so that the components can react. Time advances by a fixed step,
 * so waits are counted in frames and a threshold in seconds is divided by that step. Several tests
 * go through their states in order, each stage starting from what the last one left.
 */
#include <gtest/gtest.h>

#include "platform/Animator.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "scene/models/BreathJaw.h"
#include "scene/models/BreathLook.h"
#include "scene/models/BreathTint.h"
#include "scene/models/BurntLook.h"
#include "scene/models/EmitterEcho.h"
#include "scene/models/FaceTravel.h"
#include "scene/models/GroundShadow.h"
#include "scene/models/SkinTextures.h"
#include "world/Casa.h"

namespace {
constexpr float kDt = 1.0f / 60;

class Looks : public ::testing::Test {
protected:
    // Time is reached statically and so outlives a test's scene; the reset keeps one test's clock
    // from leaking into the next.
    void SetUp() override { Time::Reset(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kDt);
    }
    Scene scene;
};

TEST_F(Looks, AnArrowsShaftLooksTheWayItFlies) {
    GameObject* arrow = scene.CreateObject("Flecha");
    GameObject* shaft = scene.CreateObject("Astil", arrow);
    shaft->AddComponent<FaceTravel>();
    // At 1/60 s a step, the first flight moves the arrow 40 / 60, about 0.67 units, each frame.
    const Vec3 flights[] = {{40, 0, 0}, {0, 10, -30}, {-20, -5, 20}};
    for (Vec3 velocity : flights) {
        for (int i = 0; i < 3; ++i) {
            // The arrow moves before the step, so the shaft has a displacement to read direction
            // from. The 0.999 below is a cosine, which allows about 2.6 degrees of error.
            arrow->transform.SetPosition(arrow->transform.position() + velocity * kDt);
            Step();
        }
        EXPECT_GT(Vec3::Dot(shaft->transform.forward(), velocity.Normalized()), 0.999f);
    }
    // Taken back to its pool and thrown again elsewhere: the jump is no flight.
    const Quat before = shaft->transform.rotation();
    arrow->SetActive(false);
    // Moved while inactive: the first step after reactivation finds the arrow far from its last
    // position, and the shaft must keep its rotation instead of turning along that gap.
    arrow->transform.SetPosition({500, 0, 500});
    arrow->SetActive(true);
    Step();
    EXPECT_EQ(shaft->transform.rotation().w, before.w);
    EXPECT_EQ(arrow->transform.rotation().w, Quat::Identity().w) << "the arrow itself is never turned";
}

TEST_F(Looks, SmokeRisesWhileTheFireBurns) {
    GameObject* fire = scene.CreateObject("fuego");
    auto* flames = fire->AddComponent<ParticleSystem>();
    GameObject* smoke = scene.CreateObject("humo", fire);
    auto* puffs = smoke->AddComponent<ParticleSystem>();
    // The leader is handed over explicitly, and the smoke's own Play is never called here: its
    // emission can only come from following the flames.
    smoke->AddComponent<EmitterEcho>()->leader = flames;
    Step();
    EXPECT_FALSE(puffs->isEmitting());
    flames->Play();
    Step();
    EXPECT_TRUE(puffs->isEmitting());
    // Half a second more shows that the smoke keeps going with the flames instead of giving one
    // short puff.
    Step(30);
    EXPECT_TRUE(puffs->isEmitting());
    flames->Stop();
    Step();
    EXPECT_FALSE(puffs->isEmitting());
}

TEST_F(Looks, AHouseBlackensAsItBurnsAndComesBackNew) {
    // Three separate objects, because the checks below compare pointers: they tell which material
    // is worn, not what it contains.
    auto intact = std::make_shared<Material>(), scorched = std::make_shared<Material>(),
         charred = std::make_shared<Material>();
    GameObject* house = scene.CreateObject("Casa");
    auto* renderer = house->AddComponent<MeshRenderer>();
    renderer->material = intact;
    auto* casa = house->AddComponent<Casa>();
    auto* look = house->AddComponent<BurntLook>();
    look->intact = intact, look->scorched = scorched, look->charred = charred;
    Step(10);
    EXPECT_EQ(renderer->material, intact);
    casa->capturado = true;
    // Stops two frames short of the threshold, and the next four frames end two past it. The
    // margin absorbs the cast's truncation and the rounding of summed steps.
    Step(static_cast<int>(BurntLook::kScorchedAfter / kDt) - 2);
    EXPECT_EQ(renderer->material, intact) << "just caught";
    Step(4);
    EXPECT_EQ(renderer->material, scorched);
    Step(static_cast<int>(BurntLook::kCharredAfter / kDt));
    EXPECT_EQ(renderer->material, charred);
    casa->capturado = false;  // the village is put back
    Step();
    EXPECT_EQ(renderer->material, intact);
    // Had the burning time survived the release, this single step would already show a darker
    // material.
    casa->capturado = true;
    Step();
    EXPECT_EQ(renderer->material, intact) << "burning starts over";
}

TEST_F(Looks, TheBreathTakesTheColoursOfTheChosenSkinsPicture) {
    GameObject* mouth = scene.CreateObject("Fuego");
    auto* flames = mouth->AddComponent<ParticleSystem>();
    flames->startColor = {0.1f, 0.1f, 0.1f, 0.7f};
    flames->endColor = {0.1f, 0.1f, 0.1f, 0};
    auto material = std::make_shared<Material>();
    mouth->AddComponent<BreathTint>()->source = material;
    Step(2);
    EXPECT_EQ(flames->startColor, Color(0.1f, 0.1f, 0.1f, 0.7f)) << "no picture yet: left as built";

    material->SetTexture("_MainTex", SkinTextures::Breath(2));  // sonic
    // The texture changed on a material the tint already held, so the tint has to notice a new
    // picture without being given its source again.
    Step();
    Color sonic = flames->endColor;
    EXPECT_GT(sonic.b, sonic.g);
    EXPECT_GT(sonic.r, sonic.g);
    EXPECT_FLOAT_EQ(flames->startColor.a, 0.7f * BreathTint::kOpacity) << "a share of the breath's own opacity";
    // The end alpha was built as 0, and a share of 0 is still 0: the breath goes on fading out
    // completely.
    EXPECT_EQ(flames->endColor.a, 0);
    EXPECT_GT(flames->startColor.r + flames->startColor.g + flames->startColor.b, sonic.r + sonic.g + sonic.b)
        << "a bright core";

    material->SetTexture("_MainTex", SkinTextures::Breath(0));  // fire
    Step();
    // The share is taken from the opacity as built. Taken from the current one, a second skin
    // would give 0.7 times kOpacity squared.
    EXPECT_FLOAT_EQ(flames->startColor.a, 0.7f * BreathTint::kOpacity) << "not taken again and again";
    EXPECT_GT(flames->endColor.r, flames->endColor.g + 0.3f);
    EXPECT_GT(flames->endColor.r, flames->endColor.b + 0.5f);
}

TEST_F(Looks, WithoutTheAppearanceScreenTheBreathKeepsItsColours) {
    GameObject* mouth = scene.CreateObject("Fuego");
    auto* flames = mouth->AddComponent<ParticleSystem>();
    flames->startColor = {1, 0.5f, 0.2f, 1};
    // No source is set, so the tint has nothing to read and must leave the emitter alone.
    mouth->AddComponent<BreathTint>();
    Step(3);
    EXPECT_EQ(flames->startColor, Color(1, 0.5f, 0.2f, 1));
}
TEST_F(Looks, TheShadowLiesUnderTheDragonTurnedWithItAndShrinksAsItClimbs) {
    GameObject* dragon = scene.CreateObject("Dragon");
    GameObject* shadow = GroundShadow::Attach(scene, *dragon, 7, 5);
    EXPECT_EQ(shadow->name, "SombraDragon");
    EXPECT_TRUE(shadow->GetComponent<MeshRenderer>()->material->transparent);
    float lastWidth = 1e9f;
    // Heights must go up, since each width is compared with the one before; lastWidth starts huge
    // so that the first comparison passes.
    for (float height : {3.0f, 20.0f, 60.0f}) {
        dragon->transform.SetPosition({40, height, -12});
        // Pitch and roll are mixed in on purpose: only the 125 degrees of heading may reach the
        // shadow, which stays level.
        dragon->transform.SetRotation(Quat::Euler(10, 125, -20));
        Step();
        Vec3 at = shadow->transform.position();
        EXPECT_EQ(at.x, 40);
        EXPECT_EQ(at.z, -12);
        EXPECT_LT(at.y, 0.2f);
        EXPECT_GT(at.y, 0);
        Vec3 f = shadow->transform.forward();
        EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 125, 0.1f);
        EXPECT_NEAR(f.y, 0, 1e-5f) << "flat on the ground";
        EXPECT_LT(shadow->transform.localScale().x, lastWidth);
        lastWidth = shadow->transform.localScale().x;
    }
    scene.Destroy(dragon);
    Step();
    // Nothing is asserted after the destruction: the test is that the shadow can still be stepped
    // without its dragon.
    Step();  // with its dragon gone it stays where it was
}
TEST_F(Looks, ADressedBreathKeepsItsEmitterFirstAndAddsAPlumeThatTouchesNothing) {
    GameObject* dragon = scene.CreateObject("Dragon");
    GameObject* mouth = scene.CreateObject("Fuego", dragon);
    auto* breath = mouth->AddComponent<ParticleSystem>();
    // Turned on so that the plume's disabled collision, checked below, cannot be just a copy of
    // the breath's setting.
    breath->collision.enabled = true;
    auto material = std::make_shared<Material>();
    material->SetTexture("_MainTex", SkinTextures::Breath(1));  // acid
    BreathLook::Dress(scene, *mouth, ~0u);
    mouth->GetComponent<BreathTint>()->source = material;
    GameObject* plume = mouth->FindChild("Llamas");
    ASSERT_NE(plume, nullptr);
    auto* flames = plume->GetComponent<ParticleSystem>();
    plume->GetComponent<BreathTint>()->source = material;
    // The lookup returns the first match, so the plume has to come after the breath's own emitter
    // in the search.
    EXPECT_EQ(dragon->GetComponentInChildren<ParticleSystem>(), breath) << "the game finds the breath first";
    EXPECT_FALSE(flames->collision.enabled);
    Step();
    EXPECT_FALSE(flames->isEmitting());
    breath->Play();
    Step(10);
    EXPECT_TRUE(flames->isEmitting());
    EXPECT_GT(flames->AliveCount(), 0);
    EXPECT_GT(flames->endColor.g, flames->endColor.r) << "acid green, as the breath";
    EXPECT_GT(breath->endColor.g, breath->endColor.r);
    breath->Stop();
    Step();
    EXPECT_FALSE(flames->isEmitting());
}

TEST_F(Looks, TheMouthOpensWhileTheBreathFlowsAndClosesAfter) {
    // The breath right under the animated dragon, or under a part of it.
    for (int depth : {0, 1, 2}) {
        SCOPED_TRACE(depth);
        GameObject* dragon = scene.CreateObject("Dragon");
        auto* animator = dragon->AddComponent<Animator>();
        GameObject* holder = dragon;
        // Depth 0 leaves the mouth directly under the dragon; depth 2 gives Dragon, Parte, Parte,
        // Fuego. The jaw must find the animator at each distance.
        for (int i = 0; i < depth; ++i) holder = scene.CreateObject("Parte", holder);
        GameObject* mouth = scene.CreateObject("Fuego", holder);
        auto* breath = mouth->AddComponent<ParticleSystem>();
        auto* jaw = mouth->AddComponent<BreathJaw>();
        Step();
        EXPECT_FLOAT_EQ(animator->Pose("jaw"), 0);
        breath->Play();
        Step(3);
        const float opening = animator->Pose("jaw");
        EXPECT_GT(opening, 0);
        EXPECT_LT(opening, jaw->open) << "it opens over a few frames, not at once";
        Step(30);
        EXPECT_FLOAT_EQ(animator->Pose("jaw"), jaw->open);
        breath->Stop();
        Step(30);
        EXPECT_FLOAT_EQ(animator->Pose("jaw"), 0);
        // The scene is shared by the three rounds, so each dragon is removed before the next is
        // built.
        scene.Destroy(dragon);
        Step();
    }
}
}  // namespace
