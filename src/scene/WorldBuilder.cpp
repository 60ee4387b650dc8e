#include "scene/WorldBuilder.h"

#include <deque>

#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Collider.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "scene/Meshes.h"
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

// How one village builds: walls, roof and the dress of its people.
struct EstiloAldea {
    const char* nombre;
    Color paredes, tejado, tunica, gorro;
    int lados;            // 4: square cottages; more: round huts
    float ancho, alto;    // walls
    float alturaTejado;
    bool chimenea;
};

// Eight villages of the countryside, each with its own way of building.
const EstiloAldea kAldeas[] = {
    {"Bramblecot", {0.93f, 0.88f, 0.74f}, {0.84f, 0.68f, 0.30f}, {0.50f, 0.34f, 0.20f}, {0.80f, 0.70f, 0.40f}, 4, 5.0f, 3.4f, 3.0f, true},
    {"Thornwick", {0.58f, 0.58f, 0.60f}, {0.24f, 0.29f, 0.40f}, {0.20f, 0.36f, 0.22f}, {0.25f, 0.25f, 0.28f}, 4, 5.6f, 3.8f, 2.4f, true},
    {"Mossbury", {0.55f, 0.40f, 0.25f}, {0.34f, 0.50f, 0.20f}, {0.45f, 0.48f, 0.22f}, {0.30f, 0.42f, 0.18f}, 6, 4.8f, 3.2f, 2.8f, false},
    {"Fernhollow", {0.76f, 0.56f, 0.40f}, {0.30f, 0.55f, 0.30f}, {0.62f, 0.30f, 0.18f}, {0.28f, 0.50f, 0.28f}, 10, 4.4f, 3.0f, 3.4f, false},
    {"Oakenford", {0.40f, 0.28f, 0.18f}, {0.70f, 0.20f, 0.15f}, {0.22f, 0.32f, 0.62f}, {0.60f, 0.18f, 0.14f}, 4, 6.0f, 3.6f, 2.6f, true},
    {"Willowmere", {0.82f, 0.86f, 0.90f}, {0.20f, 0.50f, 0.55f}, {0.52f, 0.54f, 0.58f}, {0.18f, 0.44f, 0.50f}, 8, 4.6f, 3.3f, 2.9f, false},
    {"Briarwell", {0.86f, 0.62f, 0.60f}, {0.45f, 0.20f, 0.35f}, {0.82f, 0.66f, 0.20f}, {0.42f, 0.18f, 0.32f}, 6, 5.0f, 3.5f, 2.7f, true},
    {"Heatherby", {0.86f, 0.70f, 0.40f}, {0.50f, 0.35f, 0.60f}, {0.48f, 0.16f, 0.20f}, {0.46f, 0.32f, 0.56f}, 4, 4.8f, 4.2f, 2.2f, false},
};
constexpr int kNumeroAldeas = static_cast<int>(sizeof(kAldeas) / sizeof(kAldeas[0]));

// A copy of `part` turned about y by `degrees`, to line meshes up before appending.
Mesh Girado(const Mesh& part, float degrees) {
    Mesh m = part;
    Quat q = Quat::AngleAxis(degrees, Vec3::Up());
    for (auto& p : m.positions) p = q * p;
    for (auto& n : m.normals) n = q * n;
    return m;
}

std::shared_ptr<Mesh> Nombrada(std::shared_ptr<Mesh> m, const std::string& name) {
    m->name = name;
    return m;
}

std::shared_ptr<Material> Opaco(const std::string& name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
}

std::shared_ptr<Mesh> MallaCasa(const EstiloAldea& e) {
    auto casa = std::make_shared<Mesh>();
    casa->name = std::string("casa_") + e.nombre;
    const float radio = e.ancho * 0.5f;
    if (e.lados == 4) {
        Meshes::Append(*casa, *Meshes::Box({e.ancho, e.alto, e.ancho}, e.paredes), {0, e.alto * 0.5f, 0});
        // A four-sided cone has its corners on the axes; turned 45 degrees it sits square on the walls.
        Mesh tejado = Girado(*Meshes::Cylinder(radio * 1.5f, 0, e.alturaTejado, 4, e.tejado), 45);
        Meshes::Append(*casa, tejado, {0, e.alto, 0});
    } else {
        Meshes::Append(*casa, *Meshes::Cylinder(radio, radio, e.alto, e.lados, e.paredes), {});
        Meshes::Append(*casa, *Meshes::Cylinder(radio * 1.25f, 0, e.alturaTejado, e.lados, e.tejado), {0, e.alto, 0});
    }
    // The door looks along the house's forward axis, towards the village centre.
    const Color madera{0.32f, 0.20f, 0.12f};
    Meshes::Append(*casa, *Meshes::Box({1.1f, 2.0f, 0.2f}, madera), {0, 1.0f, radio});
    if (e.chimenea)
        Meshes::Append(*casa, *Meshes::Box({0.7f, 2.0f, 0.7f}, {0.45f, 0.42f, 0.40f}),
                       {radio * 0.45f, e.alto + e.alturaTejado * 0.45f, -radio * 0.3f});
    return casa;
}

std::shared_ptr<Mesh> MallaAldeano(const EstiloAldea& e) {
    auto cuerpo = std::make_shared<Mesh>();
    cuerpo->name = std::string("aldeano_") + e.nombre;
    const Color piel{0.93f, 0.76f, 0.60f}, calzas{0.28f, 0.22f, 0.18f};
    Meshes::Append(*cuerpo, *Meshes::Cylinder(0.22f, 0.2f, 0.7f, 6, calzas), {0, 0, 0});
    Meshes::Append(*cuerpo, *Meshes::Cylinder(0.42f, 0.3f, 0.8f, 8, e.tunica), {0, 0.65f, 0});
    Meshes::Append(*cuerpo, *Meshes::Sphere(0.24f, 8, 6, piel), {0, 1.68f, 0});
    Meshes::Append(*cuerpo, *Meshes::Cylinder(0.3f, 0, 0.4f, 8, e.gorro), {0, 1.84f, 0});
    return cuerpo;
}

void AjustarFuegoCasa(ParticleSystem& ps) {
    ps.emissionRate = 40;
    ps.lifetime = 1.2f;
    ps.speed = 3.5f;
    ps.coneAngle = 25;
    ps.startSize = 1.8f;
    ps.endSize = 0.4f;
    ps.startColor = {1.0f, 0.62f, 0.16f, 0.95f};
    ps.endColor = {0.85f, 0.15f, 0.05f, 0};
    ps.maxParticles = 80;
}

void AjustarQuemado(ParticleSystem& ps, Color inicio, Color fin) {
    ps.burst = 30;
    ps.emissionRate = 20;
    ps.lifetime = 0.9f;
    ps.speed = 4;
    ps.coneAngle = 40;
    ps.startSize = 1.3f;
    ps.endSize = 0.2f;
    ps.gravity = {0, 2, 0};
    ps.startColor = inicio;
    ps.endColor = fin;
    ps.maxParticles = 120;
}

// Effects burn upwards: the emitter's forward axis is turned to point up.
const Quat kHaciaArriba = Quat::Euler(-90, 0, 0);

GameObject* ConRenderer(GameObject* g, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return g;
}

// ---- Animation controllers ----

std::shared_ptr<AnimatorController> HacerArquero() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Arquero";
    c->entry = "Disparar";
    AnimatorController::State disparar;
    disparar.name = "Disparar";
    // One shot every three seconds: the arrow is drawn, held, and let go.
    disparar.length = 3;
    disparar.loop = true;
    disparar.events = {{1.0f, "ActivarFlecha"}, {1.8f, "LanzarFlecha"}};
    disparar.curves = {{"bow", {{0, 0}, {1.0f, 0}, {1.7f, 1}, {1.8f, 0}, {3, 0}}}};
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
    correr.curves = {{"run", {{0, -1}, {0.3f, 1}, {0.6f, -1}}}};
    c->states.push_back(correr);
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
    exhibir.events = {{3.0f, "PlaySoundFuego"}};
    exhibir.curves = {{"head", {{0, 0}, {2.6f, 0}, {3.0f, 1}, {5.0f, 1}, {5.6f, 0}, {6, 0}}}};
    c->states.push_back(exhibir);
    return c;
}

// ---- Templates ----

Template HacerCasa(const EstiloAldea& e) {
    auto mesh = MallaCasa(e);
    auto material = Opaco(std::string("Casa_") + e.nombre);
    const float ancho = e.ancho, alto = e.alto, tejado = e.alturaTejado;
    return Template(e.nombre, [mesh, material, ancho, alto, tejado, nombre = std::string(e.nombre)](Scene& s, GameObject* parent) {
        GameObject* casa = ConRenderer(s.CreateObject(nombre, parent), mesh, material);
        casa->tag = "Casa";
        auto* registro = casa->AddComponent<Casa>();
        auto* col = casa->AddComponent<Collider>();
        col->shape = Collider::Shape::Box;
        col->size = {ancho, alto + tejado, ancho};
        col->center = {0, (alto + tejado) * 0.5f, 0};
        GameObject* fuego = s.CreateObject("fuego", casa);
        fuego->transform.localPosition = {0, alto + tejado * 0.3f, 0};
        fuego->transform.localRotation = kHaciaArriba;
        AjustarFuegoCasa(*fuego->AddComponent<ParticleSystem>());
        registro->fuego = fuego;
        return casa;
    });
}

Template HacerAldeano(const EstiloAldea& e) {
    auto cuerpo = MallaAldeano(e);
    auto material = Opaco(std::string("Aldeano_") + e.nombre);
    static const auto arcoMalla = Nombrada(Meshes::Box({0.08f, 1.5f, 0.12f}, {0.45f, 0.30f, 0.15f}), "arco");
    static const auto farolMalla = Nombrada(Meshes::Box({0.22f, 0.3f, 0.22f}, {1.0f, 0.85f, 0.4f}), "farol");
    static const auto flechaMalla = Nombrada(Meshes::Box({0.05f, 0.05f, 1.0f}, {0.55f, 0.42f, 0.25f}), "flecha");
    static const auto farolLuz = [] {
        auto m = Opaco("Farol");
        m->emission = {1.0f, 0.8f, 0.3f, 1};
        return m;
    }();
    return Template(std::string("Aldeano_") + e.nombre, [cuerpo, material](Scene& s, GameObject* parent) {
        GameObject* aldeano = ConRenderer(s.CreateObject("Aldeano", parent), cuerpo, material);
        aldeano->tag = "Personaje";
        auto* personaje = aldeano->AddComponent<Personaje>();
        aldeano->AddComponent<Animator>()->avatar = "Aldeano";
        auto* col = aldeano->AddComponent<Collider>();
        col->shape = Collider::Shape::Capsule;
        col->radius = 0.5f;
        col->height = 2.0f;
        col->center = {0, 1.0f, 0};

        GameObject* arco = ConRenderer(s.CreateObject("arco", aldeano), arcoMalla, material);
        arco->transform.localPosition = {0.42f, 1.1f, 0.2f};
        auto* tension = arco->GetComponent<MeshRenderer>();
        tension->poseChannel = "bow";
        tension->poseDegrees = 12;
        GameObject* farol = ConRenderer(s.CreateObject("farol", aldeano), farolMalla, farolLuz);
        farol->transform.localPosition = {0.45f, 0.75f, 0.3f};
        GameObject* nocked = ConRenderer(s.CreateObject("posFlecha", aldeano), flechaMalla, material);
        nocked->transform.localPosition = {0.25f, 1.4f, 0.55f};
        nocked->SetActive(false);

        WorldBuilder::ArmarAldeano(*personaje, arco, farol, nocked);
        return aldeano;
    });
}

Template HacerArbol() {
    // About 18 units tall before the scale the tile draws (0.3 to 0.5 in height).
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "arbol";
    Meshes::Append(*mesh, *Meshes::Cylinder(0.9f, 0.7f, 6, 6, {0.40f, 0.27f, 0.16f}), {});
    Meshes::Append(*mesh, *Meshes::Cylinder(4.6f, 0, 9, 8, {0.16f, 0.42f, 0.18f}), {0, 4, 0});
    Meshes::Append(*mesh, *Meshes::Cylinder(3.6f, 0, 8, 8, {0.20f, 0.50f, 0.22f}), {0, 9.5f, 0});
    auto material = Opaco("Arbol");
    return Template("Arbol", [mesh, material](Scene& s, GameObject* parent) {
        return ConRenderer(s.CreateObject("Arbol", parent), mesh, material);
    });
}

Template HacerMurcielago() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "murcielago";
    const Color piel{0.22f, 0.16f, 0.26f}, ala{0.30f, 0.20f, 0.34f};
    Meshes::Append(*mesh, *Meshes::Sphere(0.6f, 8, 6, piel), {});
    Meshes::Append(*mesh, *Meshes::Box({2.2f, 0.08f, 0.9f}, ala), {1.4f, 0.1f, 0});
    Meshes::Append(*mesh, *Meshes::Box({2.2f, 0.08f, 0.9f}, ala), {-1.4f, 0.1f, 0});
    Meshes::Append(*mesh, *Meshes::Cylinder(0.14f, 0, 0.35f, 4, piel), {0.25f, 0.5f, 0.1f});
    Meshes::Append(*mesh, *Meshes::Cylinder(0.14f, 0, 0.35f, 4, piel), {-0.25f, 0.5f, 0.1f});
    auto material = Opaco("Murcielago");
    return Template("Murcielago", [mesh, material](Scene& s, GameObject* parent) {
        GameObject* bat = ConRenderer(s.CreateObject("Murcielago", parent), mesh, material);
        bat->tag = "Murcielago";
        bat->AddComponent<Murcielago>();
        auto* col = bat->AddComponent<Collider>();
        col->shape = Collider::Shape::Sphere;
        col->radius = 1.5f;
        return bat;
    });
}

Template HacerQuemado(const std::string& nombre, Color inicio, Color fin) {
    return Template(nombre, [nombre, inicio, fin](Scene& s, GameObject* parent) {
        GameObject* efecto = s.CreateObject(nombre, parent);
        efecto->transform.localRotation = kHaciaArriba;
        AjustarQuemado(*efecto->AddComponent<ParticleSystem>(), inicio, fin);
        return efecto;
    });
}

Template HacerFlecha() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "flecha";
    Meshes::Append(*mesh, *Meshes::Box({0.06f, 0.06f, 1.1f}, {0.55f, 0.42f, 0.25f}), {});
    Meshes::Append(*mesh, *Meshes::Box({0.14f, 0.14f, 0.2f}, {0.35f, 0.35f, 0.38f}), {0, 0, 0.6f});
    auto material = Opaco("Flecha");
    return Template("Flecha", [mesh, material](Scene& s, GameObject* parent) {
        GameObject* flecha = ConRenderer(s.CreateObject("Flecha", parent), mesh, material);
        flecha->AddComponent<Flecha>();
        auto* col = flecha->AddComponent<Collider>();
        col->shape = Collider::Shape::Sphere;
        col->radius = 0.4f;
        col->isTrigger = true;
        return flecha;
    });
}

Template HacerEfectoClick() {
    return Template("EfectoClick", [](Scene& s, GameObject* parent) {
        GameObject* efecto = s.CreateObject("EfectoClick", parent);
        auto* ps = efecto->AddComponent<ParticleSystem>();
        ps->screenSpace = true;
        ps->burst = 18;
        ps->emissionRate = 0;
        ps->lifetime = 0.45f;
        ps->speed = 14;
        ps->coneAngle = 80;
        ps->startSize = 3;
        ps->endSize = 0;
        ps->startColor = {1.0f, 0.86f, 0.45f, 1};
        ps->endColor = {1.0f, 0.5f, 0.1f, 0};
        return efecto;
    });
}

struct Biblioteca {
    std::deque<Template> casas, aldeanos;
    Template arbol = HacerArbol();
    Template murcielago = HacerMurcielago();
    Template quemarPersonaje = HacerQuemado("QuemarPersonaje", {1.0f, 0.55f, 0.1f, 1}, {0.4f, 0.05f, 0.02f, 0});
    Template quemarMurcielago = HacerQuemado("QuemarMurcielago", {0.9f, 0.4f, 0.9f, 1}, {0.9f, 0.3f, 0.05f, 0});
    Template flecha = HacerFlecha();
    Template efectoClick = HacerEfectoClick();
    std::shared_ptr<const AnimatorController> arquero = HacerArquero();
    std::shared_ptr<const AnimatorController> campesino = HacerCampesino();
    std::shared_ptr<const AnimatorController> exhibidor = HacerExhibidor();

    Biblioteca() {
        for (const EstiloAldea& e : kAldeas) {
            casas.push_back(HacerCasa(e));
            aldeanos.push_back(HacerAldeano(e));
        }
    }
};

const Biblioteca& Lib() {
    static const Biblioteca lib;
    return lib;
}

int Acotada(int aldea) { return aldea < 0 ? 0 : aldea >= kNumeroAldeas ? kNumeroAldeas - 1 : aldea; }

}  // namespace

// ---- Public look-ups ----

int WorldBuilder::NumeroAldeas() { return kNumeroAldeas; }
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
std::shared_ptr<const AnimatorController> WorldBuilder::ControladorArquero() { return Lib().arquero; }
std::shared_ptr<const AnimatorController> WorldBuilder::ControladorCampesino() { return Lib().campesino; }
std::shared_ptr<const AnimatorController> WorldBuilder::ControladorExhibidor() { return Lib().exhibidor; }

void WorldBuilder::ArmarAldeano(Personaje& personaje, GameObject* arco, GameObject* farol, GameObject* posFlecha) {
    personaje.arco = arco;
    personaje.farol = farol;
    personaje.posFlecha = posFlecha;
}

void WorldBuilder::ResetClassState() {
    Aldeas::ResetClassState();
    Personajes::ResetClassState();
    Particulas::ResetClassState();
}

// ---- Building ----

void WorldBuilder::Build(Scene& scene) {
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

void WorldBuilder::SetPoolTemplates(Particulas& pools) {
    pools.QuemarPersonaje = &PlantillaQuemarPersonaje();
    pools.QuemarMurcielago = &PlantillaQuemarMurcielago();
    pools.Flecha = &PlantillaFlecha();
    pools.EfectoClick = &PlantillaEfectoClick();
}

void WorldBuilder::BuildRegistro(Scene& scene) {
    auto* aldeas = scene.CreateObject("Aldeas")->AddComponent<Aldeas>();
    auto* personajes = scene.CreateObject("Personajes")->AddComponent<Personajes>();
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
    GameObject* base = scene.CreateObject("TerrenoBase");
    base->transform.SetPosition({-350, kAlturaSuelo, -350});
    static const auto malla = Nombrada(Meshes::Plane(1200, 24, {0.36f, 0.56f, 0.26f}), "suelo");
    static const auto material = Opaco("Suelo");
    GameObject* suelo = ConRenderer(scene.CreateObject("Suelo", base), malla, material);
    suelo->transform.localPosition = {500, 0, 500};
    return base;
}

GameObject* WorldBuilder::BuildTerreno(Scene& scene, int i) {
    GameObject* tile = scene.CreateObject("Terreno" + std::to_string(i));
    tile->transform.SetPosition({kLadoTerreno * static_cast<float>(i % 2), 0, kLadoTerreno * static_cast<float>(i / 2)});
    auto* terreno = tile->AddComponent<Terreno>();
    terreno->Arbol = &PlantillaArbol();
    terreno->Murcielago = &PlantillaMurcielago();

    // The village pond, in the middle of the houses, a little above the ground.
    static const auto aguaMalla = Nombrada(Meshes::Plane(46, 4, {0.25f, 0.45f, 0.75f}), "agua");
    static const auto aguaMaterial = [] {
        auto m = Opaco("Agua");
        m->color = {1, 1, 1, 0.8f};
        m->transparent = true;
        return m;
    }();
    GameObject* agua = ConRenderer(scene.CreateObject("Agua", tile), aguaMalla, aguaMaterial);
    agua->transform.localPosition = {kLadoTerreno * 0.5f, -0.75f, kLadoTerreno * 0.5f};
    terreno->Agua = agua;
    return tile;
}

GameObject* WorldBuilder::BuildExhibidor(Scene& scene) {
    // A stone dragon head on a plinth beside the landing place, seen from the menu.
    static const auto malla = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "exhibidor";
        const Color piedra{0.55f, 0.53f, 0.50f}, oscura{0.38f, 0.36f, 0.35f};
        Meshes::Append(*m, *Meshes::Cylinder(1.4f, 1.2f, 1.2f, 8, oscura), {});
        Meshes::Append(*m, *Meshes::Box({1.2f, 1.1f, 1.8f}, piedra), {0, 1.8f, 0.2f});
        Meshes::Append(*m, *Meshes::Box({0.8f, 0.5f, 1.0f}, piedra), {0, 1.6f, 1.4f});
        Meshes::Append(*m, *Meshes::Cylinder(0.16f, 0, 0.7f, 4, oscura), {0.35f, 2.3f, 0});
        Meshes::Append(*m, *Meshes::Cylinder(0.16f, 0, 0.7f, 4, oscura), {-0.35f, 2.3f, 0});
        return m;
    }();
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
    auto* rotar = prop->AddComponent<Rotar>();
    prop->AddComponent<Animator>()->SetController(ControladorExhibidor());

    GameObject* boca = scene.CreateObject("FuegoExhibidor", prop);
    boca->transform.localPosition = {0, 1.7f, 1.9f};
    auto* fuego = boca->AddComponent<ParticleSystem>();
    fuego->emissionRate = 45;
    fuego->lifetime = 0.8f;
    fuego->speed = 5;
    fuego->coneAngle = 12;
    fuego->startSize = 0.5f;
    fuego->endSize = 1.6f;
    fuego->startColor = {1.0f, 0.75f, 0.25f, 1};
    fuego->endColor = {0.9f, 0.2f, 0.05f, 0};

    GameObject* electric = ConRenderer(scene.CreateObject("Electric", prop), chispas, chispasMaterial);
    electric->transform.localPosition = {0, 1.8f, 0.4f};
    electric->SetActive(false);

    rotar->Fuego = fuego;
    rotar->Electric = electric;
    return prop;
}

// ---- Wiring ----

void WorldBuilder::Wire(Scene& scene) {
    auto dragons = scene.FindAll("Dragon");
    GameObject* dragon = dragons.empty() ? scene.FindWithTag("Player") : dragons.front();
    for (int i = 0; i < kTerrenos; ++i)
        for (GameObject* tile : scene.FindAll("Terreno" + std::to_string(i)))
            if (auto* terreno = tile->GetComponent<Terreno>()) terreno->Dragon = dragon;
    for (GameObject* host : scene.FindAll("Particulas"))
        if (auto* pools = host->GetComponent<Particulas>()) SetPoolTemplates(*pools);
}
