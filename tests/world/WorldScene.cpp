/*
 * Builds a small world for tests and drives it frame by frame. The constructor resets the
 * class-wide state, fills the store, then creates the sound host and the dragon before
 * WorldBuilder adds and wires the rest. Notices, one-shot sounds and blinks end up in plain
 * members that a test can read after stepping. Since class-wide state is shared, two of these
 * scenes must not be alive together.
 */
#include "WorldScene.h"

#include <cmath>
#include <stdexcept>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/Random.h"
#include "scene/WorldBuilder.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "services/SoundManager.h"
#include "world/Terreno.h"

void WorldTestAudio::PlayOneShot(const AudioClip& clip, Vec3, float) { oneShots.push_back(clip.name); }

namespace {
std::shared_ptr<const AudioClip> Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(441, 0);
    return c;
}

// Stands in for the dragon's own component: counts the blinks asked for.
class BlinkCounter : public Component {
public:
    // Keeps a reference to the caller's counter, which must outlive this component.
    explicit BlinkCounter(int& count) {
        RegisterMessage("Parpadear", [&count] { ++count; });
    }
};

// The text is taken by value so that the coroutine frame owns it, whenever the body runs.
Routine RecordAviso(std::vector<std::string>* out, std::string text) {
    out->push_back(std::move(text));
    co_return;
}

void BuildSound(Scene& scene, GameObject* host) {
    auto* sm = host->AddComponent<SoundManager>();
    sm->audioSource = scene.CreateObject("AudioAmbiente", host)->AddComponent<AudioSource>();
    sm->audioSource_LanzarFuego = scene.CreateObject("AudioFuego", host)->AddComponent<AudioSource>();
    sm->audioSource_LanzarFuego->loop = true;
    sm->fuegoDragon_MP3 = Clip("fuego");
    sm->sonico_MP3 = Clip("sonico");
    sm->electrico_MP3 = Clip("electrico");
    sm->dañoDragon_mp3 = Clip("dañoDragon");
    sm->quemar_mp3 = Clip("quemar");
}
}  // namespace

WorldScene::WorldScene() : WorldScene(Options{}) {}

WorldScene::WorldScene(Options options) {
    GameControl::ResetClassState();
    Idiomas::ResetClassState();
    SoundManager::ResetClassState();
    WorldBuilder::ResetClassState();
    GameControl::aviso = [this](std::string text) { return RecordAviso(&avisos, std::move(text)); };
    Random::InitState(options.seed);
    Prefs::WriteMissingDefaults(store);
    // Runs after the defaults are written, so a test's values replace them, and before any
    // component exists to read the store.
    if (options.prepareStore) options.prepareStore(store);

    scene = std::make_unique<Scene>(Services{&store, &device, &audio});
    scene->BeginConstruction();
    GameObject* host = scene->CreateObject("GameControl");
    host->AddComponent<Idiomas>();
    BuildSound(*scene, host);
    dragon = scene->CreateObject("Dragon");
    dragon->tag = "Player";
    dragon->transform.SetPosition(options.dragonStart);
    auto* body = dragon->AddComponent<Collider>();
    body->shape = Collider::Shape::Capsule;
    body->radius = 2;
    body->height = 10;
    // With height 10 centred at 4, the capsule spans -1 to 9 relative to the dragon's position.
    body->center = {0, 4, 0};
    dragon->AddComponent<BlinkCounter>(blinks);
    WorldBuilder::Build(*scene);
    WorldBuilder::Wire(*scene);
    scene->EndConstruction();
    Step();  // first frame: the tiles fill themselves
}

WorldScene::~WorldScene() {
    // Destroyed by hand so that components go while the class-wide state, and the counter
    // BlinkCounter refers to, still exist.
    scene.reset();
    GameControl::ResetClassState();
    WorldBuilder::ResetClassState();
    Idiomas::ResetClassState();
    SoundManager::ResetClassState();
}

void WorldScene::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) scene->Step(dt);
}

void WorldScene::StepSeconds(float seconds, float dt) {
    // Rounds to the nearest whole frame: 0.5 s at 1/60 gives 30 steps, while 0.02 s (1.2 frames)
    // gives one.
    Step(static_cast<int>(std::lround(seconds / dt)), dt);
}

GameObject* WorldScene::One(const std::string& name) const {
    auto found = scene->FindAll(name);
    // Duplicates fail as loudly as a missing object, so a test never reads an arbitrary match.
    if (found.size() != 1) throw std::logic_error("expected one object named " + name);
    return found.front();
}

Terreno& WorldScene::Tile(int i) const { return *One("Terreno" + std::to_string(i))->GetComponent<Terreno>(); }

std::string EstadoName(GameControl::Estado e) {
    switch (e) {
        case GameControl::Estado::presentacion: return "presentacion";
        case GameControl::Estado::inicio: return "inicio";
        case GameControl::Estado::play: return "play";
        case GameControl::Estado::pausa: return "pausa";
        case GameControl::Estado::gameover: return "gameover";
    }
    // Reached only by a value outside the five named states.
    return "unknown";
}
