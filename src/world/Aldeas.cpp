/*
 * Sorts the villages by their stored marks when the scene wakes, then hands out their indices and
 * clones houses for them. An index outside _Casas gives no houses and an empty name.
 */
#include "world/Aldeas.h"

#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "services/Prefs.h"

namespace {
int TakeFront(std::vector<int>& list) {
    int front = list.front();
    list.erase(list.begin());
    return front;
}
}  // namespace

void Aldeas::Awake() {
    Instance = this;
    KeyValueStore& marks = store();
    for (int i = 0; i < GetNumeroAldeas(); ++i) {
        const std::string key = Prefs::AldeaKey(i);
        if (!marks.HasKey(key)) marks.WriteDefault(key, 0);
        (marks.GetInt(key) != 0 ? AldeasDestruidas : AldeasSinDestruir).push_back(i);
    }
    if (AldeasSinDestruir.empty() && GetNumeroAldeas() > 0) EmpezarColeccion();
}

void Aldeas::EmpezarColeccion() {
    // Every village has fallen at least once: the collection starts over.
    AldeasSinDestruir.clear();
    AldeasDestruidas.clear();
    for (int i = 0; i < GetNumeroAldeas(); ++i) {
        store().SetInt(Prefs::AldeaKey(i), 0);
        AldeasSinDestruir.push_back(i);
    }
}

// An index leaves its list when handed out and is not put back, so no village repeats until both
// lists are empty; after that the choice is random. With three villages and only 1 marked as
// destroyed, the order is 0, 2, 1, then random.
int Aldeas::GetIndex() {
    if (!AldeasSinDestruir.empty()) return TakeFront(AldeasSinDestruir);
    if (!AldeasDestruidas.empty()) return TakeFront(AldeasDestruidas);
    return Random::Range(0, GetNumeroAldeas());
}

const Template* Aldeas::Plantilla(int index) const {
    if (index < 0 || index >= GetNumeroAldeas()) return nullptr;
    return _Casas[static_cast<std::size_t>(index)];
}

void Aldeas::GetCasas(int index, int size, std::vector<ObjRef>& lista) {
    const Template* casa = Plantilla(index);
    if (!casa) return;
    for (int i = 0; i < size; ++i) lista.push_back(scene().Instantiate(*casa));
}

std::string Aldeas::DameNombre(int index) const {
    const Template* casa = Plantilla(index);
    return casa ? casa->name() : std::string();
}
