// Input reaches only what a player could touch: a scripted click lands where
// a finger would, Back closes an advert before anything beneath it, and a
// device's acceleration is kept to what a device could report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScriptedGame.h"
#include "game/GameControl.h"
#include "dragon/DragonControl.h"

namespace {
// The appearance button in the menu brings up an advert over its screen.
constexpr const char* kAdvertUp = "11 click BtApariencia\n";

void ExpectAdvertUpOverTheAppearanceScreen(ScriptedGame& g) {
    ASSERT_EQ(g.run.adverts().ShownCount(), 1);
    ASSERT_TRUE(g.Active("Canvas_Publicidad"));
    ASSERT_TRUE(g.Active("Canvas_Apariencia"));
}
}  // namespace

TEST(InputReach, AScriptedClickReachesNothingOffTheScreenOrUnderTheAdvert) {
    // Both buttons are on the menu, slid off the screen beneath the advert.
    struct Case {
        const char* button;
    };
    for (const Case& c : {Case{"BtSonido"}, Case{"BtExit"}}) {
        ScriptedGame g(std::string(kAdvertUp) + "11.5 click " + c.button + "\n");
        g.StepTo(11.4);
        ExpectAdvertUpOverTheAppearanceScreen(g);
        int volume = g.store->GetInt("volumen");
        g.StepTo(11.6);
        EXPECT_FALSE(g.run.failed()) << g.run.error();
        EXPECT_FALSE(g.run.Finished()) << c.button << " ended the run from under the advert";
        EXPECT_EQ(g.store->GetInt("volumen"), volume) << c.button << " switched the sound from under the advert";
        EXPECT_FALSE(g.run.audio().paused()) << c.button;
        EXPECT_TRUE(g.Active("Canvas_Publicidad")) << c.button;
    }
}

TEST(InputReach, EscapeAndGamepadBCloseTheAdvertAndLeaveTheScreenBeneath) {
    for (bool pad : {false, true}) {
        ScriptedGame g(std::string(kAdvertUp) + (pad ? "" : "11.5 key Escape down\n11.5 key Escape up\n"));
        g.StepTo(11.4);
        ExpectAdvertUpOverTheAppearanceScreen(g);
        if (pad)
            g.run.Step([&] {
                g.run.input().Pad(g.run.scene(), InputRouter::PadButton::B, true);
                g.run.input().Pad(g.run.scene(), InputRouter::PadButton::B, false);
            });
        g.StepTo(13);
        EXPECT_FALSE(g.Active("Canvas_Publicidad")) << (pad ? "gamepad B" : "Escape") << " left the advert up";
        EXPECT_TRUE(g.Active("Canvas_Apariencia")) << (pad ? "gamepad B" : "Escape") << " closed the screen beneath";
        EXPECT_EQ(GameControl::CanvasActivado, g.Find("Canvas_Apariencia"));
    }
}

TEST(InputReach, HugeAccelerationsLeaveTheTiltSteeringWorking) {
    const char* accels[] = {"3e38 3e38 -3e38", "-3e38 0 -1", "0 3e38 0", "1e30 -1e30 1e30"};
    for (const char* accel : accels) {
        ScriptedGame g(std::string("11 click BtPlay\n20 accel ") + accel + "\n22 accel 0.3 0 -0.95\n",
                       [](MemoryStore& s) { s.SetString("control", "acelerometro"); });
        ASSERT_TRUE(g.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
        g.StepTo(21);
        Vec3 read = g.run.device().Acceleration();
        for (float v : {read.x, read.y, read.z}) EXPECT_LE(std::fabs(v), 10.0f) << accel;
        auto* dc = g.Find("Dragon")->GetComponent<DragonControl>();
        EXPECT_TRUE(std::isfinite(dc->camaraPitchY)) << accel;
        float before = dc->camaraPitchY;
        g.StepTo(24);
        // A sane tilt afterwards still turns the dragon.
        EXPECT_TRUE(std::isfinite(dc->camaraPitchY)) << accel;
        EXPECT_NE(dc->camaraPitchY, before) << accel;
    }
}
