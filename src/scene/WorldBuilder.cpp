/*
 * Turns a table of village styles and the model builders into templates, then fills a scene with
 * them. The first look-up builds a process-wide library; a template in it wraps a closure that
 * makes a new object tree, reusing the meshes and materials prepared beforehand. Build creates the
 * registry, ground, tiles and display prop, and hands out raw pointers into that library rather
 * than copies. Wire finds objects by the names given here, so it belongs after Build and after the
 * dragon exists. The ground and prop keep their meshes and materials in function statics, shared
 * by later scenes.
 */
#include "scene/WorldBuilder.h"

#include <deque>
#include <vector>

#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Collider.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "scene/Meshes.h"
#include "scene/models/ArrowModel.h"
#include "scene/models/BatModel.h"
#include "scene/models/BreathTint.h"
#include "scene/models/BurntLook.h"
#include "scene/models/EffectLooks.h"
#include "scene/models/EmitterEcho.h"
#include "scene/models/FaceTravel.h"
#include "scene/models/GroundModel.h"
#include "scene/models/HouseModel.h"
#include "scene/models/PondModel.h"
#include "scene/models/PropModel.h"
#include "scene/models/TreeModel.h"
#include "scene/models/VillagerModel.h"
#include "world/Aldeas.h"
#include "world/Casa.h"
#include "world/Flecha.h"
#include "world/Murcielago.h"
#include "world/Particulas.h"
#include "world/Personaje.h"
#include "world/Personajes.h"
#include "world/Rotar.h"
#include "world/Terreno.h"

namespace {

// ---- Looks ----

// How one village builds and dresses: its houses' style (whose walls and
// roof also give the house its collider) and the clothes of its people.
struct EstiloAldea {
    // Names the house template and its objects, and is the suffix of the village's mesh and
    // material names, so it should be unique in the table.
    const char* nombre;
    // Filled by position in the table below, so a change in the order of the style's fields means
    // changing every row. HacerCasa reads the width, height and roof height back from it.
    HouseModel::Style casa;
    VillagerModel::Style gente;
};

using Techo = HouseModel::Roof;
using Gorro = VillagerModel::Hat;

// Eight villages of the countryside, each with its own way of building.
const EstiloAldea kAldeas[] = {
    {"Bramblecot",
     {{0.95f, 0.90f, 0.76f}, {0.90f, 0.72f, 0.30f}, {0.45f, 0.30f, 0.18f}, {0.55f, 0.30f, 0.16f}, 4, 5.0f, 3.4f, 3.0f, Techo::Hip, true, false},
     {{0.62f, 0.40f, 0.22f}, {0.90f, 0.78f, 0.42f}, {0.36f, 0.28f, 0.20f}, Gorro::Straw}},
    {"Thornwick",
     {{0.66f, 0.66f, 0.68f}, {0.26f, 0.34f, 0.50f}, {0.30f, 0.28f, 0.28f}, {0.42f, 0.22f, 0.14f}, 4, 5.6f, 3.8f, 2.4f, Techo::Gable, true, false},
     {{0.22f, 0.52f, 0.28f}, {0.26f, 0.28f, 0.34f}, {0.30f, 0.26f, 0.22f}, Gorro::Cap}},
    {"Mossbury",
     {{0.66f, 0.46f, 0.28f}, {0.38f, 0.60f, 0.22f}, {0.36f, 0.24f, 0.14f}, {0.40f, 0.26f, 0.14f}, 6, 4.8f, 3.2f, 2.8f, Techo::Cone, false, false},
     {{0.58f, 0.62f, 0.24f}, {0.30f, 0.52f, 0.22f}, {0.34f, 0.26f, 0.18f}, Gorro::Hood}},
    {"Fernhollow",
     {{0.86f, 0.64f, 0.44f}, {0.30f, 0.62f, 0.32f}, {0.45f, 0.30f, 0.18f}, {0.50f, 0.28f, 0.16f}, 10, 4.4f, 3.0f, 3.4f, Techo::Cone, false, false},
     {{0.80f, 0.36f, 0.20f}, {0.30f, 0.58f, 0.30f}, {0.36f, 0.26f, 0.18f}, Gorro::Bonnet}},
    {"Oakenford",
     {{0.94f, 0.90f, 0.80f}, {0.80f, 0.24f, 0.16f}, {0.30f, 0.20f, 0.14f}, {0.36f, 0.22f, 0.14f}, 4, 6.0f, 3.6f, 2.6f, Techo::Gable, true, true},
     {{0.24f, 0.38f, 0.76f}, {0.78f, 0.22f, 0.16f}, {0.30f, 0.26f, 0.22f}, Gorro::Cap}},
    {"Willowmere",
     {{0.92f, 0.94f, 0.96f}, {0.20f, 0.58f, 0.62f}, {0.42f, 0.44f, 0.48f}, {0.26f, 0.40f, 0.52f}, 8, 4.6f, 3.3f, 2.9f, Techo::Cone, false, false},
     {{0.62f, 0.64f, 0.70f}, {0.20f, 0.54f, 0.60f}, {0.30f, 0.30f, 0.34f}, Gorro::Hood}},
    {"Briarwell",
     {{0.95f, 0.70f, 0.68f}, {0.55f, 0.24f, 0.44f}, {0.42f, 0.24f, 0.30f}, {0.46f, 0.22f, 0.30f}, 6, 5.0f, 3.5f, 2.7f, Techo::Cone, true, false},
     {{0.95f, 0.78f, 0.22f}, {0.52f, 0.22f, 0.42f}, {0.36f, 0.26f, 0.22f}, Gorro::Bonnet}},
    {"Heatherby",
     {{0.94f, 0.78f, 0.46f}, {0.58f, 0.42f, 0.72f}, {0.38f, 0.26f, 0.20f}, {0.40f, 0.24f, 0.30f}, 4, 4.8f, 4.2f, 2.2f, Techo::Gable, false, true},
     {{0.64f, 0.20f, 0.26f}, {0.56f, 0.40f, 0.70f}, {0.30f, 0.24f, 0.22f}, Gorro::Hood}},
};
// Counted from the table, so a new row brings its own house and villager template, registry
// entries and index limit without another edit.
constexpr int kNumeroAldeas = static_cast<int>(sizeof(kAldeas) / sizeof(kAldeas[0]));

// Renames the mesh it is given, not a copy, so a mesh that is already shared would change its name
// for every holder.
std::shared_ptr<Mesh> Nombrada(std::shared_ptr<Mesh> m, const std::string& name) {
    m->name = name;
    return m;
}

// Each call makes a separate material. Callers keep the result in a static or capture it in a
// template, so that many objects share one; those needing glow or transparency set it on the
// result.
std::shared_ptr<Material> Opaco(const std::string& name, Color color = Color::White()) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    return m;
}

// Effects burn upwards: the emitter's forward axis is turned to point up.
const Quat kHaciaArriba = Quat::Euler(-90, 0, 0);

// Returns the object it was given, so creation and drawing can be chained in one expression. The
// object gains a new renderer on every call, so call it once per object.
GameObject* ConRenderer(GameObject* g, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return g;
}

// A part of a model: its own object at `at` under `parent`, drawn with the mesh.
GameObject* Pieza(Scene& s, GameObject* parent, const char* name, Vec3 at, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material) {
    // The position is relative to the parent, and the rotation is left alone for the caller to
    // set.
    GameObject* g = ConRenderer(s.CreateObject(name, parent), std::move(mesh), std::move(material));
    g->transform.SetLocalPosition(at);
    return g;
}

// Turned by the animation's pose `channel` about `axis` by value x degrees.
void Posada(GameObject* part, const char* channel, Vec3 axis, float degrees) {
    // The part must already have a MeshRenderer, as those from Pieza and ConRenderer do, because
    // the result of the look-up is used directly.
    part->GetComponent<MeshRenderer>()->SetPose(channel, axis, degrees);
}

// ---- Animation controllers ----

std::shared_ptr<AnimatorController> HacerArquero() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Arquero";
    // The entry is matched to a state by its text, so it must stay the same as the name given to
    // the state below.
    c->entry = "Disparar";
    AnimatorController::State disparar;
    disparar.name = "Disparar";
    // One shot every three seconds: the arrow is drawn, held, and let go.
    disparar.length = 3;
    // The curve starts and ends at 0, so the repeat joins without a jump of the bow.
    disparar.loop = true;
    // Times are seconds within the three-second state and follow the curve's keys: at 1.0 the bow
    // stands at 0.55, and 1.8 is the last moment of the full draw. Move an event and its key
    // together.
    disparar.events = {{1.0f, "ActivarFlecha"}, {1.8f, "LanzarFlecha"}};
    // The bow comes up as the arrow is nocked, is drawn in full before the
    // release, kicks back with it and sinks again.
    disparar.curves = {{"bow", {{0, 0}, {0.7f, 0}, {1.0f, 0.55f}, {1.6f, 1}, {1.8f, 1}, {1.86f, 0.35f}, {2.5f, 0}, {3, 0}}}};
    c->states.push_back(disparar);
    return c;
}

std::shared_ptr<AnimatorController> HacerCampesino() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Campesino";
    c->entry = "Correr";
    AnimatorController::State correr;
    correr.name = "Correr";
    correr.length = 0.6f;
    correr.loop = true;
    // One full stride in 0.6 seconds: from -1 to 1 at the halfway key and back. The equal end
    // values close the loop, and the parts' own degrees decide how far each limb swings.
    correr.curves = {{"run", {{0, -1}, {0.3f, 1}, {0.6f, -1}}}};
    c->states.push_back(correr);
    return c;
}

std::shared_ptr<AnimatorController> HacerAleteo() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Murcielago";
    c->entry = "Aletear";
    AnimatorController::State aletear;
    aletear.name = "Aletear";
    aletear.length = 0.34f;
    aletear.loop = true;
    // One beat lasts 0.34 seconds and ends where it began. The range is uneven: with the wings' 50
    // degrees, the value 1 gives a turn of 50 and -0.8 a turn of 40 the other way.
    aletear.curves = {{"wing", {{0, 1}, {0.17f, -0.8f}, {0.34f, 1}}}};
    c->states.push_back(aletear);
    return c;
}

std::shared_ptr<AnimatorController> HacerExhibidor() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Exhibidor";
    c->entry = "Exhibir";
    AnimatorController::State exhibir;
    exhibir.name = "Exhibir";
    // The statue breathes fire once every six seconds.
    exhibir.length = 6;
    exhibir.loop = true;
    // Fires at the key where the head curve first reaches 1, so the sound starts with the head
    // fully raised.
    exhibir.events = {{3.0f, "PlaySoundFuego"}};
    // The head lifts from 2.6 to 3.0, holds until 5.0 and is down again by 5.6, leaving 0.4
    // seconds of rest before the loop restarts.
    exhibir.curves = {{"head", {{0, 0}, {2.6f, 0}, {3.0f, 1}, {5.0f, 1}, {5.6f, 0}, {6, 0}}}};
    c->states.push_back(exhibir);
    return c;
}

// ---- Templates ----

// Shared by the houses of every village: a house blackens as it burns.
const std::shared_ptr<Material>& Chamuscada() {
    // Made on the first call and returned by reference afterwards, so houses of all villages point
    // at the same scorched material. A change to it would show on each of them.
    static const auto m = Opaco("CasaChamuscada", {0.58f, 0.46f, 0.40f});
    return m;
}
const std::shared_ptr<Material>& Quemada() {
    static const auto m = Opaco("CasaQuemada", {0.24f, 0.21f, 0.2f});
    return m;
}

// The mesh and material are made once per village, here; the closure runs for each house and
// reuses them. It holds copies of the sizes and name, so it does not depend on the table row
// staying alive.
Template HacerCasa(const EstiloAldea& e) {
    auto mesh = HouseModel::Build(e.casa, std::string("casa_") + e.nombre);
    auto material = Opaco(std::string("Casa_") + e.nombre);
    const float ancho = e.casa.width, alto = e.casa.height, tejado = e.casa.roofHeight;
    return Template(e.nombre, [mesh, material, ancho, alto, tejado, nombre = std::string(e.nombre)](Scene& s, GameObject* parent) {
        GameObject* casa = ConRenderer(s.CreateObject(nombre, parent), mesh, material);
        casa->tag = "Casa";
        auto* registro = casa->AddComponent<Casa>();
        auto* col = casa->AddComponent<Collider>();
        col->shape = Collider::Shape::Box;
        // The box takes in walls and roof and is lifted by half its height to stand on the
        // object's origin. A house of width 5, height 3.4 and roof 3 gets a box 5 by 6.4 by 5,
        // centred at 3.2.
        col->size = {ancho, alto + tejado, ancho};
        col->center = {0, (alto + tejado) * 0.5f, 0};
        GameObject* fuego = s.CreateObject("fuego", casa);
        // Sits 0.3 of the way up the roof: with walls of 3.4 and a roof of 3, that is a height of
        // 4.3.
        fuego->transform.SetLocalPosition({0, alto + tejado * 0.3f, 0});
        fuego->transform.SetLocalRotation(kHaciaArriba);
        auto* llamas = fuego->AddComponent<ParticleSystem>();
        EffectLooks::HouseFire(*llamas);
        // The house component gets the fire's object, not its particle system; the smoke below
        // hangs from the same object and so belongs to it too.
        registro->fuego = fuego;
        // The smoke rises over the roof while the fire burns.
        GameObject* humo = s.CreateObject("humo", fuego);
        // The parent is turned to face upwards, so its local z axis is the world's height. The
        // smoke starts at 0.3 + 0.8 = 1.1 roof heights above the walls: 6.7 for walls of 3.4 and a
        // roof of 3, just over the ridge at 6.4.
        humo->transform.SetLocalPosition({0, 0, tejado * 0.8f});
        EffectLooks::HouseSmoke(*humo->AddComponent<ParticleSystem>());
        // The leader is the flame system of this same house, so one house's smoke never depends on
        // another's fire.
        humo->AddComponent<EmitterEcho>()->leader = llamas;
        auto* hollin = casa->AddComponent<BurntLook>();
        // The intact look is the village's own material, which lets the house return to its
        // colours; the two burnt ones are common to all villages.
        hollin->intact = material;
        hollin->scorched = Chamuscada();
        hollin->charred = Quemada();
        return casa;
    });
}

// The meshes of one village's people.
struct Vestuario {
    // Shared by every villager of the village. It holds the arms of both archer and peasant, since
    // one template builds both sets of parts.
    std::shared_ptr<Mesh> cuerpo, pierna, brazoFarol, brazoLibre, brazoArco, brazoCuerda, carcaj, marcoFarol;
};

// The values fill Vestuario by position. All its fields have the same type, so a swapped pair
// would still compile and put the wrong mesh on a limb; keep this list in the order of the
// declaration.
Vestuario Vestir(const EstiloAldea& e) {
    const VillagerModel::Style& g = e.gente;
    return {Nombrada(VillagerModel::Body(g), std::string("aldeano_") + e.nombre),
            VillagerModel::Leg(g),
            VillagerModel::LanternArm(g),
            VillagerModel::FreeArm(g),
            VillagerModel::BowArm(g),
            VillagerModel::StringArm(g),
            VillagerModel::Quiver(),
            VillagerModel::LanternFrame()};
}

// The peasant's lantern, in one hand, and the free arm swinging as it runs.
GameObject* Farol(Scene& s, GameObject* aldeano, const Vestuario& v, const std::shared_ptr<Material>& material) {
    // The light takes no village style, so a single mesh and one glowing material serve all
    // villages. The frame around it wears the villager's own material.
    static const auto luz = Nombrada(VillagerModel::Lantern(), "farol");
    static const auto brillo = [] {
        auto m = Opaco("Farol");
        m->emission = {1.0f, 0.8f, 0.3f, 1};
        return m;
    }();
    // An object with no mesh of its own that gathers both peasant arms and the lantern, so the
    // whole set can be switched through one pointer.
    GameObject* farol = s.CreateObject("farol", aldeano);
    Pieza(s, farol, "BrazoFarol", VillagerModel::kShoulderRight, v.brazoFarol, material);
    // The frame hangs from the group, not from the arm, so the shoulder's offset has to be added
    // to the hook's.
    GameObject* marco = Pieza(s, farol, "Linterna", VillagerModel::kShoulderRight + VillagerModel::kLanternHook, v.marcoFarol,
                              material);
    // The empty offset puts the light at the frame's own origin.
    Pieza(s, marco, "Luz", {}, luz, brillo);
    // The left arm turns by -40 where the left leg turns by 35 on the same channel, so arm and leg
    // of one side swing against each other as in a natural run.
    Posada(Pieza(s, farol, "BrazoLibre", VillagerModel::kShoulderLeft, v.brazoLibre, material), "run", {1, 0, 0}, -40);
    return farol;
}

// The archer's bow arm, raised by the draw, with the drawing arm riding on it.
GameObject* Arco(Scene& s, GameObject* aldeano, const Vestuario& v, const std::shared_ptr<Material>& material) {
    GameObject* arco = s.CreateObject("arco", aldeano);
    GameObject* brazo = Pieza(s, arco, "BrazoArco", VillagerModel::kShoulderRight, v.brazoArco, material);
    brazo->transform.SetLocalRotation(Quat::Euler(55, 0, 0));  // at rest the bow hangs low
    // Undoes the resting tilt as the curve rises: at 0.55 the arm has turned back 30.25 of its 55
    // degrees, and at 1 it is level. Change both angles together.
    Posada(brazo, "bow", {1, 0, 0}, -55);
    // The parent already stands at the right shoulder, so the left one is given as the difference
    // between the two. As a child of the bow arm, this arm is carried along when the bow comes up.
    GameObject* cuerda = Pieza(s, brazo, "BrazoCuerda", VillagerModel::kShoulderLeft - VillagerModel::kShoulderRight,
                               v.brazoCuerda, material);
    Posada(cuerda, "bow", {0, 1, 0}, 30);
    // Fixed to the group rather than the bow arm, so the quiver stays still while the arm rises.
    Pieza(s, arco, "Carcaj", {}, v.carcaj, material);
    return arco;
}

Template HacerAldeano(const EstiloAldea& e) {
    // Held through a shared pointer, so copies of the closure share one set of meshes instead of
    // copying the whole list.
    auto v = std::make_shared<const Vestuario>(Vestir(e));
    auto material = Opaco(std::string("Aldeano_") + e.nombre);
    // A static can be used inside the closure below without being captured, and the one mesh
    // serves the villagers of every village.
    static const auto flechaMalla = ArrowModel::Build(1.1f);
    return Template(std::string("Aldeano_") + e.nombre, [v, material](Scene& s, GameObject* parent) {
        GameObject* aldeano = ConRenderer(s.CreateObject("Aldeano", parent), v->cuerpo, material);
        aldeano->tag = "Personaje";
        auto* personaje = aldeano->AddComponent<Personaje>();
        // No controller is set here, because the same template makes archers and peasants.
        // BuildRegistro gives both controllers to Personajes.
        aldeano->AddComponent<Animator>()->avatar = "Aldeano";
        auto* col = aldeano->AddComponent<Collider>();
        col->shape = Collider::Shape::Capsule;
        col->radius = 0.5f;
        col->height = 2.0f;
        // Half the height of 2.0, so the capsule stands on the object's origin, at the feet.
        col->center = {0, 1.0f, 0};

        // The legs run; archers stand, their controller moves only the bow.
        Posada(Pieza(s, aldeano, "PiernaIzquierda", VillagerModel::kHipLeft, v->pierna, material), "run", {1, 0, 0}, 35);
        // Same mesh and channel as the left leg with the opposite sign, so one leg goes forward as
        // the other goes back.
        Posada(Pieza(s, aldeano, "PiernaDerecha", VillagerModel::kHipRight, v->pierna, material), "run", {1, 0, 0}, -35);
        GameObject* arco = Arco(s, aldeano, *v, material);
        GameObject* farol = Farol(s, aldeano, *v, material);
        // A child of the villager and not of the bow arm, so its place does not follow the arm's
        // turn.
        GameObject* nocked = ConRenderer(s.CreateObject("posFlecha", aldeano), flechaMalla, material);
        nocked->transform.SetLocalPosition({0.25f, 1.4f, 0.55f});
        // Starts hidden, so a new villager shows no arrow until something activates it.
        nocked->SetActive(false);

        // Runs last, once all three objects exist. They are this villager's own children, so each
        // villager gets its own set.
        WorldBuilder::ArmarAldeano(*personaje, arco, farol, nocked);
        return aldeano;
    });
}

Template HacerArbol() {
    // Woods mix their kinds; the n-th tree made takes the n-th kind of a fixed mix.
    auto formas = std::make_shared<std::vector<std::shared_ptr<Mesh>>>();
    // Builds every kind up front. The cast relies on the kinds being numbered from 0 to kKinds - 1
    // without gaps.
    for (int k = 0; k < TreeModel::kKinds; ++k) formas->push_back(TreeModel::Build(static_cast<TreeModel::Kind>(k)));
    auto material = Opaco("Arbol");
    // The counter lives behind a shared pointer so that every copy of the closure advances the
    // same count. It runs on across scenes and ResetClassState does not touch it, so a later scene
    // continues the mix where the last one stopped.
    auto hechos = std::make_shared<unsigned>(0);
    return Template("Arbol", [formas, material, hechos](Scene& s, GameObject* parent) {
        // The count is read before it is raised, so the first tree asks for kind number 0.
        auto forma = (*formas)[static_cast<std::size_t>(TreeModel::KindFor((*hechos)++))];
        return ConRenderer(s.CreateObject("Arbol", parent), forma, material);
    });
}

Template HacerMurcielago(std::shared_ptr<const AnimatorController> aleteo) {
    static const auto cuerpo = BatModel::Body();
    // The two wings are separate meshes, one per side. Like the body, they are made once and
    // shared by all bats.
    static const auto alaD = BatModel::Wing(true), alaI = BatModel::Wing(false);
    auto material = Opaco("Murcielago");
    return Template("Murcielago", [material, aleteo](Scene& s, GameObject* parent) {
        GameObject* bat = ConRenderer(s.CreateObject("Murcielago", parent), cuerpo, material);
        bat->tag = "Murcielago";
        bat->AddComponent<Murcielago>();
        auto* col = bat->AddComponent<Collider>();
        col->shape = Collider::Shape::Sphere;
        col->radius = 1.5f;
        bat->AddComponent<Animator>()->SetController(aleteo);
        // The right shoulder; the left wing below uses the same point with x negated.
        const Vec3 hombro{BatModel::kShoulderX, BatModel::kShoulderY, 0};
        // The wings turn about z by opposite amounts, so they beat as mirror images: at the
        // curve's 1 they stand at 50 and -50, at its -0.8 at -40 and 40.
        Posada(Pieza(s, bat, "AlaDerecha", hombro, alaD, material), "wing", {0, 0, 1}, 50);
        Posada(Pieza(s, bat, "AlaIzquierda", {-hombro.x, hombro.y, 0}, alaI, material), "wing", {0, 0, 1}, -50);
        return bat;
    });
}

// One recipe for both burn effects, which differ only in name and in the function that sets up
// their particles. That function runs once for each effect made, on its new particle system.
Template HacerQuemado(const std::string& nombre, void (*aspecto)(ParticleSystem&)) {
    return Template(nombre, [nombre, aspecto](Scene& s, GameObject* parent) {
        GameObject* efecto = s.CreateObject(nombre, parent);
        efecto->transform.SetLocalRotation(kHaciaArriba);
        aspecto(*efecto->AddComponent<ParticleSystem>());
        return efecto;
    });
}

// The root carries the flight and the collider but no mesh. The visible shaft is a child, so it
// can turn to the direction of travel without turning the root.
Template HacerFlecha() {
    static const auto mesh = ArrowModel::Build(1.6f);
    auto material = Opaco("Flecha");
    return Template("Flecha", [material](Scene& s, GameObject* parent) {
        GameObject* flecha = s.CreateObject("Flecha", parent);
        flecha->AddComponent<Flecha>();
        auto* col = flecha->AddComponent<Collider>();
        col->shape = Collider::Shape::Sphere;
        col->radius = 0.4f;
        // Of the colliders set up by these templates, only the arrow's is marked as a trigger.
        col->isTrigger = true;
        // The flight moves the arrow without turning it; the shaft turns itself.
        GameObject* astil = Pieza(s, flecha, "Astil", {}, mesh, material);
        astil->AddComponent<FaceTravel>();
        return flecha;
    });
}

Template HacerEfectoClick() {
    return Template("EfectoClick", [](Scene& s, GameObject* parent) {
        GameObject* efecto = s.CreateObject("EfectoClick", parent);
        auto* ps = efecto->AddComponent<ParticleSystem>();
        // Unlike the burn effects, this one is placed on the screen and not in the world, so it
        // gets no upward turn.
        ps->screenSpace = true;
        EffectLooks::ButtonClick(*ps);
        return efecto;
    });
}

// Members are initialised in the order they are declared, so aleteo must stay above murcielago,
// which receives it as an argument. The constructor body runs after them all and adds the
// villages.
struct Biblioteca {
    // Adding to the end of a deque leaves references to its earlier elements valid, which suits
    // templates that are handed out by address.
    std::deque<Template> casas, aldeanos;
    std::shared_ptr<const AnimatorController> aleteo = HacerAleteo();
    Template arbol = HacerArbol();
    Template murcielago = HacerMurcielago(aleteo);
    Template quemarPersonaje = HacerQuemado("QuemarPersonaje", EffectLooks::VillagerBurn);
    Template quemarMurcielago = HacerQuemado("QuemarMurcielago", EffectLooks::BatBurn);
    Template flecha = HacerFlecha();
    Template efectoClick = HacerEfectoClick();
    std::shared_ptr<const AnimatorController> arquero = HacerArquero();
    std::shared_ptr<const AnimatorController> campesino = HacerCampesino();
    std::shared_ptr<const AnimatorController> exhibidor = HacerExhibidor();

    Biblioteca() {
        // Both lists grow in table order, so one index means the same village in each.
        for (const EstiloAldea& e : kAldeas) {
            casas.push_back(HacerCasa(e));
            aldeanos.push_back(HacerAldeano(e));
        }
    }
};

// Built on the first call and kept until the process ends. It is const and never rebuilt, so the
// addresses the look-ups return stay valid from one scene to the next.
const Biblioteca& Lib() {
    static const Biblioteca lib;
    return lib;
}

// An index out of range gets the nearest village instead of failing: with eight villages, -1
// becomes 0 and 8 becomes 7.
int Acotada(int aldea) { return aldea < 0 ? 0 : aldea >= kNumeroAldeas ? kNumeroAldeas - 1 : aldea; }

}  // namespace

// ---- Public look-ups ----

int WorldBuilder::NumeroAldeas() { return kNumeroAldeas; }
// The index is limited while still signed; cast first, a negative one would become a huge unsigned
// number and land on the last village or beyond.
const Template& WorldBuilder::PlantillaCasa(int aldea) { return Lib().casas[static_cast<std::size_t>(Acotada(aldea))]; }
const Template& WorldBuilder::PlantillaAldeano(int aldea) {
    return Lib().aldeanos[static_cast<std::size_t>(Acotada(aldea))];
}
const Template& WorldBuilder::PlantillaArbol() { return Lib().arbol; }
const Template& WorldBuilder::PlantillaMurcielago() { return Lib().murcielago; }
const Template& WorldBuilder::PlantillaQuemarPersonaje() { return Lib().quemarPersonaje; }
const Template& WorldBuilder::PlantillaQuemarMurcielago() { return Lib().quemarMurcielago; }
const Template& WorldBuilder::PlantillaFlecha() { return Lib().flecha; }
const Template& WorldBuilder::PlantillaEfectoClick() { return Lib().efectoClick; }
// The returned pointer shares the library's controller, so everything that plays it uses the same
// const object.
std::shared_ptr<const AnimatorController> WorldBuilder::ControladorArquero() { return Lib().arquero; }
std::shared_ptr<const AnimatorController> WorldBuilder::ControladorCampesino() { return Lib().campesino; }
std::shared_ptr<const AnimatorController> WorldBuilder::ControladorExhibidor() { return Lib().exhibidor; }

// Stores plain pointers and takes no ownership; the objects belong to the scene.
void WorldBuilder::ArmarAldeano(Personaje& personaje, GameObject* arco, GameObject* farol, GameObject* posFlecha) {
    personaje.arco = arco;
    personaje.farol = farol;
    personaje.posFlecha = posFlecha;
}

// Resets only the fields of these three classes. The template library and the function statics
// here are kept.
void WorldBuilder::ResetClassState() {
    Aldeas::ResetClassState();
    Personajes::ResetClassState();
    Particulas::ResetClassState();
}

// ---- Building ----

void WorldBuilder::Build(Scene& scene) {
    // A scene that already has an object of this name keeps it and gets no second one; Wire gives
    // that object its templates.
    if (scene.FindAll("Particulas").empty()) BuildPools(scene);
    BuildRegistro(scene);
    BuildTerrenoBase(scene);
    for (int i = 0; i < kTerrenos; ++i) BuildTerreno(scene, i);
    BuildExhibidor(scene);
}

GameObject* WorldBuilder::BuildPools(Scene& scene) {
    GameObject* host = scene.CreateObject("Particulas");
    SetPoolTemplates(*host->AddComponent<Particulas>());
    return host;
}

// Overwrites all four pointers with the same library addresses each time, so Wire can repeat what
// BuildPools has done.
void WorldBuilder::SetPoolTemplates(Particulas& pools) {
    pools.QuemarPersonaje = &PlantillaQuemarPersonaje();
    pools.QuemarMurcielago = &PlantillaQuemarMurcielago();
    pools.Flecha = &PlantillaFlecha();
    pools.EfectoClick = &PlantillaEfectoClick();
}

void WorldBuilder::BuildRegistro(Scene& scene) {
    auto* aldeas = scene.CreateObject("Aldeas")->AddComponent<Aldeas>();
    auto* personajes = scene.CreateObject("Personajes")->AddComponent<Personajes>();
    // Houses and villagers are added in step, so entry i of both lists belongs to the same
    // village. The lists hold addresses of the library's templates.
    for (int i = 0; i < kNumeroAldeas; ++i) {
        aldeas->_Casas.push_back(&PlantillaCasa(i));
        personajes->_Personajes.push_back(&PlantillaAldeano(i));
    }
    personajes->arquero_Controller = ControladorArquero();
    personajes->campesino_Controller = ControladorCampesino();
}

GameObject* WorldBuilder::BuildTerrenoBase(Scene& scene) {
    // The object sits at a corner of the plane, as the flight and the game
    // over place it; the plane itself reaches well past the block of tiles.
    // It lies just under the tiles' own ground, which stands at y = 0 with
    // the houses, people and the landing place.
    GameObject* base = scene.CreateObject("TerrenoBase");
    base->transform.SetPosition({-350, kAlturaSuelo, -350});
    static const auto malla = GroundModel::Base(1200, 24);
    static const auto material = Opaco("Suelo");
    GameObject* suelo = ConRenderer(scene.CreateObject("Suelo", base), malla, material);
    // Cancels the parent's height, leaving the plane 0.12 below zero: -1 + 1 - 0.12. On x and z it
    // starts out at -350 + 500 = 150. Writing the height with the constant keeps this true if
    // kAlturaSuelo changes.
    suelo->transform.SetLocalPosition({500, -kAlturaSuelo - 0.12f, 500});
    return base;
}

GameObject* WorldBuilder::BuildTerreno(Scene& scene, int i) {
    GameObject* tile = scene.CreateObject("Terreno" + std::to_string(i));
    // The remainder picks the column along x and the quotient the row along z: tile 1 stands at
    // (300, 0), tile 2 at (0, 300) and tile 3 at (300, 300).
    tile->transform.SetPosition({kLadoTerreno * static_cast<float>(i % 2), 0, kLadoTerreno * static_cast<float>(i / 2)});
    auto* terreno = tile->AddComponent<Terreno>();
    // The tile gets the templates only; its Dragon is filled in later by Wire.
    terreno->Arbol = &PlantillaArbol();
    terreno->Murcielago = &PlantillaMurcielago();

    // The tile's own ground: it leap-frogs with the tile, village and all.
    static const auto campos = GroundModel::Tile(kLadoTerreno);
    static const auto camposMaterial = Opaco("Campos");
    ConRenderer(scene.CreateObject("Campos", tile), campos, camposMaterial);

    // The village pond, in the middle of the houses; its water lies just above the ground.
    static const auto aguaMalla = PondModel::Build(GroundModel::kPond, 0.85f);
    static const auto aguaMaterial = [] {
        auto m = Opaco("Agua");
        // The alpha of 0.82 goes together with the transparent flag set next.
        m->color = {1, 1, 1, 0.82f};
        m->transparent = true;
        return m;
    }();
    GameObject* agua = ConRenderer(scene.CreateObject("Agua", tile), aguaMalla, aguaMaterial);
    // Half the side on x and z, 150 of 300, puts the pond at the tile's middle. Being local, it
    // moves with the tile.
    agua->transform.SetLocalPosition({kLadoTerreno * 0.5f, -0.75f, kLadoTerreno * 0.5f});
    terreno->Agua = agua;
    return tile;
}

GameObject* WorldBuilder::BuildExhibidor(Scene& scene) {
    // A stone dragon head on a plinth beside the landing place, seen from the menu.
    static const auto malla = PropModel::Plinth();
    static const auto cabeza = PropModel::Head();
    static const auto material = Opaco("Exhibidor");
    static const auto chispas = Nombrada(Meshes::Sphere(1.1f, 8, 6, {0.55f, 0.75f, 1.0f}), "electric");
    static const auto chispasMaterial = [] {
        auto m = Opaco("Electric");
        m->emission = {0.5f, 0.7f, 1.0f, 1};
        m->transparent = true;
        return m;
    }();

    GameObject* prop = ConRenderer(scene.CreateObject("Exhibidor"), malla, material);
    prop->transform.SetPosition({141, 0, 170});
    // Kept until the end of the function, because the fire and the electric ball it points to are
    // not made yet.
    auto* rotar = prop->AddComponent<Rotar>();
    prop->AddComponent<Animator>()->SetController(ControladorExhibidor());

    // Bowed at rest, the head comes up level to breathe.
    GameObject* testa = Pieza(scene, prop, "Cabeza", PropModel::kHeadPivot, cabeza, material);
    testa->transform.SetLocalRotation(Quat::Euler(25, 0, 0));
    // Takes back the 25 degrees of the resting bow when the head curve reaches 1, so the two
    // angles must change together.
    Posada(testa, "head", {1, 0, 0}, -25);

    GameObject* boca = scene.CreateObject("FuegoExhibidor", prop);
    // The mouth hangs from the plinth, not from the head, so its position is in the plinth's space
    // and the flames do not nod with the head.
    boca->transform.SetLocalPosition(PropModel::kMouth);
    auto* fuego = boca->AddComponent<ParticleSystem>();
    EffectLooks::PropBreath(*fuego);
    // It breathes the flames of the skin the player has chosen.
    boca->AddComponent<BreathTint>();

    GameObject* electric = ConRenderer(scene.CreateObject("Electric", prop), chispas, chispasMaterial);
    electric->transform.SetLocalPosition({0, 1.8f, 0.4f});
    // Hidden at first; Rotar receives the pointer below and so can reach it while it is inactive.
    electric->SetActive(false);

    rotar->Fuego = fuego;
    rotar->Electric = electric;
    return prop;
}

// ---- Wiring ----

void WorldBuilder::Wire(Scene& scene) {
    auto dragons = scene.FindAll("Dragon");
    // An object named Dragon wins, the first if there are several; the Player tag is used only
    // when there is none.
    GameObject* dragon = dragons.empty() ? scene.FindWithTag("Player") : dragons.front();
    // These names must match the ones BuildTerreno gives. Each object found under a name is
    // handled, and one without a Terreno component is skipped.
    for (int i = 0; i < kTerrenos; ++i)
        for (GameObject* tile : scene.FindAll("Terreno" + std::to_string(i)))
            if (auto* terreno = tile->GetComponent<Terreno>()) terreno->Dragon = dragon;
    // Also reaches a pool object that was in the scene before Build and so did not get its
    // templates from BuildPools.
    for (GameObject* host : scene.FindAll("Particulas"))
        if (auto* pools = host->GetComponent<Particulas>()) SetPoolTemplates(*pools);
}
