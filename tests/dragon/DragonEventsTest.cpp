// The dragon's animation events in the whole game: which of them keep quiet
// with a screen open or in pause, the animated breath and its stop, and the
// flash of the glass over the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Animator.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/Selectable.h"
#include "platform/Slider.h"
#include "services/SoundManager.h"

using Estado = GameControl::Estado;

namespace {
bool Has(const std::vector<std::string>& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

// Fires an event as the dragon's animation does, by name on the animated object.
std::vector<std::string> Fire(TestGame& g, const std::string& event) {
    // Sounds() hands over the one-shots gathered so far and starts afresh, so this call throws
    // away what came before the event. The list returned below covers the event and the one frame
    // after it.
    g.Sounds();
    g.Find("Dragon")->SendMessage(event);
    g.Step();
    return g.Sounds();
}

Image& Glass(TestGame& g) { return *g.Get<Image>("Cristal"); }
ParticleSystem& Breath(TestGame& g) { return *g.Get<ParticleSystem>("Fuego"); }
// Looked up at each call and not kept, because every test builds its own TestGame.
AudioSource& BreathSound() { return *SoundManager::Instance->audioSource_LanzarFuego; }

struct EventCase {
    const char* event;
    const char* sound;
    // True where an open screen must hold the sound back, false where the sound must still be
    // heard.
    bool quietWithAScreenOpen;
};

// The event names also become the test names below, so they must be unique and hold just letters,
// digits and underscores.
const EventCase kEvents[] = {
    {"PlaySoundAtackBasic", "muerde", true}, {"PlaySoundRugido", "rugido", true},
    {"PlaySoundAtackCamara", "atacar", true}, {"Cristal_Animation", "cristal", true},
    {"PlaySoundAleteo", "aleteo", false},     {"PlaySoundRoncar", "roncar", false},
};

class EventWithAScreen : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventWithAScreen, TheAttacksAndTheFlashWaitForTheScreenToClose) {
    const EventCase c = GetParam();
    TestGame g;
    g.ToMenu();
    ASSERT_EQ(GameControl::CanvasActivado, nullptr);
    // The event must be heard with no screen open first, or the silence checked later would prove
    // nothing.
    EXPECT_TRUE(Has(Fire(g, c.event), c.sound));
    g.StepSeconds(1);  // any flash is over

    g.Click("BtCreditos");
    g.StepSeconds(1);
    ASSERT_NE(GameControl::CanvasActivado, nullptr);
    // For "muerde" the flag is true, so Has must give false; for "aleteo" it is false, so Has must
    // give true.
    EXPECT_EQ(Has(Fire(g, c.event), c.sound), !c.quietWithAScreenOpen);
    // The flash from the first firing lasts 0.7 s and has long ended, so a lit glass here could
    // come only from the second.
    EXPECT_FALSE(Glass(g).enabled);
}

INSTANTIATE_TEST_SUITE_P(Events, EventWithAScreen, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.event); });

TEST(DragonEvents, ABreathStillBurstsOutWithAScreenOpen) {
    TestGame g;
    g.ToMenu();
    g.Click("BtConfigurar");
    g.StepSeconds(1);
    ASSERT_NE(GameControl::CanvasActivado, nullptr);
    // The returned one-shots are ignored: the breath sounds through an AudioSource of its own,
    // which is asked directly.
    Fire(g, "PlaySoundFuego");
    EXPECT_TRUE(Breath(g).isEmitting());
    EXPECT_TRUE(BreathSound().isPlaying());
}

TEST(DragonEvents, InPauseTheWingBeatsAreSilentWhileTheFlightAnimationGoesOn) {
    TestGame g;
    g.StartGame();
    // At rest a beat comes about once in four seconds, and two quiet seconds in pause could be a
    // mere gap. At 10 the same two seconds hold at least four beats.
    g.Get<Slider>("SliderSpeed")->SetValue(10);
    Animator& a = *g.gc().animatorDragon;
    ASSERT_EQ(a.CurrentStateName(), "Volar");
    g.Sounds();
    g.StepSeconds(2);
    auto flying = g.Sounds();
    EXPECT_GE(std::count(flying.begin(), flying.end(), "aleteo"), 4);

    g.Click("BtPausa");
    ASSERT_EQ(GameControl::estado, Estado::pausa);
    g.Sounds();
    float before = a.StateTime();
    g.StepSeconds(2);
    EXPECT_EQ(a.CurrentStateName(), "Volar");
    // Tested for a difference, not for growth, so the check also holds if the state's time starts
    // over with a new loop.
    EXPECT_NE(a.StateTime(), before);
    EXPECT_FALSE(Has(g.Sounds(), "aleteo"));
    // Sent by hand, the event is silent too, so the silence does not depend on the clip failing to
    // raise it.
    EXPECT_FALSE(Has(Fire(g, "PlaySoundAleteo"), "aleteo"));
    // The pause silences only the wings.
    EXPECT_TRUE(Has(Fire(g, "PlaySoundRugido"), "rugido"));
    EXPECT_TRUE(Has(Fire(g, "PlaySoundRoncar"), "roncar"));
}

struct BreathCase {
    Sound_fuego kind;
    const char* clip;
};

class AnimatedBreath : public ::testing::TestWithParam<BreathCase> {};

// A breath brings its own stop two seconds later, and a new breath does not cancel the earlier
// stop. Lit at 0 s and again at about 1 s, the flame goes out at 2 s, after one second of the
// second breath.
TEST_P(AnimatedBreath, ASecondBreathWithinTwoSecondsIsCutShortByTheFirstStop) {
    TestGame g;
    g.ToMenu();
    GameControl::DragonFuego = GetParam().kind;
    const double first = Time::time;
    Fire(g, "PlaySoundFuego");
    EXPECT_TRUE(Breath(g).isEmitting());
    ASSERT_TRUE(BreathSound().isPlaying());
    EXPECT_EQ(BreathSound().clip()->name, GetParam().clip);

    g.StepSeconds(1);
    Fire(g, "PlaySoundFuego");
    // The limit of 3 s would also reach the second breath's stop, at about 3 s from the start; the
    // time check that follows tells the two apart.
    ASSERT_TRUE(g.StepUntil([&] { return !Breath(g).isEmitting(); }, 3));
    EXPECT_NEAR(Time::time - first, 2, g.dt * 1.01);
    EXPECT_FALSE(BreathSound().isPlaying());
    // The second stop finds it stopped already, and nothing lights it again.
    g.StepSeconds(1.5);
    // By now about 3.5 s have passed since the first breath, so the second stop, due at about 3 s,
    // has run as well.
    EXPECT_FALSE(Breath(g).isEmitting());
    EXPECT_FALSE(BreathSound().isPlaying());
}

const BreathCase kBreaths[] = {
    {Sound_fuego::fuego, "fuego"}, {Sound_fuego::sonico, "sonico"}, {Sound_fuego::electrico, "electrico"}};

INSTANTIATE_TEST_SUITE_P(Skins, AnimatedBreath, ::testing::ValuesIn(kBreaths),
                         [](const auto& info) { return std::string(info.param.clip); });

TEST(DragonEvents, TheGlassFlashesWhiteAndFadesForSevenTenthsOfASecond) {
    TestGame g;
    g.ToMenu();
    Image& glass = Glass(g);
    ASSERT_FALSE(glass.enabled);
    // Sent directly and not through Fire, whose extra frame would take a second fade step before
    // the first could be checked.
    g.Find("Dragon")->SendMessage("Cristal_Animation");
    // Shown, and its first fade step taken, within the event.
    EXPECT_TRUE(glass.enabled);
    EXPECT_FLOAT_EQ(glass.color.a, 1 - 4 * g.dt);
    EXPECT_EQ(glass.color.r, 1);
    EXPECT_EQ(glass.color.g, 1);
    EXPECT_EQ(glass.color.b, 1);
    float alpha = glass.color.a;
    g.Step();
    // Each frame keeps the same share of the alpha: with a frame of 0.02 s it goes 1, 0.92,
    // 0.8464. It never quite reaches zero that way, so the flash ends by the image being disabled.
    EXPECT_FLOAT_EQ(glass.color.a, alpha * (1 - 4 * g.dt));

    // A screen opened meanwhile does not cut the flash short.
    g.Click("BtCreditos");
    // The clock has moved on since the glass lit, so the start is reckoned back by two frames.
    const double shown = Time::time - 2 * g.dt;
    ASSERT_TRUE(g.StepUntil([&] { return !glass.enabled; }, 1));
    EXPECT_GT(Time::time - shown, 0.7);
    EXPECT_LT(Time::time - shown, 0.7 + 2 * g.dt);
}

TEST(DragonEvents, TheGlassLiesOverEveryPanelButTheAdvertAndTakesNoTaps) {
    TestGame g;
    g.ToMenu();
    GameObject* canvas = g.Find("Canvas");
    std::vector<std::string> order;
    for (Transform* child : canvas->transform.children()) order.push_back(child->gameObject().name);
    auto glass = std::find(order.begin(), order.end(), "Cristal");
    ASSERT_NE(glass, order.end());
    // Checked before the next line reads the element after the glass.
    ASSERT_NE(glass + 1, order.end());
    EXPECT_EQ(*(glass + 1), "Canvas_Publicidad");
    EXPECT_EQ(glass + 2, order.end());
    // Under it: the panels, the red flash at the screen's edges after a hit,
    // the figures rising from the world and the arrow to the next village.
    for (auto it = order.begin(); it != glass; ++it) {
        if (*it == "Destello" || *it == "MarcasMundo" || *it == "GuiaAldea") continue;
        // With a start position of 0, rfind can match just at the beginning of the name, which
        // makes this a prefix test.
        EXPECT_EQ(it->rfind("Canvas_", 0), 0u) << *it;
    }

    g.Find("Dragon")->SendMessage("Cristal_Animation");
    // The glass must be lit while the tap is aimed, or finding the button under it would show
    // nothing.
    ASSERT_TRUE(Glass(g).enabled);
    Vec2 at;
    ASSERT_TRUE(UiSystem::CentreOf(*g.Find("BtPlay"), at));
    Selectable* target = g.scene->ui.TargetAt(at);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject().name, "BtPlay");
}

TEST(DragonEvents, WithTheSoundSwitchOffEverythingIsSilentButTheBreathAndTheFlashStillShow) {
    TestGame g;
    g.ToMenu();
    g.Click("BtSonido");
    ASSERT_EQ(g.store->GetInt("volumen"), 0);
    // No screen is open here, so the table's flag plays no part and all six must be silent.
    for (const EventCase& c : kEvents) EXPECT_FALSE(Has(Fire(g, c.event), c.sound)) << c.event;
    // The flash was the fourth event, and two frames for the last two events are well within its
    // 0.7 s. Longer waits in the loop would let it end before this check.
    EXPECT_TRUE(Glass(g).enabled);
    Fire(g, "PlaySoundFuego");
    EXPECT_TRUE(Breath(g).isEmitting());
    EXPECT_FALSE(BreathSound().isPlaying());
}
}  // namespace
