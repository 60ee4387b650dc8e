// Frame time of the whole game with its full look at 1280x720, drawn by the
// desktop back end: the menu over the landing place, then the worst case,
// the frames that cost most in flight. Those are the ones low over a
// village: many trees and houses in view at a shallow angle, fire and smoke
// close to the camera, the breath flowing and the score's pop-ups in the
// UI. So the autopilot plays (it skims the ground from village to village,
// breathing at what it burns) while every house of the four tiles burns,
// and the slowest twentieth of its frames is the figure. Prints the figures
// and leaves two frames as PNGs to look at.
//
//   bench_GameLookBench [FOLDER [SECONDS]]   the pictures go to FOLDER
//                                            (default /tmp); SECONDS of
//                                            game time in flight (default 30)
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
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameRun.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "platform/ParticleSystem.h"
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
    struct Drawn {
        int particles = 0, instances = 0, draws = 0, uiDraws = 0;
    };
    std::vector<double> renderMs, frameMs;
    std::vector<Drawn> drawn;
    void Print(const char* what) const {
        double mean = 0;
        for (double v : frameMs) mean += v;
        mean /= static_cast<double>(frameMs.size());
        std::printf("%s: whole frame mean %.2f ms (%.0f fps), median %.2f ms, p95 %.2f ms; render median %.2f ms, p95 %.2f ms\n",
                    what, mean, 1000 / mean, Percentile(frameMs, 0.5), Percentile(frameMs, 0.95),
                    Percentile(renderMs, 0.5), Percentile(renderMs, 0.95));
        // What the slowest twentieth drew, beside the middle tenth.
        std::vector<std::size_t> order(frameMs.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return frameMs[a] < frameMs[b]; });
        auto describe = [&](const char* which, std::size_t from, std::size_t to) {
            if (to <= from) return;
            double ms = 0, particles = 0, instances = 0, draws = 0, uiDraws = 0;
            for (std::size_t k = from; k < to; ++k) {
                const Drawn& d = drawn[order[k]];
                ms += frameMs[order[k]];
                particles += d.particles, instances += d.instances, draws += d.draws, uiDraws += d.uiDraws;
            }
            const double n = static_cast<double>(to - from);
            std::printf("%s: %s: %.2f ms, %.0f particles, %.1f instances in %.1f world draws, %.1f UI draws (means)\n",
                        what, which, ms / n, particles / n, instances / n, draws / n, uiDraws / n);
        };
        const std::size_t n = order.size();
        describe("middle tenth of the frames", n * 45 / 100, n * 55 / 100);
        describe("slowest 5% of the frames", n * 95 / 100, n);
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
    Timing Draw(int frames, const std::function<void()>& input = {}) {
        Timing t;
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            run.Step(input);
            auto t1 = std::chrono::steady_clock::now();
            platform->Render(run.scene());
            glFinish();
            auto t2 = std::chrono::steady_clock::now();
            t.renderMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            t.frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            const auto stats = platform->renderer().stats();
            t.drawn.push_back({stats.world.particles, stats.world.instances, stats.world.drawCalls, stats.uiDrawCalls});
        }
        return t;
    }
    // One more step, its frame kept to be saved as a picture.
    bool Picture(const std::string& path, const std::function<void()>& input = {}) {
        run.Step(input);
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
    const double seconds = argc > 2 ? std::atof(argv[2]) : 30;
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
    look.Draw(120).Print("menu");
    const std::string menuShot = folder + "/emberkeep_look_menu.png";
    look.Picture(menuShot);

    // From here the autopilot plays, as a player's inputs; its dumps are
    // not wanted.
    std::ostringstream dumps;
    Autopilot pilot(look.run, dumps);
    auto fly = [&] { pilot.Act(); };
    for (int i = 0; i < 15 * 60 && GameControl::estado != GameControl::Estado::play; ++i) look.run.Step(fly);
    if (GameControl::estado != GameControl::Estado::play) {
        std::fprintf(stderr, "play did not begin within 15 s of game time\n");
        return 1;
    }
    for (int i = 0; i < 4; ++i)
        for (const ObjRef& house : look.Find("Terreno" + std::to_string(i))->GetComponent<Terreno>()->_Casas)
            SetAlight(*house);
    look.Draw(60, fly);  // the flight's own meshes and pictures go to the GPU once
    Timing flight = look.Draw(static_cast<int>(seconds * 60), fly);
    const std::string flightShot = folder + "/emberkeep_look_flight.png";
    look.Picture(flightShot, fly);
    flight.Print("worst case: autopilot low over villages, every house burning");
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
