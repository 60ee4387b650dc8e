// The dragon in the whole game, driven through its real widgets.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "dragon/DragonControl.h"
#include "platform/Animator.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "services/SoundManager.h"

using Estado = GameControl::Estado;

namespace {
// The lookup is dereferenced unchecked, so the scene must hold an object named Dragon with this
// component. The reference is good only as long as g lives.
DragonControl& Control(TestGame& g) { return *g.Get<DragonControl>("Dragon"); }

// The stick axes and the slider are left set while the clock runs out, so the zeros checked
// afterwards come from the end of the game and not from released controls.
TEST(DragonInGame, TheClockRunningOutStopsTheFlightAndTheNextGameStartsLevelAndStill) {
    TestGame g;
    g.StartGame();
    DragonControl& dc = Control(g);
    g.Get<Slider>("SliderSpeed")->SetValue(6);
    g.scene->input.SetAxis("Horizontal", 1);
    g.scene->input.SetAxis("Vertical", -1);
    g.Step(60);
    ASSERT_FLOAT_EQ(dc.camaraPitchY, 60);
    // A sliver of time is left, so the end is reached through the normal countdown within a step.
    GameControl::tiempo = 0.05f;
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado != Estado::play; }, 1));
    EXPECT_EQ(GameControl::estado, Estado::gameover);
    EXPECT_EQ(g.Get<Slider>("SliderSpeed")->value(), 0);
    EXPECT_EQ(g.TextOf("SliderTx"), "0");
    EXPECT_EQ(dc.TraslateSpeed, 0);
    EXPECT_EQ(dc.camaraPitchX, 0);
    EXPECT_EQ(dc.camaraPitchY, 0);
    EXPECT_EQ(dc.camaraPitchZ, 0);
    EXPECT_TRUE(g.gc().animatorDragon->GetBool("gameover"));

    // The axes keep their values from frame to frame; left set, they would steer the next game
    // from its first frames of play.
    g.scene->input.SetAxis("Horizontal", 0);
    g.scene->input.SetAxis("Vertical", 0);
    g.StepSeconds(4.2);
    // The advert after a game covers the menu for a while.
    ASSERT_TRUE(g.StepUntil([&] { return !g.Active("Canvas_Publicidad"); }, 5));
    g.Click("BtPlay");
    EXPECT_EQ(g.TextOf("tx_crono"), "02:30");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 20));
    EXPECT_EQ(dc.camaraPitchY, 0);
    EXPECT_EQ(dc.camaraPitchZ, 0);
    // The pitch may already be drifting towards 10 degrees, where forward z is still cos 10 =
    // 0.985, so z gets only a lower bound. A heading of 0 must leave x at 0.
    Vec3 nose = g.Find("Dragon")->transform.forward();
    EXPECT_NEAR(nose.x, 0, 1e-4f);
    EXPECT_GT(nose.z, 0.9f);
    // The slider is still at 0: the dragon hovers on the spot until the player speeds up.
    Vec3 before = g.Find("Dragon")->transform.position();
    g.StepSeconds(1);
    Vec3 after = g.Find("Dragon")->transform.position();
    // At speed 0 nothing moves the dragon sideways, while its height is held at 3, the lowest the
    // flight allows.
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.z, before.z);
    EXPECT_EQ(after.y, 3);
}

TEST(DragonInGame, TheOnScreenStickTurnsADegreeAFrameAndBanks) {
    TestGame g;
    g.StartGame();
    DragonControl& dc = Control(g);
    GameObject* stick = g.Find("Joystick");
    ASSERT_TRUE(stick->activeInHierarchy());
    auto r = stick->GetComponent<RectTransform>()->DrawnRect();
    Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    float heading = dc.camaraPitchY;
    // The pointer events run inside the step, so the frame of the press already turns: 1 + 29
    // frames give 30 degrees. A point 50 past the right edge, level with the centre, gives full
    // deflection without any pitch input.
    g.scene->Step(g.dt, [&] {
        g.scene->ui.PointerDown(7, centre);
        g.scene->ui.PointerMove(7, {r.x1 + 50, centre.y});
    });
    g.Step(29);
    EXPECT_FLOAT_EQ(dc.camaraPitchY - heading, 30);
    EXPECT_FLOAT_EQ(dc.camaraPitchZ, -30);
    g.scene->Step(g.dt, [&] { g.scene->ui.PointerUp(7, {r.x1 + 50, centre.y}); });
    EXPECT_FLOAT_EQ(dc.camaraPitchY - heading, 30);  // the frame of the release reads a centred stick
    // One frame of relaxing takes the fraction dt off the bank: with a dt of 1/64, -30 would
    // become -29.53.
    EXPECT_NEAR(dc.camaraPitchZ, -30 * (1 - g.dt), 1e-4f);
}

TEST(DragonInGame, TiltingThePhoneSteersInAccelerometerMode) {
    TestGame g;
    // The choice is stored before the game starts, and the joystick canvas then stays hidden.
    g.store->SetString("control", "acelerometro");
    g.StartGame();
    EXPECT_FALSE(g.Active("Canvas_Joystick"));
    DragonControl& dc = Control(g);
    // Lying flat on the table the phone reads as nose down: the second of play took the pitch to its limit.
    ASSERT_FLOAT_EQ(dc.camaraPitchX, 20);
    // Tilted right and raised a little past the comfortable 30 degrees.
    g.headless.acceleration = {0.4f, -0.5f, -0.8f};
    float heading = dc.camaraPitchY;
    g.Step(10);
    // A sideways reading of 0.4 times 1.5 gives 0.6 degrees a frame, so ten frames turn 6 degrees
    // and bank by -6. The pitch below uses the same factor, with the 30 degree resting tilt
    // rotated out by its cosine and sine: -0.433 + 0.4 = -0.033, which over ten frames takes 20 to
    // about 19.5.
    EXPECT_NEAR(dc.camaraPitchY - heading, 10 * 0.6f, 1e-4f);
    EXPECT_NEAR(dc.camaraPitchZ, -6, 1e-4f);
    // A small pitch input, never exactly 0: it steers the nose and holds off the drift to 10.
    EXPECT_NEAR(dc.camaraPitchX, 20 + 10 * 1.5f * (-0.5f * 0.8660254f + 0.8f * 0.5f), 1e-4f);
}

TEST(DragonInGame, TheBreathButtonEmptiesTheGaugeInTwoSecondsAndItRefillsInFour) {
    TestGame g;
    g.StartGame();
    auto* gauge = g.gc().slider_fuego;
    ASSERT_FLOAT_EQ(gauge->value(), 2);
    g.Down("BtFuego");
    EXPECT_TRUE(g.gc().Fuego->isEmitting());
    AudioSource* breath = SoundManager::Instance->audioSource_LanzarFuego;
    ASSERT_TRUE(breath->isPlaying());
    EXPECT_EQ(breath->clip(), SoundManager::Instance->fuegoDragon_MP3);
    g.StepSeconds(1);
    // The gauge drains one unit a second from its full 2.
    EXPECT_NEAR(gauge->value(), 1, 0.02f);
    EXPECT_TRUE(g.gc().Fuego->isEmitting());
    g.StepSeconds(1.05);
    // The hold has lasted 2.05 s, a little more than the gauge contains, so the value must stop at
    // exactly 0 instead of going below.
    EXPECT_EQ(gauge->value(), 0);
    EXPECT_FALSE(g.gc().Fuego->isEmitting());
    EXPECT_FALSE(breath->isPlaying());
    // This flag follows the button, not the flame: it stays true on an empty gauge until the
    // release below.
    EXPECT_TRUE(g.gc().fuego_activado);
    EXPECT_FALSE(g.Active("slider_bolas0"));

    g.Up("BtFuego");
    EXPECT_FALSE(g.gc().fuego_activado);
    g.StepSeconds(1.9);
    // Refilling runs at half a unit a second, so 1.9 s give 0.95. Ten indicators share a range of
    // 2, or 0.2 each: the one numbered 4 starts at 0.8 and is lit, the one numbered 5 starts at
    // 1.0 and is not.
    EXPECT_NEAR(gauge->value(), 0.95f, 0.02f);
    EXPECT_TRUE(g.Active("slider_bolas4"));
    EXPECT_FALSE(g.Active("slider_bolas5"));
    g.StepSeconds(2.15);
    EXPECT_EQ(gauge->value(), 2);
    EXPECT_TRUE(g.Active("slider_bolas9"));
}

// No frame is stepped after the slider moves, so label, flight speed and animation must all change
// within SetValue itself.
TEST(DragonInGame, SpeedSliderSetsFlightAndWingBeat) {
    TestGame g;
    g.StartGame();
    DragonControl& dc = Control(g);
    Animator* anim = g.gc().animatorDragon;
    g.Get<Slider>("SliderSpeed")->SetValue(10);
    EXPECT_EQ(g.TextOf("SliderTx"), "10");
    EXPECT_FLOAT_EQ(dc.TraslateSpeed, 10 * GameControl::speed_traslate);
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 1.1f);
    EXPECT_FLOAT_EQ(anim->speed, 1.5f);
    EXPECT_NE(anim->CurrentStateName(), "Idle01");
}
}  // namespace
