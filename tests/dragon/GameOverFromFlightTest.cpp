#include <gtest/gtest.h>

#include <vector>

#include "DragonTestScene.h"
#include "dragon/DragonControl.h"
#include "game/GameControl.h"
#include "platform/Animator.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "services/Prefs.h"

namespace {
constexpr float kDt = DragonTestScene::kFrame;

class GameOverFromFlight : public ::testing::Test {
protected:
    DragonTestScene game;
    DragonControl& dc() { return *game.control; }

    // Flies with the stick held until the clock reaches zero; returns the frames flown.
    int FlyOut(float secondsLeft) {
        game.speed->SetValue(6);
        game.dragon->transform.SetPosition({300, 20, -80});
        game.Play();
        GameControl::tiempo = secondsLeft;
        game.SetSteering(0.7f, -0.4f);
        game.PressBreath();
        int frames = 0;
        while (GameControl::estado == GameControl::Estado::play && frames < 10000) {
            game.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(GameOverFromFlight, TheLastClockStepStopsTheDragonAndStartsTheLandingOnce) {
    int frames = FlyOut(10 * kDt);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(GameControl::estado, GameControl::Estado::gameover);
    EXPECT_EQ(game.speed->value(), 0);
    EXPECT_EQ(dc().TraslateSpeed, 0);
    EXPECT_EQ(game.speedLabel->text, "0");
    EXPECT_EQ(dc().camaraPitchX, 0);
    EXPECT_EQ(dc().camaraPitchY, 0);
    EXPECT_EQ(dc().camaraPitchZ, 0);
    EXPECT_TRUE(game.animator->GetBool("gameover"));
    EXPECT_EQ(game.animator->speed, 1);
    EXPECT_FALSE(game.fuego->isEmitting());
    EXPECT_EQ(game.base->transform.position(), Vec3(-350, -1, -350));
    EXPECT_FALSE(game.gc->SliderSpeed->activeSelf());

    // No further flight step: the clock holds and the stick no longer turns the dragon.
    float clock = GameControl::tiempo;
    game.Step(64);
    EXPECT_EQ(GameControl::tiempo, clock);
    EXPECT_EQ(dc().camaraPitchY, 0);

    // The landing ends on its spot, the menu comes back, and it all happened once.
    game.Step(3 * 64);
    EXPECT_EQ(game.dragon->transform.position(), Vec3(151, 0, 164));
    EXPECT_TRUE(game.gc->Canvas_Menu->activeSelf());
    EXPECT_TRUE(game.gc->Canvas_BtPlay->activeSelf());
    EXPECT_TRUE(game.gc->Canvas_Gameover->activeSelf());
    EXPECT_EQ(game.audio.Count("superado"), 1);
}

TEST_F(GameOverFromFlight, TheLandingRunsOnTheDragon) {
    FlyOut(2 * kDt);
    // Hiding the game controller's object would not stop it; hiding the dragon would.
    game.gc->gameObject().SetActive(false);
    game.Step(4 * 64);
    EXPECT_EQ(game.dragon->transform.position(), Vec3(151, 0, 164));
}

TEST_F(GameOverFromFlight, BestScoreIsStoredOnlyWhenBeaten) {
    struct Case {
        int stored, scored, expected;
    };
    for (Case c : std::vector<Case>{{1000, 500, 1000}, {1000, 1000, 1000}, {1000, 1500, 1500}, {0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " vs " << c.scored);
        game.store.SetInt(Prefs::best_score, c.stored);
        GameControl::puntos = c.scored;
        FlyOut(kDt);
        EXPECT_EQ(game.store.GetInt(Prefs::best_score), c.expected);
        game.Step(4 * 64);
    }
}

TEST_F(GameOverFromFlight, AnArrowThatTakesTheClockBelowZeroEndsTheGameThatFrame) {
    game.Play();
    game.Step(5);
    GameControl::tiempo = 12 - GameControl::tiempo_daño;  // 12 s left, then an arrow
    game.Step();
    EXPECT_EQ(GameControl::estado, GameControl::Estado::gameover);
    EXPECT_EQ(game.gc->tx_crono->text, "00:-08");
}
}  // namespace
