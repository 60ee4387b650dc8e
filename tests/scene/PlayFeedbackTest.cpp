// What the player is shown when the clock and the score change in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "scene/models/FollowCamera.h"
#include "world/Particulas.h"

namespace {
class Feedback : public ::testing::Test {
protected:
    void SetUp() override { game.StartGame(); }
    bool Shown(const std::string& name) const { return game.Find(name)->activeInHierarchy(); }
    std::string TextOf(const std::string& name) const { return game.Get<Text>(name)->text; }
    float EdgeAlpha() const {
        float a = 0;
        for (const char* n : {"DestelloArriba", "DestelloAbajo", "DestelloIzquierda", "DestelloDerecha"})
            if (Shown(n)) a = std::max(a, game.Get<Image>(n)->color.a);
        return a;
    }
    // Looses an archer's arrow from 20 units ahead of the dragon, as an archer does.
    void ShootAtDragon() {
        Transform& d = game.Find("Dragon")->transform;
        GameObject* arrow = Particulas::Instance->GetFlecha();
        arrow->transform.SetPosition(d.position() + d.forward() * 20 + Vec3{0, 8, 0});
        arrow->SetActive(true);
    }
    TestGame game;
};

TEST_F(Feedback, AnArrowHitFlashesTheEdgesAndTheClockWithARisingMinusTwentyThenAllGoesAway) {
    const std::vector<std::string> feedback{"tx_golpe", "tx_tiempo_extra", "tx_puntos_extra", "Destello"};
    for (const std::string& n : feedback) EXPECT_FALSE(Shown(n)) << n;
    const Color calm = game.Get<Image>("PlacaCrono")->color;
    const float clock = GameControl::tiempo;
    ShootAtDragon();
    ASSERT_TRUE(game.StepUntil([&] { return GameControl::tiempo < clock - 10; }, 2)) << "the arrow hit";
    game.Step();
    EXPECT_TRUE(Shown("tx_golpe"));
    EXPECT_EQ(TextOf("tx_golpe"), "-20");
    EXPECT_GT(EdgeAlpha(), 0.3f);
    EXPECT_GT(game.Get<Image>("PlacaCrono")->color.r, calm.r + 0.3f) << "the clock's plate turns red";
    EXPECT_FALSE(Shown("tx_puntos_extra")) << "a hit scores nothing";
    // The label rises as it fades.
    const float y0 = game.Get<RectTransform>("tx_golpe")->anchoredPosition().y;
    game.StepSeconds(0.4);
    EXPECT_GT(game.Get<RectTransform>("tx_golpe")->anchoredPosition().y, y0);
    game.StepSeconds(1.2);
    for (const std::string& n : feedback) EXPECT_FALSE(Shown(n)) << n;
    EXPECT_EQ(game.Get<Image>("PlacaCrono")->color.r, calm.r);
}

TEST_F(Feedback, AnArrowHitShakesThePlayCamera) {
    // A second camera rides along exactly as the play camera does, and is
    // never shaken: the hit shows as the play camera leaving its twin's
    // place, and coming back to it as the shake dies away.
    GameObject* play = game.Find("CamPlayer");
    auto* follow = play->GetComponent<FollowCamera>();
    ASSERT_NE(follow, nullptr);
    GameObject* twin = game.scene->CreateObject("TwinCamera");
    auto* steady = twin->AddComponent<FollowCamera>();
    steady->target = follow->target;
    steady->screen = follow->screen;
    steady->blockers = follow->blockers;
    auto apart = [&] { return (play->transform.position() - twin->transform.position()).Magnitude(); };
    game.StepSeconds(3);
    float before = 0;
    for (int i = 0; i < 30; ++i) {
        game.Step();
        before = std::max(before, apart());
    }
    ASSERT_LT(before, 0.05f) << "the twin does not ride where the play camera does";
    const float clock = GameControl::tiempo;
    ShootAtDragon();
    ASSERT_TRUE(game.StepUntil([&] { return GameControl::tiempo < clock - 10; }, 2)) << "the arrow hit";
    float during = 0;
    for (int i = 0; i < 20; ++i) {
        game.Step();
        during = std::max(during, apart());
    }
    EXPECT_GT(during, 0.2f) << "the hit did not shake the view";
    game.StepSeconds(1);
    EXPECT_LT(apart(), 0.05f) << "the shake did not die away";
}

TEST_F(Feedback, BurnsSendTheirPointsUpFromTheScoreAndTheirSecondsFromTheClock) {
    struct Case {
        int burns;
        const char* points;
        const char* seconds;
    };
    for (Case c : {Case{1, "+500", "+5"}, Case{2, "+1000", "+10"}}) {
        SCOPED_TRACE(c.burns);
        game.StepSeconds(2);  // what an earlier case showed has gone
        // What the breath's routines add for each villager or bat burnt.
        GameControl::puntos += 500 * c.burns;
        GameControl::tiempo += 5.0f * static_cast<float>(c.burns);
        game.Step();
        EXPECT_TRUE(Shown("tx_puntos_extra"));
        EXPECT_EQ(TextOf("tx_puntos_extra"), c.points);
        EXPECT_TRUE(Shown("tx_tiempo_extra"));
        EXPECT_EQ(TextOf("tx_tiempo_extra"), c.seconds);
        EXPECT_FALSE(Shown("tx_golpe"));
        EXPECT_FALSE(Shown("Destello"));
    }
}

TEST_F(Feedback, TheLastTenSecondsTurnTheClockRedWithATickEachSecond) {
    const Color calm = game.Get<Text>("tx_crono")->color;
    GameControl::tiempo = 13.5f;
    game.StepSeconds(2);
    EXPECT_EQ(game.Get<Text>("tx_crono")->color.r, calm.r) << "not yet";
    game.Sounds();
    GameControl::tiempo = 10.25f;
    game.StepSeconds(3);
    Text& clock = *game.Get<Text>("tx_crono");
    EXPECT_GT(clock.color.r, 0.8f);
    EXPECT_LT(clock.color.g, 0.3f);
    auto heard = game.Sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "tick"), 3) << "at 10, 9 and 8";
    // Back to calm when time is added again.
    GameControl::tiempo = 30;
    game.Step();
    EXPECT_EQ(clock.color.r, calm.r);
}
}  // namespace
