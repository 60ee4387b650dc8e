/*
 * Hands out pooled objects, reusing the first one that is switched off and cloning another when
 * all are in use, so a pool grows but is not shrunk here. The caller receives the object still off
 * and must switch it on, or the next request returns the same one. Switching it off again is what
 * gives it back.
 */
#include "world/Particulas.h"

#include "platform/Scene.h"

void Particulas::Awake() { Instance = this; }

namespace {
// The first switched-off object from the front, or none.
GameObject* FirstFree(const std::vector<ObjRef>& pool) {
    for (const ObjRef& r : pool)
        if (r && !r->activeSelf()) return r.get();
    return nullptr;
}

void Grow(Scene& scene, GameObject& owner, const Template* prefab, std::vector<ObjRef>& pool) {
    if (!prefab) return;  // a scene without this template simply has nothing to hand out
    GameObject* clone = scene.Instantiate(*prefab);
    clone->SetActive(false);
    // New clones hang from the pool's owner.
    clone->transform.SetParent(&owner.transform, true);
    pool.push_back(clone);
}

GameObject* Get(std::vector<ObjRef>& pool, void (Particulas::*grow)(), Particulas* self) {
    if (GameObject* free = FirstFree(pool)) return free;
    // Growing adds nothing when the template is missing. The size shows whether it worked; without
    // this test, back() could hand out an object in use or read an empty pool.
    const std::size_t before = pool.size();
    (self->*grow)();
    return pool.size() > before ? pool.back().get() : nullptr;
}
}  // namespace

void Particulas::AddQuemarToPoolQuemarPersonaje() { Grow(scene(), gameObject(), QuemarPersonaje, PoolQuemarPersonaje); }
void Particulas::AddQuemarToPoolQuemarMurcielago() { Grow(scene(), gameObject(), QuemarMurcielago, PoolQuemarMurcielago); }
void Particulas::AddFlechaToPoolFlechas() { Grow(scene(), gameObject(), Flecha, PoolFlechas); }
void Particulas::AddEfectoClickToPoolEfectoClicks() { Grow(scene(), gameObject(), EfectoClick, PoolEfectosClick); }

GameObject* Particulas::GetQuemarPersonaje() {
    return Get(PoolQuemarPersonaje, &Particulas::AddQuemarToPoolQuemarPersonaje, this);
}
GameObject* Particulas::GetQuemarMurcielago() {
    return Get(PoolQuemarMurcielago, &Particulas::AddQuemarToPoolQuemarMurcielago, this);
}
GameObject* Particulas::GetFlecha() { return Get(PoolFlechas, &Particulas::AddFlechaToPoolFlechas, this); }
GameObject* Particulas::GetEfectoClick() {
    return Get(PoolEfectosClick, &Particulas::AddEfectoClickToPoolEfectoClicks, this);
}
