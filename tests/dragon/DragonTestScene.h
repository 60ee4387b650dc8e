#pragma once
#include <memory>
#include <string>
#include <vector>

#include "FakeDevice.h"
#include "OneShotLog.h"
#include "platform/MemoryStore.h"
#include "platform/Scene.h"

class Animator;
class AudioSource;
class Button;
class DragonControl;
class GameControl;
class MeshRenderer;
class ParticleSystem;
class Slider;
class SoundManager;
class Text;

// The dragon with just what its flight and breath reach: the game controller
// (its first frame replaced by binding the function references by hand, so
// no presentation runs), the sound manager, the speed slider and its label,
// the breath button, the gauge with its indicators, the base plane, the
// cameras and bare panels.
class DragonTestScene {
public:
    static constexpr float kFrame = 1.0f / 64;  // exact in binary: sums come out exact

    DragonTestScene();
    ~DragonTestScene();

    MemoryStore store;
    FakeDevice device;
    OneShotLog audio;
    std::unique_ptr<Scene> scene;

    GameControl* gc = nullptr;
    SoundManager* sound = nullptr;
    GameObject* dragon = nullptr;
    DragonControl* control = nullptr;
    Animator* animator = nullptr;
    ParticleSystem* fuego = nullptr;
    Slider* speed = nullptr;
    Text* speedLabel = nullptr;
    Button* breathButton = nullptr;
    Slider* gauge = nullptr;
    std::vector<GameObject*> indicators;
    GameObject* base = nullptr;

    void Step(int frames = 1, float dt = kFrame);
    void Play();
    void SetSteering(float horizontal, float vertical);
    void PressBreath();
    void ReleaseBreath();
    AudioSource& BreathSource() const;
    int LitIndicators() const;
    // The renderers of the dragon's own body, in tree order: all but the
    // looks of its breath.
    std::vector<MeshRenderer*> BodyRenderers() const;

private:
    GameObject* Panel(const std::string& name);
    void BuildController();
    void BuildUi();
};
