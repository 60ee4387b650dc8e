// Cost of one headless frame of the whole game: in the menu, and in play with
// the dragon flying over the villages and breathing. Prints medians in ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/GameControl.h"
#include "platform/AudioRecorder.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/RecordingDevice.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessDevice.h"
#include "scene/GameSceneBuilder.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

struct Game {
    MemoryStore store;
    HeadlessDevice headless;
    RecordingDevice device{headless};
    AudioRecorder audio;
    std::unique_ptr<Scene> scene;
    Game() {
        store.SetInt("MostrarAlInicio", 0);
        Random::InitState(7);
        Services s;
        s.store = &store;
        s.device = &device;
        s.audio = &audio;
        scene = std::make_unique<Scene>(s);
        GameSceneBuilder::Build(*scene);
    }
    GameObject* Find(const char* name) { return scene->FindAll(name).front(); }
    void Frame(const std::function<void()>& input = [] {}) {
        audio.frameTime = kDt;
        scene->Step(kDt, input);
        audio.Update();
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    std::printf("headless frame, menu: median %.4f ms over 600 frames (%zu objects)\n", Median(menu),
                g.scene->ObjectCount());

    GameObject* play = g.Find("BtPlay");
    for (int i = 0; i < 60; ++i) g.Frame();
    g.Frame([&] { g.scene->ui.Tap(*play, 1); });
    while (GameControl::estado != GameControl::Estado::play) g.Frame();
    auto* speed = g.Find("SliderSpeed")->GetComponent<Slider>();
    GameObject* breath = g.Find("BtFuego");
    g.Frame([&] { speed->SetValue(10); });
    // Fly in wide circles, breathing in bursts, for 20 s of play.
    GameControl::tiempo = 100000;
    auto flight = Measure(g, 1200, [&](int i) {
        g.scene->input.SetAxis("Horizontal", (i / 240) % 2 ? 0.4f : -0.3f);
        if (i % 180 == 0) g.scene->ui.PressAt(*breath, 2);
        if (i % 180 == 100) g.scene->ui.ReleaseAt(*breath, 2);
    });
    std::printf("headless frame, play (flying, breathing): median %.4f ms, worst %.4f ms over 1200 frames (%zu objects)\n",
                Median(flight), *std::max_element(flight.begin(), flight.end()), g.scene->ObjectCount());
    return 0;
}
