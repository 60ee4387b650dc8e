#include "scene/DragonBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dragon/DragonControl.h"
#include "dragon/DragonEvents.h"
#include "dragon/DragonFire.h"
#include "game/GameControl.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "scene/models/BreathLook.h"
#include "scene/models/DragonModel.h"
#include "scene/models/EffectLooks.h"
#include "scene/models/FlightLift.h"
#include "scene/models/PartHitBoxes.h"
#include "scene/models/GlassTexture.h"
#include "scene/UiKit.h"

namespace {

template <typename T>
T* FindOne(Scene& scene, const char* name) {
    auto found = scene.FindAll(name);
    return found.size() == 1 ? found.front()->GetComponent<T>() : nullptr;
}

AnimatorController::Curve Wing(std::vector<std::pair<float, float>> keys) { return {"wing", std::move(keys)}; }
// Positive lowers the head, negative throws it back.
AnimatorController::Curve Head(std::vector<std::pair<float, float>> keys) { return {"head", std::move(keys)}; }
// Positive bows the neck.
AnimatorController::Curve Neck(std::vector<std::pair<float, float>> keys) { return {"neck", std::move(keys)}; }
// Positive opens the mouth.
AnimatorController::Curve Jaw(std::vector<std::pair<float, float>> keys) { return {"jaw", std::move(keys)}; }
// Positive swings the tail to the right.
AnimatorController::Curve Tail(std::vector<std::pair<float, float>> keys) { return {"tail", std::move(keys)}; }

using State = AnimatorController::State;

State Despertar() {
    // Asleep with folded wings and a snore, then it wakes: a stretch, a roar
    // with the head thrown back and the mouth wide, and a breath of fire.
    return {"Despertar", 8, false, "",
            {{1.2f, "PlaySoundRoncar"}, {5.6f, "PlaySoundRugido"}, {6.4f, "PlaySoundFuego"}},
            {Wing({{0, -0.3f}, {5.5f, -0.3f}, {6.5f, 1}, {7.2f, -0.6f}, {8, 0}}),
             Head({{0, 0.5f}, {5.0f, 0.5f}, {5.6f, -1}, {6.2f, -0.2f}, {6.4f, 0.3f}, {8, 0}}),
             Neck({{0, 0.8f}, {4.6f, 0.8f}, {5.4f, -0.4f}, {6.4f, 0.2f}, {8, 0}}),
             Jaw({{0, 0}, {1.0f, 0.15f}, {1.6f, 0}, {5.4f, 0}, {5.7f, 1}, {6.1f, 0.3f}, {6.4f, 0.9f}, {7.4f, 0.9f}, {8, 0}}),
             Tail({{0, 0.6f}, {4.8f, 0.6f}, {6.0f, -0.5f}, {7.0f, 0.3f}, {8, 0}})}};
}

State Idle01() {
    return {"Idle01", 3, true, "", {},
            {Wing({{0, 0}, {1.5f, 0.15f}, {3, 0}}), Head({{0, 0}, {1.5f, 0.1f}, {3, 0}}),
             Neck({{0, 0}, {1.5f, -0.1f}, {3, 0}}), Tail({{0, 0.3f}, {1.5f, -0.3f}, {3, 0.3f}})}};
}

State Volar() {
    // One wing beat per cycle, heard on the downstroke; the slider's "speed" sets
    // the pace. The body rides the beat: neck and tail answer a little behind it.
    return {"Volar", 0.4f, true, "speed", {{0.1f, "PlaySoundAleteo"}},
            {Wing({{0, 1}, {0.2f, -1}, {0.4f, 1}}), Neck({{0, -0.1f}, {0.25f, 0.15f}, {0.4f, -0.1f}}),
             Tail({{0, 0.15f}, {0.2f, -0.15f}, {0.4f, 0.15f}})}};
}

State Aterrizar() {
    // Three beats to brake, as long as the game over's descent.
    return {"Aterrizar", 3, false, "",
            {{0.2f, "PlaySoundAleteo"}, {1.0f, "PlaySoundAleteo"}, {1.8f, "PlaySoundAleteo"}},
            {Wing({{0, 1}, {0.4f, -1}, {0.8f, 1}, {1.2f, -1}, {1.6f, 1}, {2.2f, -0.5f}, {3, 0}}),
             Neck({{0, 0}, {1.6f, -0.3f}, {3, 0}}), Tail({{0, 0}, {1.0f, 0.4f}, {2.0f, -0.3f}, {3, 0}})}};
}

State AtacarCamara() {
    // Landed facing the viewer, it rears up and strikes at the screen, which cracks.
    return {"AtacarCamara", 1.4f, false, "",
            {{0.45f, "PlaySoundAtackCamara"}, {0.5f, "Cristal_Animation"}},
            {Wing({{0, 0}, {0.3f, 0.8f}, {0.6f, -0.2f}, {1.4f, 0}}),
             Head({{0, 0}, {0.3f, -0.8f}, {0.5f, 1}, {0.9f, 0.6f}, {1.4f, 0}}),
             Neck({{0, 0}, {0.3f, -0.6f}, {0.5f, 0.8f}, {0.9f, 0.4f}, {1.4f, 0}}),
             Jaw({{0, 0}, {0.3f, 1}, {0.5f, 0.2f}, {0.9f, 0.6f}, {1.4f, 0}}),
             Tail({{0, 0}, {0.4f, -0.6f}, {0.9f, 0.4f}, {1.4f, 0}})}};
}

State Morder() {
    // Two snaps of the jaws, the second one shorter.
    return {"Morder", 1.2f, false, "", {{0.4f, "PlaySoundAtackBasic"}},
            {Head({{0, 0}, {0.25f, -0.5f}, {0.4f, 0.9f}, {0.6f, 0.2f}, {0.75f, 0.8f}, {1.2f, 0}}),
             Jaw({{0, 0}, {0.25f, 1}, {0.4f, 0}, {0.6f, 0.7f}, {0.75f, 0}, {1.2f, 0}}),
             Neck({{0, 0}, {0.25f, -0.3f}, {0.4f, 0.6f}, {0.75f, 0.5f}, {1.2f, 0}})}};
}

State Dormir() {
    // A nap between idles while the game-over menu waits. Short: a new game
    // waits for the dragon to be back in "Idle01".
    return {"Dormir", 3.5f, false, "", {{1.0f, "PlaySoundRoncar"}, {2.4f, "PlaySoundRoncar"}},
            {Wing({{0, 0}, {0.6f, -0.3f}, {2.9f, -0.3f}, {3.5f, 0}}),
             Head({{0, 0}, {0.6f, 0.5f}, {2.9f, 0.5f}, {3.5f, 0}}),
             Neck({{0, 0}, {0.6f, 0.8f}, {2.9f, 0.8f}, {3.5f, 0}}),
             Jaw({{0, 0}, {0.9f, 0.15f}, {1.3f, 0}, {2.3f, 0.15f}, {2.7f, 0}}),
             Tail({{0, 0}, {0.6f, 0.6f}, {2.9f, 0.6f}, {3.5f, 0}})}};
}

// The flames must outrun the dragon at its top speed and reach what lies 10
// to 25 units ahead; the jaw points a little down, at the ground ahead.
constexpr float kBreathTilt = 8;

// Strips across each wing's span: narrow enough that the membrane's slanted
// and scalloped edges stay within a few tenths of a unit of their boxes.
constexpr int kWingStrips = 14;

void TuneBreath(ParticleSystem& fuego) {
    EffectLooks::Wear(fuego, {.emissionRate = 200, .maxParticles = 200, .lifetime = 0.4f,
                              .speed = 70, .coneAngle = 10, .startSize = 0.8f, .endSize = 3.6f,
                              .startColor = {1.0f, 0.85f, 0.3f, 1}, .endColor = {0.9f, 0.2f, 0.05f, 0}});
}
}  // namespace

std::shared_ptr<const AnimatorController> DragonBuilder::Controller() {
    static const std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Dragon";
        c->entry = "Despertar";
        c->states = {Despertar(), Idle01(), Volar(), Aterrizar(), AtacarCamara(), Morder(), Dormir()};
        // A new game waits for "Idle01" and clears both bools to take off.
        c->transitions.push_back({"Despertar", "Idle01", {}, true});
        c->transitions.push_back({"Idle01", "Volar", {{"gameover", false}, {"inicio", false}}, false});
        c->transitions.push_back({"Idle01", "Dormir", {{"gameover", true}}, true});
        c->transitions.push_back({"Dormir", "Idle01", {}, true});
        c->transitions.push_back({"Volar", "Aterrizar", {{"gameover", true}}, false});
        c->transitions.push_back({"Aterrizar", "AtacarCamara", {}, true});
        c->transitions.push_back({"AtacarCamara", "Morder", {}, true});
        c->transitions.push_back({"Morder", "Idle01", {}, true});
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return shared;
}

GameObject* DragonBuilder::Build(Scene& scene) {
    GameObject* dragon = scene.CreateObject("Dragon");
    dragon->tag = "Player";
    // Where the landing leaves it, facing the game-over camera.
    dragon->transform.SetPosition({151, 0, 164});
    dragon->transform.SetRotation(Quat::Euler(0, 180, 0));

    auto* animator = dragon->AddComponent<Animator>();
    animator->SetController(Controller());
    animator->SetBool("inicio", true);
    animator->SetBool("gameover", false);
    animator->SetFloat("speed", 0.1f);

    auto* control = dragon->AddComponent<DragonControl>();
    control->animator = animator;
    // The skins paint "Dragon_Real"; a blink ends on it, so a hit keeps the skin.
    control->Opaco = std::make_shared<Material>();
    control->Opaco->name = "Dragon_Real";
    control->Trasparente = std::make_shared<Material>();
    control->Trasparente->name = "Dragon_Trasparente";
    control->Trasparente->transparent = true;
    control->Trasparente->color = {1, 1, 1, 0.35f};

    GameObject* figure = scene.CreateObject(kFigure, dragon);
    const DragonModel::Parts parts = BuildModel(scene, *figure, control->Opaco);
    BuildBreath(scene, *figure);
    auto* lift = dragon->AddComponent<FlightLift>();
    lift->figure = figure;
    // The hit volume: every part an arrow can be seen to touch, posed as
    // drawn, in slabs across the torso, neck, head and tail and strips along
    // the wings' span. FlightLift carries it with the figure.
    auto* hitParts = dragon->AddComponent<PartHitBoxes>();
    const struct {
        GameObject* part;
        std::shared_ptr<Mesh> mesh;
        int axis, count;
    } wrapped[] = {{parts.body, DragonModel::BodyMesh(), 2, 16},
                   {parts.neck, DragonModel::NeckMesh(), 2, 3},
                   {parts.head, DragonModel::HeadMesh(), 2, 3},
                   {parts.jaw, DragonModel::JawMesh(), 2, 2},
                   {parts.wingLeft, DragonModel::WingMesh(false), 0, kWingStrips},
                   {parts.wingRight, DragonModel::WingMesh(true), 0, kWingStrips},
                   {parts.tail, DragonModel::TailMesh(), 2, 10}};
    for (const auto& w : wrapped) hitParts->Wrap(*w.part, *w.mesh, w.axis, w.count, kDragonLayer);
    lift->parts = hitParts;
    lift->flyingState = "Volar";
    lift->lowestFlight = DragonControl::kMinHeight;
    // The animation's events reach the components of the animated object.
    dragon->AddComponent<DragonEvents>()->Fuego = dragon->FindChild("Fuego")->GetComponent<ParticleSystem>();
    return dragon;
}

DragonModel::Parts DragonBuilder::BuildModel(Scene& scene, GameObject& figure, const std::shared_ptr<Material>& skin) {
    // The body comes first: it is the renderer that blinks after a hit.
    return DragonModel::Build(scene, figure, skin);
}

void DragonBuilder::BuildBreath(Scene& scene, GameObject& figure) {
    GameObject* mouth = scene.CreateObject("Fuego", &figure);
    mouth->transform.SetLocalPosition(DragonModel::Mouth());
    mouth->transform.SetLocalRotation(Quat::Euler(kBreathTilt, 0, 0));
    auto* fuego = mouth->AddComponent<ParticleSystem>();
    TuneBreath(*fuego);
    fuego->collision.enabled = true;
    fuego->collision.layers = ~kDragonLayer;
    mouth->AddComponent<DragonFire>();
    BreathLook::Dress(scene, *mouth, fuego->collision.layers);
}

GameObject* DragonBuilder::BuildCristal(Scene& scene) {
    auto canvases = scene.FindAll("Canvas");
    if (canvases.size() != 1) return nullptr;
    GameObject* canvas = canvases.front();
    for (Transform* child : canvas->transform.children())
        if (child->gameObject().name == "Cristal") return &child->gameObject();  // wired once already
    Image* glass = UiKit::Picture(scene, canvas, "Cristal", UiKit::Fill(), Color::White());
    glass->sprite = GlassTexture::Cracked();
    glass->raycastTarget = false;  // a flash over the menu must not swallow its taps
    // Over every panel but the advert, whose cover stays on top of everything.
    for (GameObject* cover : scene.FindAll("Canvas_Publicidad"))
        if (cover->parent() == canvas) {
            cover->transform.SetParent(nullptr, false);
            cover->transform.SetParent(&canvas->transform, false);
        }
    return &glass->gameObject();
}

void DragonBuilder::Wire(Scene& scene) {
    auto dragons = scene.FindAll("Dragon");
    if (dragons.size() != 1) return;
    auto* control = dragons.front()->GetComponent<DragonControl>();
    if (!control) return;

    if (auto* slider = FindOne<Slider>(scene, "SliderSpeed")) {
        control->SliderSpeed = slider;
        slider->onValueChanged.push_back([control](float) { control->SliderSpeedOnChange(); });
    }
    control->SliderTx = FindOne<Text>(scene, "SliderTx");
    auto bases = scene.FindAll("TerrenoBase");
    if (bases.size() == 1) control->TerrenoBase = bases.front();
    if (auto* cam = FindOne<Camera>(scene, "CamPlayer")) {
        control->cam = cam;
        control->posCam = &cam->transform();
    }

    if (auto* events = dragons.front()->GetComponent<DragonEvents>())
        if (GameObject* glass = BuildCristal(scene)) events->Cristal = glass->GetComponent<Image>();

    auto* boton = FindOne<Button>(scene, "BtFuego");
    auto* gc = FindOne<GameControl>(scene, "GameControl");
    if (boton && gc) {
        boton->onDown.push_back([gc] { gc->OnDownBtFuego(); });
        boton->onUp.push_back([gc] { gc->OnUpBtFuego(); });
    }
}
