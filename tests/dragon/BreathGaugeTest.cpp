/*
 * Checks the gauge that feeds the dragon's breath: the charge a press needs, how holding drains it
 * and letting go refills it, and how many indicators it lights. Each test gets its own scene,
 * already in play, then sets the gauge, presses or releases, and steps frames of a fixed length.
 * Flames, sound and gauge are read back separately, because the breath can be out while the button
 * is still held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DragonTestScene.h"
#include "game/GameControl.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"
#include "services/SoundManager.h"

namespace {
constexpr float kDt = DragonTestScene::kFrame;  // 1/64 s: drain 1/64 and refill 1/128 per frame, exactly

class BreathGauge : public ::testing::Test {
protected:
    DragonTestScene game;
    void SetUp() override { game.Play(); }
    bool Breathing() const { return game.fuego->isEmitting(); }
    bool BreathSounding() const { return game.BreathSource().isPlaying(); }
};

// The limit is strict: 0.4 itself is refused and 0.41 is accepted. No frame runs between setting
// the gauge and pressing, so the press sees exactly the value set.
TEST_F(BreathGauge, APressAtPointFourOrBelowDoesNothing) {
    for (float value : {0.0f, 0.2f, 0.39f, 0.4f}) {
        SCOPED_TRACE(value);
        game.gauge->SetValue(value);
        game.PressBreath();
        EXPECT_FALSE(Breathing());
        EXPECT_FALSE(game.gc->fuego_activado);
        EXPECT_FALSE(BreathSounding());
        // Ends the refused press, so the next value is tried with a new one.
        game.ReleaseBreath();
    }
    game.gauge->SetValue(0.41f);
    game.PressBreath();
    EXPECT_TRUE(Breathing());
    EXPECT_TRUE(game.gc->fuego_activado);
    EXPECT_TRUE(BreathSounding());
}

TEST_F(BreathGauge, ThePressPlaysTheBreathSoundOfTheSkin) {
    struct Case {
        Sound_fuego kind;
        const char* clip;
    };
    for (Case c : {Case{Sound_fuego::fuego, "fuego"}, Case{Sound_fuego::sonico, "sonico"},
                   Case{Sound_fuego::electrico, "electrico"}}) {
        SCOPED_TRACE(c.clip);
        GameControl::DragonFuego = c.kind;
        game.gauge->SetValue(2);
        game.PressBreath();
        ASSERT_TRUE(BreathSounding());
        EXPECT_EQ(game.BreathSource().clip()->name, c.clip);
        game.ReleaseBreath();
        // No frame is stepped after the release: flames and sound must stop within the call
        // itself.
        EXPECT_FALSE(BreathSounding());
        EXPECT_FALSE(Breathing());
    }
}

TEST_F(BreathGauge, ASecondPressWhileHeldDoesNotRestartTheSound) {
    game.PressBreath();
    game.Step(10);
    // Moves playback on by hand, so the position is above zero and a restart would show.
    game.BreathSource().Advance(0.1);
    double position = game.BreathSource().position();
    ASSERT_GT(position, 0);
    game.PressBreath();
    EXPECT_EQ(game.BreathSource().position(), position);
}

// Draining 1/64 per frame, a gauge of 2 lasts 128 frames: 1 is left after frame 64 and 0 after
// frame 128.
TEST_F(BreathGauge, AHeldFullGaugeBreathesTwoSecondsThenWaitsEmptyForTheRelease) {
    ASSERT_EQ(game.gauge->value(), 2);
    game.PressBreath();
    for (int frame = 1; frame <= 128; ++frame) {
        ASSERT_TRUE(Breathing()) << frame;
        game.Step();
        ASSERT_FLOAT_EQ(game.gauge->value(), 2 - frame * kDt) << frame;
    }
    EXPECT_EQ(game.gauge->value(), 0);
    EXPECT_TRUE(Breathing());  // the 128th frame took the last of the charge
    // One more frame finds the gauge empty and puts out flames and sound, yet fuego_activado stays
    // set because the button is still down.
    game.Step();
    EXPECT_FALSE(Breathing());
    EXPECT_FALSE(BreathSounding());
    EXPECT_TRUE(game.gc->fuego_activado);

    game.Step(200);  // still held: no refill
    EXPECT_EQ(game.gauge->value(), 0);
    EXPECT_EQ(game.LitIndicators(), 0);

    game.ReleaseBreath();
    // Refilling runs at half the draining speed, so 128 frames bring back 1 and a full gauge takes
    // 256.
    game.Step(128);
    EXPECT_FLOAT_EQ(game.gauge->value(), 1);
    game.Step(128);
    EXPECT_EQ(game.gauge->value(), 2);
    EXPECT_EQ(game.LitIndicators(), 10);
    // Further frames must not push the gauge past its maximum of 2.
    game.Step(10);
    EXPECT_EQ(game.gauge->value(), 2);
}

// Held for 40 frames, the gauge falls to 2 - 40/64 = 1.375; the first frame after the release
// already adds 1/128, giving 1.3828125.
TEST_F(BreathGauge, ATapCostsTheFramesItWasHeldAndRefillsAtOnce) {
    for (int held : {1, 6, 40}) {
        SCOPED_TRACE(held);
        game.gauge->SetValue(2);
        game.PressBreath();
        game.Step(held);
        EXPECT_FLOAT_EQ(game.gauge->value(), 2 - held * kDt);
        game.ReleaseBreath();
        EXPECT_FALSE(Breathing());
        game.Step();
        EXPECT_FLOAT_EQ(game.gauge->value(), 2 - held * kDt + 0.5f * kDt);
    }
}

// Indicator i lights above i * 0.2. At 0.61 the thresholds 0, 0.2, 0.4 and 0.6 are passed, so four
// are lit; at exactly 0.4 only two are.
TEST_F(BreathGauge, IndicatorsLightStrictlyAboveTheirThresholds) {
    struct Case {
        float value;
        int lit;
    };
    for (Case c : std::vector<Case>{{0, 0},      {0.0001f, 1}, {0.2f, 1},   {0.2001f, 2}, {0.4f, 2},   {0.61f, 4},
                                    {1.0f, 5},   {1.0001f, 6}, {1.39f, 7},  {1.8f, 9},    {1.85f, 10}, {2, 10}}) {
        SCOPED_TRACE(c.value);
        game.gauge->SetValue(c.value);
        game.Step(1, 0);  // a frame with no time: the value stays as set
        EXPECT_EQ(game.LitIndicators(), c.lit);
        // The lit ones must be the first in the row, with no gaps, not just the right number.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(game.indicators[i]->activeSelf(), i < c.lit) << i;
    }
}

// Flames and sound started without a press are put out by the next play frame. With the button
// held, starting the flames again leaves the breath burning.
TEST_F(BreathGauge, ABreathLitByAnythingElseDiesAtTheNextPlayFrame) {
    game.fuego->Play();
    SoundManager::Instance->PlaySoundFuego(Sound_fuego::fuego);
    game.Step();
    EXPECT_FALSE(Breathing());
    EXPECT_FALSE(BreathSounding());

    game.PressBreath();
    game.fuego->Play();
    game.Step();
    EXPECT_TRUE(Breathing());
    EXPECT_TRUE(BreathSounding());
}

TEST_F(BreathGauge, OnlyPlayFramesChangeTheGauge) {
    // Half full with the button up, 64 play frames would raise the gauge to 1.5, so a state that
    // wrongly refills it would show.
    game.gauge->SetValue(1);
    for (auto state : {GameControl::Estado::presentacion, GameControl::Estado::inicio, GameControl::Estado::pausa,
                       GameControl::Estado::gameover}) {
        GameControl::estado = state;
        game.Step(64);
        EXPECT_EQ(game.gauge->value(), 1) << static_cast<int>(state);
    }
}
}  // namespace
