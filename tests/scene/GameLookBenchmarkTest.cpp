// Frame time of the whole game with its full look at 1280x720: the menu
// over the landing place, then a flight at full speed over a village with
// the breath held, houses catching fire and archers shooting. Prints the figures; the 60 fps target (16.7 ms)
// is read from them, not asserted. Leaves frames in /tmp to look at.
#if defined(EMBERKEEP_DESKTOP)
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Joystick.h"
#include "platform/ParticleSystem.h"
#include "platform/SdlTestSupport.h"
#include "platform/Slider.h"
#include "world/Casa.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

namespace {
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Timing {
    std::vector<double> renderMs, frameMs;
    void Print(const char* what, SdlPlatform& platform) const {
        double mean = 0;
        for (double v : frameMs) mean += v;
        mean /= static_cast<double>(frameMs.size());
        auto stats = platform.renderer().stats();
        std::printf("[ bench    ] %s: whole frame mean %.2f ms (%.0f fps), median %.2f ms, p95 %.2f ms; render median %.2f ms\n",
                    what, mean, 1000 / mean, Percentile(frameMs, 0.5), Percentile(frameMs, 0.95),
                    Percentile(renderMs, 0.5));
        std::printf("[ bench    ] %s: %d instances in %d world draws (%d culled), %d particles\n", what,
                    stats.world.instances, stats.world.drawCalls, stats.world.culled, stats.world.particles);
    }
};

class GameLook : public ::testing::Test {
protected:
    void SetUp() override { SDLTEST_OPEN_OR_SKIP(platform, 1280, 720); }

    // Frames of the game, each stepped and drawn and finished on the GPU.
    Timing Run(int frames) {
        Timing t;
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            game.Step();
            auto t1 = std::chrono::steady_clock::now();
            platform->Render(*game.scene);
            glFinish();
            auto t2 = std::chrono::steady_clock::now();
            t.renderMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            t.frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
        return t;
    }

    static void SetAlight(GameObject& house) {
        auto* casa = house.GetComponent<Casa>();
        casa->capturado = true;
        casa->fuego->GetComponent<ParticleSystem>()->Play();
        int dir = 1;
        for (const ObjRef& who : {casa->personaje_1, casa->personaje_2}) {
            if (!who) continue;
            who->SetActive(true);
            auto* p = who->GetComponent<Personaje>();
            p->casa_quemada = true;
            p->dir = dir;
            dir = -dir;
        }
    }

    std::unique_ptr<SdlPlatform> platform;
    TestGame game;
};

TEST_F(GameLook, MenuAndFlightOverAVillageAt1280x720) {
    std::printf("[ bench    ] %s\n", platform->glDescription().c_str());
    game.StepSeconds(10.5);
    Run(20);  // warm up: every mesh and picture goes to the GPU once
    Run(120).Print("menu", *platform);
    platform->SaveScreenshot("/tmp/emberkeep_look_menu.png");

    game.Click("BtPlay");
    ASSERT_TRUE(game.StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 15));
    // Straight on at full speed reaches the next village, breath held over it;
    // every village burns, its peasants out and running, as the breath leaves them.
    game.Get<Slider>("SliderSpeed")->SetValue(10);
    for (int i = 0; i < 4; ++i)
        for (const ObjRef& house : game.Get<Terreno>("Terreno" + std::to_string(i))->_Casas) SetAlight(*house);
    game.StepSeconds(7);
    game.Down("BtFuego");
    Timing flight = Run(240);
    game.Up("BtFuego");
    flight.Print("flight over a burning village, breath held", *platform);
    platform->SaveScreenshot("/tmp/emberkeep_look_flight.png");
    SUCCEED();
}
}  // namespace
#endif
