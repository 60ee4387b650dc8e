#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/GameControl.h"
#include "platform/AudioBackend.h"
#include "platform/Device.h"
#include "platform/MemoryStore.h"
#include "platform/Scene.h"

class Terreno;

// A device that remembers what it was asked to do.
class WorldTestDevice : public Device {
public:
    void OpenURL(const std::string&) override {}
    SystemLanguage GetSystemLanguage() const override { return SystemLanguage::English; }
    Vec3 Acceleration() const override { return {0, 0, -1}; }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    void KeepScreenOn(bool) override {}
    void Quit() override {}
    std::vector<int> vibrations;
};

// Sound output that only keeps the names of the notices played.
class WorldTestAudio : public AudioBackend {
public:
    void PlayOneShot(const AudioClip& clip, Vec3, float) override;
    void SourceChanged(AudioSource&) override {}
    void SourceRemoved(AudioSource&) override {}
    void SetPaused(bool p) override { paused_ = p; }
    bool paused() const override { return paused_; }
    std::vector<std::string> oneShots;

private:
    bool paused_ = false;
};

// The world on its own: the four tiles, the registry, the factory, the pools
// and the prop, with the sound manager, the text table and a stand-in dragon
// (named "Dragon", tagged "Player", with a capsule that reaches from its feet
// to 9 units up, and a counter of the blinks an arrow asks for). The game
// controller is not there: tests set its class-wide fields themselves.
class WorldScene {
public:
    struct Options {
        std::uint64_t seed = 20240611;
        // Runs on the store before the scene is made (stored marks, settings).
        std::function<void(KeyValueStore&)> prepareStore;
        Vec3 dragonStart{300, 20, 300};
    };
    WorldScene();
    explicit WorldScene(Options options);
    ~WorldScene();

    static constexpr float kDt = 1.0f / 60.0f;
    void Step(int frames = 1, float dt = kDt);
    // Steps whole frames of `dt` until `seconds` have gone by.
    void StepSeconds(float seconds, float dt = kDt);

    Terreno& Tile(int i) const;
    GameObject* One(const std::string& name) const;
    void PlaceDragon(Vec3 p) { dragon->transform.SetPosition(p); }

    MemoryStore store;
    WorldTestDevice device;
    WorldTestAudio audio;
    std::unique_ptr<Scene> scene;
    GameObject* dragon = nullptr;
    int blinks = 0;
    std::vector<std::string> avisos;  // texts of the notices the tiles started
};

// Test names for the game states a case runs in.
std::string EstadoName(GameControl::Estado e);
struct EstadoParamName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return EstadoName(info.param);
    }
};
inline void PrintTo(GameControl::Estado e, std::ostream* os) { *os << EstadoName(e); }
