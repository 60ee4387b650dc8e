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
#include "scene/Meshes.h"
#include "scene/UiKit.h"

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
// Positive lowers the head, negative throws it back.
AnimatorController::Curve Head(std::vector<std::pair<float, float>> keys) { return {"head", std::move(keys)}; }

using State = AnimatorController::State;

State Despertar() {
    // Asleep with folded wings and a snore, then it wakes: a stretch, a roar
    // with the head thrown back, and a breath of fire.
    return {"Despertar", 8, false, "",
            {{1.2f, "PlaySoundRoncar"}, {5.6f, "PlaySoundRugido"}, {6.4f, "PlaySoundFuego"}},
            {Wing({{0, -0.3f}, {5.5f, -0.3f}, {6.5f, 1}, {7.2f, -0.6f}, {8, 0}}),
             Head({{0, 0.5f}, {5.0f, 0.5f}, {5.6f, -1}, {6.2f, -0.2f}, {6.4f, 0.3f}, {8, 0}})}};
}

State Idle01() {
    return {"Idle01", 3, true, "", {}, {Wing({{0, 0}, {1.5f, 0.15f}, {3, 0}}), Head({{0, 0}, {1.5f, 0.1f}, {3, 0}})}};
}

State Volar() {
    // One wing beat per cycle, heard on the downstroke; the slider's "speed" sets the pace.
    return {"Volar", 0.4f, true, "speed", {{0.1f, "PlaySoundAleteo"}}, {Wing({{0, 1}, {0.2f, -1}, {0.4f, 1}})}};
}

State Aterrizar() {
    // Three beats to brake, as long as the game over's descent.
    return {"Aterrizar", 3, false, "",
            {{0.2f, "PlaySoundAleteo"}, {1.0f, "PlaySoundAleteo"}, {1.8f, "PlaySoundAleteo"}},
            {Wing({{0, 1}, {0.4f, -1}, {0.8f, 1}, {1.2f, -1}, {1.6f, 1}, {2.2f, -0.5f}, {3, 0}})}};
}

State AtacarCamara() {
    // Landed facing the viewer, it rears up and strikes at the screen, which cracks.
    return {"AtacarCamara", 1.4f, false, "",
            {{0.45f, "PlaySoundAtackCamara"}, {0.5f, "Cristal_Animation"}},
            {Wing({{0, 0}, {0.3f, 0.8f}, {0.6f, -0.2f}, {1.4f, 0}}),
             Head({{0, 0}, {0.3f, -0.8f}, {0.5f, 1}, {0.9f, 0.6f}, {1.4f, 0}})}};
}

State Morder() {
    return {"Morder", 1.2f, false, "", {{0.4f, "PlaySoundAtackBasic"}},
            {Head({{0, 0}, {0.25f, -0.5f}, {0.4f, 0.9f}, {0.6f, 0.2f}, {0.75f, 0.8f}, {1.2f, 0}})}};
}

State Dormir() {
    // A nap between idles while the game-over menu waits. Short: a new game
    // waits for the dragon to be back in "Idle01".
    return {"Dormir", 3.5f, false, "", {{1.0f, "PlaySoundRoncar"}, {2.4f, "PlaySoundRoncar"}},
            {Wing({{0, 0}, {0.6f, -0.3f}, {2.9f, -0.3f}, {3.5f, 0}}),
             Head({{0, 0}, {0.6f, 0.5f}, {2.9f, 0.5f}, {3.5f, 0}})}};
}

// A crazed pane: cracks running out from a point of impact, broken rings
// around it and a faint sheen over the whole glass.
class GlassPainter {
public:
    explicit GlassPainter(Texture& t) : t_(t) {}
    void Fill(std::uint8_t alpha) {
        for (int y = 0; y < t_.height; ++y)
            for (int x = 0; x < t_.width; ++x) Plot(x, y, alpha);
    }
    void Line(Vec2 a, Vec2 b, std::uint8_t alpha) {
        int steps = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
        for (int i = 0; i <= steps; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(steps);
            Plot(static_cast<int>(a.x + (b.x - a.x) * u), static_cast<int>(a.y + (b.y - a.y) * u), alpha);
        }
    }
    // Its own fixed noise: the game's random draws must not depend on the look of the glass.
    float Noise() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    void Plot(int x, int y, std::uint8_t alpha) {
        if (x < 0 || y < 0 || x >= t_.width || y >= t_.height) return;
        std::uint8_t* px = &t_.rgba[static_cast<std::size_t>((y * t_.width + x) * 4)];
        px[0] = px[1] = px[2] = 255;
        px[3] = std::max(px[3], alpha);
    }
    Texture& t_;
    unsigned seed_ = 2024u;
};

void PaintCracks(GlassPainter& glass, Vec2 impact) {
    constexpr int kCracks = 15;
    for (int c = 0; c < kCracks; ++c) {
        float angle = (static_cast<float>(c) + glass.Noise() * 0.6f) * 2 * Mathf::PI / kCracks;
        float reach = 60 + glass.Noise() * 160;
        Vec2 at = impact;
        for (float gone = 0; gone < reach;) {
            float step = 8 + glass.Noise() * 14;
            angle += (glass.Noise() - 0.5f) * 0.5f;
            Vec2 next{at.x + std::cos(angle) * step, at.y + std::sin(angle) * step};
            glass.Line(at, next, static_cast<std::uint8_t>(230 - 120 * gone / reach));
            at = next;
            gone += step;
        }
    }
}

void PaintRings(GlassPainter& glass, Vec2 impact) {
    constexpr int kPieces = 28;
    const float piece = 2 * Mathf::PI / kPieces;
    for (float radius : {14.0f, 34.0f, 62.0f})
        for (int k = 0; k < kPieces; ++k) {
            if (glass.Noise() < 0.35f) continue;
            float a0 = static_cast<float>(k) * piece, a1 = a0 + piece;
            float r0 = radius * (0.9f + glass.Noise() * 0.2f), r1 = radius * (0.9f + glass.Noise() * 0.2f);
            glass.Line({impact.x + std::cos(a0) * r0, impact.y + std::sin(a0) * r0},
                       {impact.x + std::cos(a1) * r1, impact.y + std::sin(a1) * r1}, 170);
        }
}

std::shared_ptr<Texture> CristalRoto() {
    static const std::shared_ptr<Texture> shared = [] {
        auto t = std::make_shared<Texture>();
        t->name = "cristal_roto";
        t->width = 320;
        t->height = 180;
        t->rgba.assign(static_cast<std::size_t>(t->width * t->height * 4), 0);
        GlassPainter glass(*t);
        glass.Fill(18);
        const Vec2 impact{176, 82};
        PaintCracks(glass, impact);
        PaintRings(glass, impact);
        return t;
    }();
    return shared;
}

// The flames must outrun the dragon at its top speed and reach what lies 10
// to 25 units ahead; the jaw points a little down, at the ground ahead.
constexpr float kBreathTilt = 8;

void TuneBreath(ParticleSystem& fuego) {
    fuego.emissionRate = 200;
    fuego.maxParticles = 200;
    fuego.lifetime = 0.4f;
    fuego.speed = 70;
    fuego.coneAngle = 10;
    fuego.startSize = 0.8f;
    fuego.endSize = 3.6f;
    fuego.startColor = {1.0f, 0.85f, 0.3f, 1};
    fuego.endColor = {0.9f, 0.2f, 0.05f, 0};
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

    // Archers aim 8 units above the dragon's feet, over its 5-unit body: a
    // dragon that skims past a village low can still fly into the shot's line,
    // one high above the village is out of reach.
    auto* body = dragon->AddComponent<Collider>();
    body->shape = Collider::Shape::Capsule;
    body->center = {0, 2.5f, 0};
    body->radius = 2.0f;
    body->height = 5.0f;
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
    // The animation's events reach the components of the animated object.
    dragon->AddComponent<DragonEvents>()->Fuego = dragon->FindChild("Fuego")->GetComponent<ParticleSystem>();
    return dragon;
}

void DragonBuilder::BuildModel(Scene& scene, GameObject& dragon) {
    auto* control = dragon.GetComponent<DragonControl>();
    // The body comes first: it is the renderer that blinks after a hit.
    Part(scene, dragon, "Cuerpo", BodyMesh(), control->Opaco, {0, 0, 0});
    auto* head = Part(scene, dragon, "Cabeza", HeadMesh(), control->Opaco, {0, 2.6f, 2.6f})->GetComponent<MeshRenderer>();
    head->poseChannel = "head";
    head->poseAxis = {1, 0, 0};
    head->poseDegrees = 30;  // a positive pose lowers the snout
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
    mouth->transform.localRotation = Quat::Euler(kBreathTilt, 0, 0);
    auto* fuego = mouth->AddComponent<ParticleSystem>();
    TuneBreath(*fuego);
    fuego->collision.enabled = true;
    fuego->collision.layers = ~kDragonLayer;
    mouth->AddComponent<DragonFire>();
}

GameObject* DragonBuilder::BuildCristal(Scene& scene) {
    auto canvases = scene.FindAll("Canvas");
    if (canvases.size() != 1) return nullptr;
    GameObject* canvas = canvases.front();
    for (Transform* child : canvas->transform.children())
        if (child->gameObject().name == "Cristal") return &child->gameObject();  // wired once already
    Image* glass = UiKit::Picture(scene, canvas, "Cristal", UiKit::Fill(), Color::White());
    glass->sprite = CristalRoto();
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
