// Frame time of the whole game with its full look at 1280x720, drawn by the
// desktop back end: the menu over the landing place, then a flight at full
// speed over a village with the breath held, houses catching fire and
// archers shooting. Prints the figures (the 60 fps target, 16.7 ms, is read
// from them) and leaves the two frames as PNGs to look at.
//
//   bench_GameLookBench [FOLDER]   the pictures go to FOLDER (default /tmp)
//
// SDL's offscreen video driver unless SDL_VIDEODRIVER says otherwise.
#if defined(EMBERKEEP_DESKTOP)
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"
#include "platform/Time.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlPlatform.h"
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
        std::printf("%s: whole frame mean %.2f ms (%.0f fps), median %.2f ms, p95 %.2f ms; render median %.2f ms\n",
                    what, mean, 1000 / mean, Percentile(frameMs, 0.5), Percentile(frameMs, 0.95),
                    Percentile(renderMs, 0.5));
        std::printf("%s: %d instances in %d world draws (%d culled), %d particles\n", what, stats.world.instances,
                    stats.world.drawCalls, stats.world.culled, stats.world.particles);
    }
};

struct Look {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    GameRun run;
    std::unique_ptr<SdlPlatform> platform;

    bool Open(std::string& error) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WindowOptions window;
        window.width = 1280;
        window.height = 720;
        window.title = "bench";
        platform = SdlPlatform::Create(window, &error);
        if (!platform) return false;
        platform->SetFrameCap(0);
        platform->SetVsync(false);
        // Straight into the window, as the game's window draws; the two
        // pictures come from one frame kept apart for them.
        platform->SetDirectDraw(true);
        store->SetInt("MostrarAlInicio", 0);
        RunSetup setup;
        setup.seed = 1;
        setup.systemLanguage = SystemLanguage::English;
        setup.store = store;
        setup.network = false;
        return run.Start(std::move(setup), error);
    }
    GameObject* Find(const std::string& name) { return run.scene().FindAll(name).front(); }
    void StepSeconds(double seconds, const std::function<void()>& input = {}) {
        const double end = Time::time + seconds;
        while (Time::time < end - 1e-9) run.Step(input);
    }
    // Steps, each drawn and finished on the GPU.
    Timing Draw(int frames) {
        Timing t;
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            run.Step();
            auto t1 = std::chrono::steady_clock::now();
            platform->Render(run.scene());
            glFinish();
            auto t2 = std::chrono::steady_clock::now();
            t.renderMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            t.frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
        return t;
    }
    // One more step, its frame kept to be saved as a picture.
    bool Picture(const std::string& path) {
        run.Step();
        platform->KeepNextFrame();
        platform->Render(run.scene());
        return platform->SaveScreenshot(path);
    }
};

// A house burning with its residents out and running, as the breath leaves them.
void SetAlight(GameObject& house) {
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
}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    Look look;
    std::string error;
    if (!look.Open(error)) {
        std::fprintf(stderr, "no GL ES 3 window or game here: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s; frames drawn %s\n", look.platform->glDescription().c_str(),
                look.platform->renderer().direct() ? "straight into the window" : "offscreen, then copied to the window");
    look.StepSeconds(10.5);
    look.Draw(20);  // warm up: every mesh and picture goes to the GPU once
    look.Draw(120).Print("menu", *look.platform);
    const std::string menuShot = folder + "/emberkeep_look_menu.png";
    look.Picture(menuShot);

    GameObject* play = look.Find("BtPlay");
    look.run.Step([&] { look.run.scene().ui.Tap(*play, 1); });
    for (int i = 0; i < 15 * 60 && GameControl::estado != GameControl::Estado::play; ++i) look.run.Step();
    if (GameControl::estado != GameControl::Estado::play) {
        std::fprintf(stderr, "play did not begin within 15 s of game time\n");
        return 1;
    }
    // Straight on at full speed reaches the next village, breath held over it.
    look.Find("SliderSpeed")->GetComponent<Slider>()->SetValue(10);
    for (int i = 0; i < 4; ++i)
        for (const ObjRef& house : look.Find("Terreno" + std::to_string(i))->GetComponent<Terreno>()->_Casas)
            SetAlight(*house);
    look.StepSeconds(7);
    GameObject* breath = look.Find("BtFuego");
    look.run.Step([&] { look.run.scene().ui.PressAt(*breath, 2); });
    Timing flight = look.Draw(240);
    const std::string flightShot = folder + "/emberkeep_look_flight.png";
    look.Picture(flightShot);
    look.run.Step([&] { look.run.scene().ui.ReleaseAt(*breath, 2); });
    flight.Print("flight over a burning village, breath held", *look.platform);
    std::printf("pictures: %s %s\n", menuShot.c_str(), flightShot.c_str());
    return 0;
}
#else
#include <cstdio>
int main() {
    std::puts("this build has no desktop back end to draw with");
    return 0;
}
#endif
