#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Template.h"

// The four pools of reusable objects: the two burn effects, the arrows and
// the click effect of the buttons. A pooled object is free while it is off.
class Particulas : public Component {
public:
    static inline Particulas* Instance = nullptr;
    static void ResetClassState() { Instance = nullptr; }

    const Template* QuemarPersonaje = nullptr;
    std::vector<ObjRef> PoolQuemarPersonaje;
    const Template* QuemarMurcielago = nullptr;
    std::vector<ObjRef> PoolQuemarMurcielago;
    const Template* Flecha = nullptr;
    std::vector<ObjRef> PoolFlechas;
    const Template* EfectoClick = nullptr;
    std::vector<ObjRef> PoolEfectosClick;

    void Awake() override;

    GameObject* GetQuemarPersonaje();
    GameObject* GetQuemarMurcielago();
    GameObject* GetFlecha();
    GameObject* GetEfectoClick();

private:
    void AddQuemarToPoolQuemarPersonaje();
    void AddQuemarToPoolQuemarMurcielago();
    void AddFlechaToPoolFlechas();
    void AddEfectoClickToPoolEfectoClicks();
};
