#pragma once
// The whole game on the headless back end, driven as a player would: step
// frames, tap buttons by name, read labels, stored settings and sounds.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/GameControl.h"
#include "platform/AudioRecorder.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/RecordingDevice.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessDevice.h"
#include "scene/GameSceneBuilder.h"
#include "services/HouseAdverts.h"
#include "services/Publicidad.h"

class TestGame {
public:
    struct Options {
        SystemLanguage language = SystemLanguage::English;
        std::uint64_t seed = 1;
        // Skip the first-launch help screen: the menu shows after the presentation.
        bool returningPlayer = true;
    };

    TestGame() : TestGame(Options{}) {}
    explicit TestGame(Options options, std::shared_ptr<MemoryStore> sharedStore = nullptr)
        : store(sharedStore ? std::move(sharedStore) : std::make_shared<MemoryStore>()),
          headless(options.language),
          device(headless),
          ads(HouseAdverts::Timing{1.0f, 2.0f}) {
        if (options.returningPlayer && !store->HasKey("MostrarAlInicio")) store->SetInt("MostrarAlInicio", 0);
        Random::InitState(options.seed);
        Services services;
        services.store = store.get();
        services.device = &device;
        services.audio = &audio;
        services.ads = &ads;
        scene = std::make_unique<Scene>(services);
        GameSceneBuilder::Build(*scene);
    }
    ~TestGame() {
        scene.reset();
        Publicidad::ResetClassState();
    }

    std::shared_ptr<MemoryStore> store;
    HeadlessDevice headless;
    RecordingDevice device;
    AudioRecorder audio;
    HouseAdverts ads;  // as in a headless run: arrives after 1 s, closes itself after 2 s
    std::unique_ptr<Scene> scene;
    float dt = 1.0f / 60.0f;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            audio.frameTime = dt;
            scene->Step(dt, [this] { ads.Update(); });
            audio.Update();
        }
    }
    void StepSeconds(double seconds) {
        double end = Time::time + seconds;
        while (Time::time < end - 1e-9) Step();
    }
    // Steps until the condition holds; false if it did not within `seconds`.
    template <typename F>
    bool StepUntil(F&& done, double seconds = 30) {
        double end = Time::time + seconds;
        while (!done()) {
            if (Time::time >= end) return false;
            Step();
        }
        return true;
    }

    GameObject* Find(const std::string& name) const {
        auto found = name.find('/') != std::string::npos ? scene->FindPath(name) : scene->FindAll(name);
        if (found.size() != 1) throw std::logic_error("expected one object named " + name);
        return found.front();
    }
    template <typename T>
    T* Get(const std::string& name) const {
        T* c = Find(name)->GetComponent<T>();
        if (!c) throw std::logic_error(name + " lacks the component asked for");
        return c;
    }
    std::string TextOf(const std::string& name) const { return Get<Text>(name)->text; }
    bool Active(const std::string& name) const { return Find(name)->activeInHierarchy(); }
    GameControl& gc() const { return *Get<GameControl>("GameControl"); }

    // Taps take effect within the frame: the tap lands at the frame's input step.
    void Click(const std::string& name) {
        GameObject* g = Find(name);
        scene->Step(dt, [&] {
            ads.Update();
            scene->ui.Tap(*g, nextPointer_++);
        });
        audio.Update();
    }
    void Down(const std::string& name) {
        GameObject* g = Find(name);
        held_ = nextPointer_++;
        scene->Step(dt, [&] {
            ads.Update();
            scene->ui.PressAt(*g, held_);
        });
        audio.Update();
    }
    void Up(const std::string& name) {
        GameObject* g = Find(name);
        scene->Step(dt, [&] {
            ads.Update();
            scene->ui.ReleaseAt(*g, held_);
        });
        audio.Update();
    }

    // From start-up to the menu (returning player), then into play.
    void ToMenu() {
        ASSERT_TRUE(StepUntil([] { return GameControl::estado == GameControl::Estado::inicio; }, 11));
        StepSeconds(1);  // the menu's slide
    }
    void StartGame() {
        ToMenu();
        Click("BtPlay");
        ASSERT_TRUE(StepUntil([] { return GameControl::estado == GameControl::Estado::play; }, 20));
        StepSeconds(1);  // the play panel's slide
    }
    // Names of the one-shot sounds played since the last call.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (auto& s : audio.TakeOneShots()) out.push_back(s.clip);
        return out;
    }

private:
    int nextPointer_ = 100;
    int held_ = 0;
};
