#include "scene/DragonBuilder.h"

#include "dragon/DragonControl.h"
#include "game/GameControl.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "scene/Meshes.h"

namespace {
const Color kScales{0.55f, 0.12f, 0.08f};
const Color kBelly{0.85f, 0.55f, 0.25f};
const Color kHorn{0.9f, 0.85f, 0.7f};
const Color kMembrane{0.45f, 0.1f, 0.1f};

// Appends `part` scaled, then turned, then moved.
void AppendTurned(Mesh& into, const Mesh& part, Quat turn, Vec3 offset, Vec3 scale = Vec3::One()) {
    Mesh turned = part;
    for (Vec3& p : turned.positions) p = turn * Vec3::Scale(p, scale);
    for (Vec3& n : turned.normals) n = turn * n;
    Meshes::Append(into, turned, offset);
}

std::shared_ptr<Mesh> BodyMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "dragon_body";
    Meshes::Append(*m, *Meshes::Sphere(1, 10, 6, kScales), {0, 1.4f, 0}, {1.1f, 0.9f, 2.0f});
    Meshes::Append(*m, *Meshes::Sphere(1, 8, 4, kBelly), {0, 1.1f, 0.2f}, {0.8f, 0.6f, 1.6f});
    // Neck rising forward, tail trailing back: cones laid along the body.
    AppendTurned(*m, *Meshes::Cylinder(0.55f, 0.35f, 1.4f, 8, kScales), Quat::Euler(60, 0, 0), {0, 1.7f, 1.5f});
    AppendTurned(*m, *Meshes::Cylinder(0.6f, 0, 3.0f, 8, kScales), Quat::Euler(-95, 0, 0), {0, 1.4f, -1.6f});
    for (float x : {-0.6f, 0.6f})
        for (float z : {-0.9f, 0.9f}) Meshes::Append(*m, *Meshes::Box({0.35f, 0.9f, 0.45f}, kScales), {x, 0.45f, z});
    return m;
}

std::shared_ptr<Mesh> HeadMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "dragon_head";
    Meshes::Append(*m, *Meshes::Box({0.8f, 0.6f, 1.2f}, kScales), {0, 0, 0});
    Meshes::Append(*m, *Meshes::Box({0.6f, 0.35f, 0.6f}, kBelly), {0, -0.15f, 0.8f});
    for (float x : {-0.25f, 0.25f})
        AppendTurned(*m, *Meshes::Cylinder(0.1f, 0, 0.6f, 5, kHorn), Quat::Euler(-50, 0, 0), {x, 0.25f, -0.35f});
    return m;
}

// A wing reaching along +x from the shoulder; the left one is mirrored.
std::shared_ptr<Mesh> WingMesh(float side) {
    auto m = std::make_shared<Mesh>();
    m->name = side > 0 ? "dragon_wing_r" : "dragon_wing_l";
    Meshes::Append(*m, *Meshes::Box({3.6f, 0.08f, 1.8f}, kMembrane), {side * 1.8f, 0, -0.4f});
    Meshes::Append(*m, *Meshes::Box({3.8f, 0.18f, 0.18f}, kScales), {side * 1.9f, 0.05f, 0.5f});
    return m;
}

GameObject* Part(Scene& scene, GameObject& dragon, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vec3 at) {
    GameObject* part = scene.CreateObject(name, &dragon);
    part->transform.localPosition = at;
    auto* r = part->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return part;
}

template <typename T>
T* FindOne(Scene& scene, const char* name) {
    auto found = scene.FindAll(name);
    return found.size() == 1 ? found.front()->GetComponent<T>() : nullptr;
}

AnimatorController::Curve Wing(std::vector<std::pair<float, float>> keys) { return {"wing", std::move(keys)}; }
}  // namespace

std::shared_ptr<const AnimatorController> DragonBuilder::Controller() {
    static const std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Dragon";
        c->entry = "Despertar";
        // Asleep with folded wings, then a stretch as the menu comes up.
        c->states.push_back({"Despertar", 8, false, "", {},
                             {Wing({{0, -0.3f}, {5.5f, -0.3f}, {6.5f, 1}, {7.2f, -0.6f}, {8, 0}})}});
        c->states.push_back({"Idle01", 3, true, "", {}, {Wing({{0, 0}, {1.5f, 0.15f}, {3, 0}})}});
        // One wing beat per cycle; the slider's "speed" sets the pace.
        c->states.push_back({"Volar", 0.4f, true, "speed", {}, {Wing({{0, 1}, {0.2f, -1}, {0.4f, 1}})}});
        c->states.push_back({"Aterrizar", 3, false, "", {},
                             {Wing({{0, 1}, {0.4f, -1}, {0.8f, 1}, {1.2f, -1}, {1.6f, 1}, {2.2f, -0.5f}, {3, 0}})}});
        c->transitions.push_back({"Despertar", "Idle01", {}, true});
        c->transitions.push_back({"Idle01", "Volar", {{"gameover", false}, {"inicio", false}}, false});
        c->transitions.push_back({"Volar", "Aterrizar", {{"gameover", true}}, false});
        c->transitions.push_back({"Aterrizar", "Idle01", {}, true});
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

    auto* body = dragon->AddComponent<Collider>();
    body->shape = Collider::Shape::Capsule;
    body->center = {0, 1.4f, 0};
    body->radius = 1.8f;
    body->height = 3.6f;
    body->layer = kDragonLayer;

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

    BuildModel(scene, *dragon);
    BuildBreath(scene, *dragon);
    return dragon;
}

void DragonBuilder::BuildModel(Scene& scene, GameObject& dragon) {
    auto* control = dragon.GetComponent<DragonControl>();
    // The body comes first: it is the renderer that blinks after a hit.
    Part(scene, dragon, "Cuerpo", BodyMesh(), control->Opaco, {0, 0, 0});
    Part(scene, dragon, "Cabeza", HeadMesh(), control->Opaco, {0, 2.6f, 2.6f});
    for (float side : {-1.0f, 1.0f}) {
        GameObject* wing =
            Part(scene, dragon, side < 0 ? "AlaIzquierda" : "AlaDerecha", WingMesh(side), control->Opaco,
                 {side * 0.7f, 1.9f, 0.4f});
        auto* r = wing->GetComponent<MeshRenderer>();
        r->poseChannel = "wing";
        r->poseAxis = {0, 0, 1};
        r->poseDegrees = side * 40;  // both wings rise at a positive pose
    }
}

void DragonBuilder::BuildBreath(Scene& scene, GameObject& dragon) {
    GameObject* mouth = scene.CreateObject("Fuego", &dragon);
    mouth->transform.localPosition = {0, 2.45f, 3.5f};
    auto* fuego = mouth->AddComponent<ParticleSystem>();
    fuego->emissionRate = 90;
    fuego->maxParticles = 160;
    fuego->lifetime = 0.7f;
    fuego->speed = 45;
    fuego->coneAngle = 9;
    fuego->startSize = 0.6f;
    fuego->endSize = 4.0f;
    fuego->startColor = {1.0f, 0.85f, 0.3f, 1};
    fuego->endColor = {0.9f, 0.2f, 0.05f, 0};
    fuego->collision.enabled = true;
    fuego->collision.layers = ~kDragonLayer;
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

    auto* boton = FindOne<Button>(scene, "BtFuego");
    auto* gc = FindOne<GameControl>(scene, "GameControl");
    if (boton && gc) {
        boton->onDown.push_back([gc] { gc->OnDownBtFuego(); });
        boton->onUp.push_back([gc] { gc->OnUpBtFuego(); });
    }
}
