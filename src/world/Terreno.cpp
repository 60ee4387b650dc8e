/*
 * Keeps a ground tile, with its village, bats and trees, around the dragon. Start builds the
 * content; then, once a second during play, Update first moves a tile left behind and afterwards
 * switches villagers, bats and water by distance, while trees are checked every frame in any
 * state. CrearAldea builds a new village or resets a standing one, and ComprobarSiAldeaDestruida
 * counts it down; a fallen village is replaced only at the next jump or restart. Content is placed
 * from centro, which must be refreshed whenever the tile moves.
 */
#include "world/Terreno.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/GameControl.h"
#include "platform/KeyValueStore.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "services/Idiomas.h"
#include "services/Prefs.h"
#include "world/Aldeas.h"
#include "world/Casa.h"
#include "world/Murcielago.h"
#include "world/Personaje.h"
#include "world/Personajes.h"

namespace {
// A tile is 300 units square with its origin at a corner; the block is two by
// two, so a tile left more than 350 units behind jumps past its neighbour.
const Vec3 kMedioTerreno{150, 0, 150};
constexpr float kDistanciaSalto = 350;
constexpr int kSalto = 600;

constexpr float kRadioInterior = 50, kRadioExterior = 80, kRadioArqueros = 100;
// Ten degrees per second on radius 50 is about 8.7 units per second, and six on radius 80 about
// 8.4, so fugitives of both rings run at nearly the same pace.
constexpr int kVelocidadInterior = 10, kVelocidadExterior = 6;
// Each house is shifted by up to 25 degrees from its 72-degree step, so neighbours stay at least
// 22 degrees apart.
constexpr float kPasoCasas = 72, kDesvioCasas = 25;

constexpr float kAlturaArboles = -1.5f;
}  // namespace

// The starting position is kept for ReiniciarTerreno, and the centre is worked out before any
// content because Colocar measures from it.
void Terreno::Start() {
    posInicio = transform().position();
    NuevasCoordenadasCentroTerreno();
    CrearArboles();
    CrearAldea(true);
    // After the village on purpose: the village's pass over the bats finds none.
    CrearMurcielagos();
}

void Terreno::Update() {
    if (GameControl::estado == GameControl::Estado::play) {
        temporizdor -= Time::deltaTime;
        if (temporizdor <= 0) {
            DistanciaTerrenoDragon();
            ActivarObjetos();
            temporizdor = 1;
        }
    }
    MostrarArbolesCercanos();
}

// ---- Following the dragon ----

void Terreno::DistanciaTerrenoDragon() {
    // With the centre at x 150 and the dragon at 501 the difference is -351, so the tile jumps to
    // centre 750 and the difference becomes 249. That is within the limit, so the opposite test
    // cannot send it back.
    if (!Dragon) return;
    // Each test reads the centre afresh: an earlier move in this check changes it.
    if (centro.x - Dragon->transform.position().x < -kDistanciaSalto) MoverTerreno(kSalto, 0);
    if (centro.x - Dragon->transform.position().x > kDistanciaSalto) MoverTerreno(-kSalto, 0);
    if (centro.z - Dragon->transform.position().z < -kDistanciaSalto) MoverTerreno(0, kSalto);
    if (centro.z - Dragon->transform.position().z > kDistanciaSalto) MoverTerreno(0, -kSalto);
}

// The content is parented to the tile and travels with it, but centro_rotacion is a world
// position: unless renewed, villagers and bats would circle the old place. For a fallen village
// CrearAldea renews it.
void Terreno::MoverTerreno(int x, int z) {
    transform().Translate({static_cast<float>(x), 0, static_cast<float>(z)});
    NuevasCoordenadasCentroTerreno();
    if (aldea_destruida) {
        CrearAldea(true);
        return;
    }
    // A standing village travels as it is: fires, fugitives and the burnt stay.
    for (const ObjRef& aldeano : _Personajes)
        if (aldeano)
            if (auto* p = aldeano->GetComponent<Personaje>()) p->centro_rotacion = centro;
    for (const ObjRef& bat : Murcielagos)
        if (bat)
            if (auto* m = bat->GetComponent<::Murcielago>()) m->centro_rotacion = centro;
}

void Terreno::NuevasCoordenadasCentroTerreno() { centro = transform().position() + kMedioTerreno; }

// A standing village keeps its index and its objects, though its houses are given new angles; a
// fallen one is replaced by the next village.
void Terreno::ReiniciarTerreno() {
    transform().SetPosition(posInicio);
    NuevasCoordenadasCentroTerreno();
    CrearAldea(aldea_destruida);
}

// ---- What the dragon can see ----

bool Terreno::Cerca(Vec3 posicion, Vec3 dragon) const {
    return GameControl::Distancia(posicion, dragon) < static_cast<float>(GameControl::radio);
}

void Terreno::ActivarObjetos() {
    if (!Dragon) return;
    const Vec3 dragon = Dragon->transform.position();
    if (Agua) Agua->SetActive(Cerca(Agua->transform.position(), dragon));
    for (const ObjRef& aldeano : _Personajes) {
        if (!aldeano) continue;
        auto* p = aldeano->GetComponent<Personaje>();
        // Those still in their house wait for the fire; the burnt stay gone.
        if (!p || !p->casa_quemada || p->capturado) continue;
        aldeano->SetActive(Cerca(aldeano->transform.position(), dragon));
    }
    for (const ObjRef& bat : Murcielagos) {
        if (!bat) continue;
        auto* m = bat->GetComponent<::Murcielago>();
        if (!m || m->capturado) continue;
        bat->SetActive(Cerca(bat->transform.position(), dragon));
    }
}

// Avoids measuring every tree on every frame. recorrido_ adds up how far the dragon has travelled,
// and each tree's revisar is the reading before which its visibility cannot change, because a
// distance to a fixed point changes by no more than the distance travelled. proximaRevision_ is
// the smallest of these, so most of the work is skipped until it is reached. This holds only while
// the tile, the radius and the dragon object stay the same.
void Terreno::MostrarArbolesCercanos() {
    if (!Dragon) return;
    const Vec3 dragon = Dragon->transform.position();
    const float radio = static_cast<float>(GameControl::radio);
    // The trees are direct children of the tile: its placement is read once
    // here instead of once per tree. Squared distances, as everywhere.
    const Transform& tile = transform();
    const Vec3 origen = tile.position();
    const Quat giro = tile.rotation();
    const Vec3 escala = tile.lossyScale();
    // Without rotation or scaling, a tree's world position is a plain sum.
    const bool sencillo = giro.x == 0 && giro.y == 0 && giro.z == 0 && escala == Vec3::One();
    const bool igual = visto_ && dragonDeVista_ == Dragon && radioVisto_ == GameControl::radio && origen == origenVisto_ &&
                       escala == escalaVista_ && giro.x == giroVisto_.x && giro.y == giroVisto_.y &&
                       giro.z == giroVisto_.z && giro.w == giroVisto_.w;
    if (igual) {
        const double mx = static_cast<double>(dragon.x) - dragonVisto_.x, my = static_cast<double>(dragon.y) - dragonVisto_.y,
                     mz = static_cast<double>(dragon.z) - dragonVisto_.z;
        recorrido_ += std::sqrt(mx * mx + my * my + mz * mz);
    } else {
        // A change in the tile, the radius or the dragon voids all the earlier readings, so every
        // tree is due now.
        for (ArbolCercano& arbol : arbolesCercanos_) arbol.revisar = recorrido_;
        proximaRevision_ = recorrido_;
    }
    // Saved before the early return below; otherwise the next frame would measure its travel from
    // an old position.
    visto_ = true;
    dragonVisto_ = dragon;
    dragonDeVista_ = Dragon;
    radioVisto_ = GameControl::radio;
    origenVisto_ = origen;
    escalaVista_ = escala;
    giroVisto_ = giro;
    if (recorrido_ < proximaRevision_) return;
    // The edge of sight, and what the rounding of a squared distance may move
    // a tree across it, with room to spare.
    const double borde = std::sqrt(static_cast<double>(radio));
    double proxima = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < arbolesCercanos_.size(); ++i) {
        ArbolCercano& arbol = arbolesCercanos_[i];
        if (recorrido_ < arbol.revisar) {
            proxima = std::min(proxima, arbol.revisar);
            continue;
        }
        const Vec3 p = sencillo ? origen + arbol.local : origen + giro * Vec3::Scale(escala, arbol.local);
        const float dx = p.x - dragon.x, dy = p.y - dragon.y, dz = p.z - dragon.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        const bool visible = d2 < radio;
        const double distancia = std::sqrt(static_cast<double>(d2));
        // If radio is 10000 the edge lies at 100 units. A tree 130 away when recorrido_ is 500 is
        // next due at 500 + 30 - 0.0513 = 529.9487. One almost on the edge gets a reading already
        // passed and is measured again next frame.
        arbol.revisar = recorrido_ + std::fabs(distancia - borde) - (0.05 + 1e-5 * distancia);
        proxima = std::min(proxima, arbol.revisar);
        if (visible == arbol.visible) continue;
        arbol.visible = visible;
        const int indice = static_cast<int>(i);
        // arbolesVisibles_ stays sorted and holds exactly the indices marked visible, so this
        // finds either the place to insert or the entry to erase.
        auto at = std::lower_bound(arbolesVisibles_.begin(), arbolesVisibles_.end(), indice);
        if (visible)
            arbolesVisibles_.insert(at, indice);
        else
            arbolesVisibles_.erase(at);
        if (GameObject* g = Arboles[i].get()) g->SetActive(visible);
    }
    proximaRevision_ = proxima;
}

// ---- Content ----

void Terreno::Colocar(GameObject& objeto, float angle, float radius, float y) const {
    const Vec2 p = GameControl::GetPosOnCircle(angle, radius);
    objeto.transform.SetPosition({centro.x + p.x, y, centro.z + p.y});
}

void Terreno::MirarCentro(GameObject& objeto) const { objeto.transform.LookAt(centro, Vec3::Up()); }

GameObject* Terreno::Aldeano(int i) const {
    return i >= 0 && i < static_cast<int>(_Personajes.size()) ? _Personajes[static_cast<std::size_t>(i)].get()
                                                               : nullptr;
}

void Terreno::CrearArboles() {
    for (int j = 0; j < kAnillosArboles; ++j)
        for (int k = 0; k < kArbolesPorAnillo; ++k) {
            // The draws are made even without a tree template, so later draws from the same random
            // sequence do not shift.
            const int b = Random::Range(0, 10);
            const int c = Random::Range(0, 5);
            GameObject* arbol = Arbol ? scene().Instantiate(*Arbol, &gameObject()) : nullptr;
            if (arbol) arbol->SetActive(false);
            const int giro = Random::Range(0, 360);
            // The scale is drawn x, then y, then z: one statement per draw keeps that order.
            const float sx = Random::Range(1.2f, 1.5f);
            const float sy = Random::Range(0.3f, 0.5f);
            const float sz = Random::Range(1.2f, 1.5f);
            if (!arbol) continue;
            // For j = 1, k = 2, b = 3 and c = 4 the tree stands at 21 degrees on radius 149.
            Colocar(*arbol, static_cast<float>(9 * k + b), static_cast<float>(125 + 20 * j + c), kAlturaArboles);
            arbol->transform.Rotate(Vec3::Up(), static_cast<float>(giro));
            arbol->transform.SetLocalScale({sx, sy, sz});
            Arboles.push_back(arbol);
            // Both lists must keep the same order, as one index serves both. The local position is
            // read after placing, and false matches the tree being switched off above.
            arbolesCercanos_.push_back({arbol->transform.localPosition(), false});
        }
}

void Terreno::CrearMurcielagos() {
    for (int i = 0; i < kMurcielagos; ++i) {
        const float angle = 18.0f * static_cast<float>(i);
        const int radius = Random::Range(60, 90);
        GameObject* bat = Murcielago ? scene().Instantiate(*Murcielago, &gameObject()) : nullptr;
        if (bat) bat->SetActive(false);
        const int altura = Random::Range(30, 40);
        if (!bat) continue;
        Colocar(*bat, angle, static_cast<float>(radius), static_cast<float>(altura));
        if (auto* m = bat->GetComponent<::Murcielago>()) {
            m->capturado = false;
            m->centro_rotacion = centro;
        }
        MirarCentro(*bat);
        Murcielagos.push_back(bat);
    }
}

// The village must exist before it is laid out, and the count-down starts from the number of
// villagers actually created, archers included.
void Terreno::CrearAldea(bool nueva) {
    if (nueva) NuevaAldea();
    ColocarCasas();
    ColocarArqueros();
    ReiniciarMurcielagos();
    aldea_destruida = false;
    elementos_destruidos = static_cast<int>(_Personajes.size());
    if (Agua) Agua->SetActive(false);
}

void Terreno::NuevaAldea() {
    // GetIndex uses up an entry of the registry, so it is called only for a new village.
    index = Aldeas::Instance ? Aldeas::Instance->GetIndex() : 0;
    for (const ObjRef& aldeano : _Personajes) scene().Destroy(aldeano.get());
    _Personajes.clear();
    // Peasants must go in before archers: the layout finds villagers by position in this list,
    // with archers starting at kCampesinos.
    if (Personajes::personajes) {
        Personajes::personajes(index, kCampesinos, _Personajes, GameControl::TipoAvatar::campesino);
        Personajes::personajes(index, kArqueros, _Personajes, GameControl::TipoAvatar::arquero);
    }
    for (const ObjRef& aldeano : _Personajes)
        if (aldeano) aldeano->transform.SetParent(&transform(), true);
    for (const ObjRef& casa : _Casas) scene().Destroy(casa.get());
    _Casas.clear();
    if (Aldeas::Instance) Aldeas::Instance->GetCasas(index, kCasas, _Casas);
    for (const ObjRef& casa : _Casas)
        if (casa) casa->transform.SetParent(&transform(), true);
}

void Terreno::ColocarCasas() {
    const int casas = static_cast<int>(_Casas.size());
    // The smaller half goes on the inner ring: of five houses, 0 and 1 are inner and 2 to 4 outer.
    const int interiores = casas / 2;
    for (int i = 0; i < casas; ++i) {
        const float angle = kPasoCasas * static_cast<float>(i) + Random::Range(-kDesvioCasas, kDesvioCasas);
        const bool interior = i < interiores;
        const float radius = interior ? kRadioInterior : kRadioExterior;
        const int speed = interior ? kVelocidadInterior : kVelocidadExterior;
        GameObject* casa = _Casas[static_cast<std::size_t>(i)].get();
        if (!casa) continue;
        Colocar(*casa, angle, radius, 0);
        MirarCentro(*casa);
        auto* registro = casa->GetComponent<Casa>();
        if (!registro) continue;
        registro->capturado = false;
        if (registro->fuego)
            if (auto* fuego = registro->fuego->GetComponent<ParticleSystem>()) fuego->Stop();
        // House i shelters villagers i and i + kCasas, so with five houses, house 2 has 2 and 7. A
        // missing villager is recorded as null.
        registro->personaje_1 = Aldeano(i);
        registro->personaje_2 = Aldeano(i + kCasas);
        for (GameObject* residente : {Aldeano(i), Aldeano(i + kCasas)})
            if (residente) ConfigurarPersonaje(residente, false, angle, static_cast<int>(radius), speed);
    }
}

// Archers have no house, but are marked casa_quemada so that ActivarObjetos shows them from the
// start. Personaje::Update returns before the circling for archers, so their speed has no effect.
void Terreno::ColocarArqueros() {
    for (int k = 0; k < kArqueros; ++k)
        if (GameObject* arquero = Aldeano(kCampesinos + k))
            ConfigurarPersonaje(arquero, true, 90.0f * static_cast<float>(k), static_cast<int>(kRadioArqueros),
                                kVelocidadExterior);
}

void Terreno::ReiniciarMurcielagos() {
    // Bats keep their places on their circles; only their marks and centre are renewed.
    for (const ObjRef& bat : Murcielagos)
        if (bat)
            if (auto* m = bat->GetComponent<::Murcielago>()) {
                m->capturado = false;
                m->centro_rotacion = centro;
            }
}

void Terreno::ConfigurarPersonaje(GameObject* personaje, bool casa_quemada, float angle, int distancia, int speed) {
    if (!personaje) return;
    if (auto* p = personaje->GetComponent<Personaje>()) {
        p->casa_quemada = casa_quemada;
        p->centro_rotacion = centro;
        p->velocidad = static_cast<float>(speed);
        p->capturado = false;
    }
    Colocar(*personaje, angle, static_cast<float>(distancia), 0);
    MirarCentro(*personaje);
}

// ---- The count-down of a village ----

void Terreno::ComprobarSiAldeaDestruida() {
    elementos_destruidos -= 1;
    if (elementos_destruidos > 0) return;
    GameControl::aldeas_destruidas_partida += 1;
    aldea_destruida = true;
    // Aldeas::Awake reads this mark to offer villages not yet destroyed first.
    store().SetInt(Prefs::AldeaKey(index), 1);
    if (!GameControl::aviso) return;
    const std::string nombre = Aldeas::Instance ? Aldeas::Instance->DameNombre(index) : std::string();
    // Without a language function the notice is just the village's name.
    const std::string texto = Idiomas::GetAldeaDestruida ? Idiomas::GetAldeaDestruida(nombre) : nombre;
    StartRoutine(GameControl::aviso(texto));
}
