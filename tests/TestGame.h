#pragma once
// The whole game on the headless back end, driven as a player would: step
// frames, tap buttons by name, read labels, stored settings and sounds.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameRun.h"
#include "game/GameControl.h"
#include "platform/MemoryStore.h"
#include "platform/Text.h"
#include "platform/Time.h"

class TestGame {
public:
    struct Options {
        SystemLanguage language = SystemLanguage::English;
        std::uint64_t seed = 1;
        // Skip the first-launch help screen: the menu shows after the presentation.
        bool returningPlayer = true;
        // As a headless run from the command line: each HTTP answer at the step after its request.
        bool answersAtNextStep = false;
    };

    TestGame() : TestGame(Options{}) {}
    explicit TestGame(Options options, std::shared_ptr<MemoryStore> sharedStore = nullptr)
        : store(sharedStore ? std::move(sharedStore) : std::make_shared<MemoryStore>()),
          run(Started(options, store)),
          headless(run->headless()),
          device(run->device()),
          audio(run->audio()),
          ads(run->adverts()),
          scene(&run->scene()) {}

    std::shared_ptr<MemoryStore> store;
    // The game as the app runs it, with a memory store and the headless
    // adverts (they arrive after 1 s and close themselves after 2 s).
    std::unique_ptr<GameRun> run;
    HeadlessDevice& headless;
    RecordingDevice& device;
    AudioRecorder& audio;
    HouseAdverts& ads;
    Scene* scene;
    const float dt = 1.0f / 60.0f;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) run->Step();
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
    // Whether the widget's middle, where taps land, is on the screen.
    bool OnScreen(const std::string& name) const {
        Vec2 at;
        return UiSystem::CentreOf(*Find(name), at) && scene->ui.OnScreen(at);
    }
    bool Active(const std::string& name) const { return Find(name)->activeInHierarchy(); }
    GameControl& gc() const { return *Get<GameControl>("GameControl"); }

    // Taps take effect within the step: the tap lands at the step's input phase.
    void Click(const std::string& name) {
        GameObject* g = Find(name);
        run->Step([&] { scene->ui.Tap(*g, nextPointer_++); });
    }
    void Down(const std::string& name) {
        GameObject* g = Find(name);
        held_ = nextPointer_++;
        run->Step([&] { scene->ui.PressAt(*g, held_); });
    }
    void Up(const std::string& name) {
        GameObject* g = Find(name);
        run->Step([&] { scene->ui.ReleaseAt(*g, held_); });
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
    static std::unique_ptr<GameRun> Started(const Options& options, const std::shared_ptr<MemoryStore>& store) {
        if (options.returningPlayer && !store->HasKey("MostrarAlInicio")) store->SetInt("MostrarAlInicio", 0);
        RunSetup setup;
        setup.seed = options.seed;
        setup.systemLanguage = options.language;
        setup.store = store;
        setup.answersAtNextStep = options.answersAtNextStep;
        auto run = std::make_unique<GameRun>();
        std::string error;
        if (!run->Start(std::move(setup), error)) throw std::runtime_error(error);
        return run;
    }
    int nextPointer_ = 100;
    int held_ = 0;
};
