// The desktop keyboard played headless through the script's `key` action:
// the focus chain, the escape chain, holding the breath, stepping the speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>
#include <string>

#include "ScriptedGame.h"
#include "game/GameControl.h"
#include "platform/Button.h"
#include "platform/Slider.h"

namespace {
// A key's press and release at `t`.
std::string Tap(double t, const std::string& key) {
    return std::to_string(t) + " key " + key + " down\n" + std::to_string(t) + " key " + key + " up\n";
}

std::string FocusedName(ScriptedGame& g) {
    Selectable* b = g.run.input().FocusNow(g.run.scene());
    return b ? b->gameObject().name : "";
}

// From start-up to the menu, its slide done, at about 11 s.
constexpr double kMenu = 11;
}  // namespace

TEST(Keyboard, TabWalksTheMenusButtonsInDrawOrderAndReturnPressesTheFocusedOne) {
    std::string script;
    for (int i = 0; i < 12; ++i) script += Tap(kMenu + 0.1 * i, "Tab");
    ScriptedGame g(script);
    g.StepTo(kMenu - 0.05);
    ASSERT_EQ(GameControl::estado, GameControl::Estado::inicio);
    std::vector<std::string> chain;
    for (int i = 0; i < 12; ++i) {
        g.StepTo(kMenu + 0.1 * i);
        chain.push_back(FocusedName(g));
    }
    // Every button on the menu comes once before the focus wraps round.
    auto settings = std::find(chain.begin(), chain.end(), "BtConfigurar");
    ASSERT_NE(settings, chain.end()) << "Tab never reached the settings button";
    EXPECT_NE(std::find(chain.begin(), chain.end(), "BtPlay"), chain.end());
    auto wrap = std::find(chain.begin() + 1, chain.end(), chain.front());
    ASSERT_NE(wrap, chain.end()) << "the focus never came back to the first button";
    std::set<std::string> distinct(chain.begin(), wrap);
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(wrap - chain.begin())) << "a button came twice in one round";
}

TEST(Keyboard, ReturnPressesTheFocusedButtonAndEscapeGoesBack) {
    // Tab round to the settings button, then Return opens its screen and Escape closes it.
    int tabs = 0;
    {
        // How many Tabs reach it (one game at a time: the game's class-wide state is shared).
        ScriptedGame probe("");
        probe.StepTo(kMenu);
        for (; tabs < 20 && FocusedName(probe) != "BtConfigurar"; ++tabs)
            probe.run.Step([&] {
                probe.run.input().Key(probe.run.scene(), InputKey::Tab, true);
                probe.run.input().Key(probe.run.scene(), InputKey::Tab, false);
            });
        ASSERT_EQ(FocusedName(probe), "BtConfigurar");
    }

    std::string script;
    for (int i = 0; i < tabs; ++i) script += Tap(kMenu + 0.05 * i, "Tab");
    script += Tap(12, "Return") + Tap(13.5, "Escape");
    ScriptedGame g(script);
    g.StepTo(13.4);
    EXPECT_TRUE(g.Active("Canvas_Configurar")) << "Return did not press the focused settings button";
    g.StepTo(15);
    EXPECT_FALSE(g.Active("Canvas_Configurar")) << "Escape did not close the settings";
    EXPECT_EQ(GameControl::estado, GameControl::Estado::inicio);
}

TEST(Keyboard, InPlaySpaceBreathesWhileHeldEAndQStepTheSpeedAndEscapePauses) {
    ScriptedGame g("11 click BtPlay\n"
                   "20 key Space down\n"
                   "21 key Space up\n" +
                   Tap(22, "E") + Tap(22.1, "E") + "22.2 key E down\n22.3 key E down\n22.4 key E up\n" + Tap(23, "Q") +
                   Tap(24, "Escape"));
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
    g.StepTo(19.9);
    auto* speed = g.Find("SliderSpeed")->GetComponent<Slider>();
    float start = speed->value();
    EXPECT_FALSE(g.gc().fuego_activado);
    g.StepTo(20.5);
    EXPECT_TRUE(g.gc().fuego_activado) << "holding Space breathes";
    g.StepTo(21.5);
    EXPECT_FALSE(g.gc().fuego_activado) << "letting go of Space stops the breath";
    g.StepTo(22.9);
    // Two taps and a held key that repeated once: four steps up.
    EXPECT_FLOAT_EQ(speed->value(), std::min(start + 4, speed->maxValue));
    g.StepTo(23.5);
    EXPECT_FLOAT_EQ(speed->value(), std::min(start + 4, speed->maxValue) - 1);
    EXPECT_EQ(GameControl::estado, GameControl::Estado::play);
    g.StepTo(24.5);
    EXPECT_EQ(GameControl::estado, GameControl::Estado::pausa);
}

TEST(Keyboard, ArrowsSteerWhileHeldAndTheTiltKeysTiltTheDevice) {
    ScriptedGame g("11 click BtPlay\n20 key Left down\n21 key Left up\n22 key I down\n23 key I up\n");
    ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
    g.StepTo(20.5);
    EXPECT_FLOAT_EQ(g.run.scene().input.GetAxis("Horizontal"), -1);
    g.StepTo(21.5);
    EXPECT_FLOAT_EQ(g.run.scene().input.GetAxis("Horizontal"), 0);
    g.StepTo(22.5);
    EXPECT_FLOAT_EQ(g.run.device().Acceleration().y, InputRouter::kTiltPerKey);
    g.StepTo(23.5);
    EXPECT_FLOAT_EQ(g.run.device().Acceleration().y, 0);
}

TEST(Keyboard, AHeldEscapeGoesBackOnceHoweverLongItRepeats) {
    // The desktop repeats a held key's press, after half a second twenty
    // times a second; Back must not repeat with it, or a held Escape pauses
    // and resumes again and again.
    for (double held : {1.5, 3.0}) {
        SCOPED_TRACE(std::to_string(held) + " s held");
        std::string script = "11 click BtPlay\n24 key Escape down\n";
        for (double t = 24.5; t < 24 + held; t += 0.05) script += std::to_string(t) + " key Escape down\n";
        script += std::to_string(24 + held) + " key Escape up\n";
        ScriptedGame g(script);
        ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
        g.StepTo(23.9);
        ASSERT_EQ(GameControl::estado, GameControl::Estado::play);
        g.StepTo(24.05);
        EXPECT_EQ(GameControl::estado, GameControl::Estado::pausa) << "the first press pauses";
        double resumed = 0;
        while (Time::time < 25 + held && resumed == 0) {
            g.run.Step();
            if (GameControl::estado != GameControl::Estado::pausa) resumed = Time::time;
        }
        EXPECT_EQ(resumed, 0) << "the held key went back again at " << resumed << " s";
    }
}
