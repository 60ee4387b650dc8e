// Cost of one headless step of the whole game, as every run steps it
// (GameRun: HTTP poll, adverts, input, the scene, audio): in the menu, and in
// play with the dragon flying over the villages and breathing. Prints medians in ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <cstdlib>
#include <functional>

#include "app/GameRun.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "platform/Slider.h"
#include "platform/Time.h"

namespace {
// A Game that exists is a started one, because the constructor ends the process when Start fails.
// The store is shared with the run through the setup.
struct Game {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    GameRun run;
    Game() {
        store->SetInt("MostrarAlInicio", 0);
        RunSetup setup;
        setup.seed = 7;
        setup.systemLanguage = SystemLanguage::English;
        setup.store = store;
        std::string error;
        if (!run.Start(std::move(setup), error)) {
            std::fprintf(stderr, "cannot start the game: %s\n", error.c_str());
            std::exit(1);
        }
    }
    Scene& scene() { return run.scene(); }
    // The name must belong to at least one object in the scene, since front() needs a non-empty
    // result; of several matches the first is taken.
    GameObject* Find(const char* name) { return scene().FindAll(name).front(); }
    void Frame(const std::function<void()>& input = {}) { run.Step(input); }
};

// Takes a copy, so the caller's samples keep their order. The list must not be empty. An even
// count gives the upper of the two middle values: 600 samples yield index 300.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The input callback runs inside the timed step, so its cost is part of each sample; it gets the
// step number so that a script can be timed in steps.
template <typename F>
std::vector<double> Measure(Game& g, int frames, F&& input) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        g.Frame([&] { input(i); });
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return ms;
}
}  // namespace

int main() {
    Game g;
    while (GameControl::estado != GameControl::Estado::inicio) g.Frame();
    auto menu = Measure(g, 600, [](int) {});
    std::printf("headless step, menu: median %.4f ms over 600 frames (%zu objects)\n", Median(menu),
                g.scene().ObjectCount());

    GameObject* play = g.Find("BtPlay");
    for (int i = 0; i < 60; ++i) g.Frame();
    g.Frame([&] { g.scene().ui.Tap(*play, 1); });
    while (GameControl::estado != GameControl::Estado::play) g.Frame();
    auto* speed = g.Find("SliderSpeed")->GetComponent<Slider>();
    GameObject* breath = g.Find("BtFuego");
    g.Frame([&] { speed->SetValue(10); });
    // Fly in wide circles, breathing in bursts, for 20 s of play.
    GameControl::tiempo = 100000;
    // The script goes by step number: steps 0 to 239 steer at -0.3, 240 to 479 at 0.4, and so on.
    // The breath is pressed at 0, 180, 360 and released 100 steps later, so the last press, at
    // 1080, is let go at 1180, before the run ends.
    auto flight = Measure(g, 1200, [&](int i) {
        g.scene().input.SetAxis("Horizontal", (i / 240) % 2 ? 0.4f : -0.3f);
        if (i % 180 == 0) g.scene().ui.PressAt(*breath, 2);
        if (i % 180 == 100) g.scene().ui.ReleaseAt(*breath, 2);
    });
    std::printf("headless step, play (flying, breathing): median %.4f ms, worst %.4f ms over 1200 frames (%zu objects)\n",
                Median(flight), *std::max_element(flight.begin(), flight.end()), g.scene().ObjectCount());
    return 0;
}
