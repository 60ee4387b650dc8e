// The dragon's animation in the whole game: what its clips raise and when,
// from the opening of the presentation to the naps after a game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Animator.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"

using Estado = GameControl::Estado;

namespace {
struct Heard {
    double t;
    std::string sound;
};

// Steps for `seconds`, noting each one-shot with the time it was played.
std::vector<Heard> Listen(TestGame& g, double seconds, const std::function<void()>& eachFrame = [] {}) {
    std::vector<Heard> heard;
    double end = Time::time + seconds;
    while (Time::time < end - 1e-9) {
        g.Step();
        for (auto& s : g.Sounds()) heard.push_back({Time::time, s});
        eachFrame();
    }
    return heard;
}

const Heard* First(const std::vector<Heard>& heard, const std::string& sound, double after = -1) {
    for (const Heard& h : heard)
        if (h.sound == sound && h.t > after) return &h;
    return nullptr;
}

int Count(const std::vector<Heard>& heard, const std::string& sound) {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.sound == sound; }));
}

TEST(DragonAnimation, TheOpeningSnoresRoarsAndBreathesFireThenIdlesForTheMenu) {
    TestGame g;
    ParticleSystem& breath = *g.Get<ParticleSystem>("Fuego");
    double lit = -1, out = -1;
    auto heard = Listen(g, 9.9, [&] {
        if (breath.isEmitting() && lit < 0) lit = Time::time;
        if (!breath.isEmitting() && lit >= 0 && out < 0) out = Time::time;
    });
    ASSERT_EQ(GameControl::estado, Estado::presentacion);
    const Heard* snore = First(heard, "roncar");
    const Heard* roar = First(heard, "rugido");
    ASSERT_NE(snore, nullptr);
    ASSERT_NE(roar, nullptr);
    EXPECT_LT(snore->t, roar->t);
    ASSERT_GT(lit, roar->t);
    EXPECT_NEAR(out - lit, 2, 2 * g.dt);
    EXPECT_EQ(g.gc().animatorDragon->CurrentStateName(), "Idle01");
    // The menu is quiet: "Idle01" raises nothing.
    g.ToMenu();
    g.Sounds();
    EXPECT_TRUE(Listen(g, 6).empty());
}

TEST(DragonAnimation, TheWingsBeatFasterAsTheSpeedSliderRises) {
    TestGame g;
    g.StartGame();
    auto slow = Listen(g, 4);
    g.Get<Slider>("SliderSpeed")->SetValue(10);
    auto fast = Listen(g, 4);
    // At rest one beat in four seconds; at full speed more than four a second.
    EXPECT_LE(Count(slow, "aleteo"), 2);
    EXPECT_GE(Count(fast, "aleteo"), 15);
}

TEST(DragonAnimation, TheGameOverLandsStrikesAtTheViewerBitesAndNapsUntilTheNextGame) {
    TestGame g;
    g.StartGame();
    GameControl::tiempo = 0.01f;
    Image& glass = *g.Get<Image>("Cristal");
    double glassOn = -1, glassOff = -1;
    auto heard = Listen(g, 14, [&] {
        if (glass.enabled && glassOn < 0) glassOn = Time::time;
        if (!glass.enabled && glassOn >= 0 && glassOff < 0) glassOff = Time::time;
    });
    ASSERT_EQ(GameControl::estado, Estado::gameover);
    const Heard* beat = First(heard, "aleteo");
    ASSERT_NE(beat, nullptr);
    const Heard* strike = First(heard, "atacar", beat->t);
    ASSERT_NE(strike, nullptr);
    // The strike comes as the dragon has landed facing the viewer.
    EXPECT_GT(strike->t - beat->t, 2.5);
    const Heard* crack = First(heard, "cristal", strike->t - 1e-6);
    ASSERT_NE(crack, nullptr);
    EXPECT_LT(crack->t - strike->t, 0.2);
    EXPECT_NEAR(glassOn, crack->t, 1e-6);
    EXPECT_NEAR(glassOff - glassOn, 0.7, 2 * g.dt);
    const Heard* bite = First(heard, "muerde", strike->t);
    ASSERT_NE(bite, nullptr);
    const Heard* snore = First(heard, "roncar", bite->t);
    ASSERT_NE(snore, nullptr);
    EXPECT_GE(Count(heard, "roncar"), 2);

    // The dragon answers a new game from its rest: play starts again.
    ASSERT_TRUE(g.StepUntil([&] { return !g.Active("Canvas_Publicidad") && g.Active("BtPlay"); }, 10));
    g.Click("BtPlay");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == Estado::play; }, 12));
    EXPECT_EQ(g.gc().animatorDragon->CurrentStateName(), "Volar");
}
}  // namespace
