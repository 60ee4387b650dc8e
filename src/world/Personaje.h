#pragma once
#include "game/GameControl.h"
#include "platform/Component.h"
#include "platform/Math.h"

// A villager. Peasants hide in their house until it burns, then run in
// circles around the village; archers stand outside, face the dragon and
// shoot when their animation says so.
class Personaje : public Component {
public:
    Personaje();

    GameControl::TipoAvatar tipo_avatar = GameControl::TipoAvatar::campesino;
    bool capturado = false;
    GameObject* arco = nullptr;  // the bow, part of the villager's own tree
    GameObject* farol = nullptr;  // the lantern, part of the villager's own tree
    Vec3 centro_rotacion;
    bool casa_quemada = false;
    int dir = 0;
    float velocidad = 0;  // degrees per second around the village centre

    void Start() override;
    void Update() override;

    // Animation events of the archer's shot: the arrow is drawn, then released.
    void ActivarFlecha();
    void LanzarFlecha();

private:
    friend class WorldBuilder;  // the villager template sets the nocked arrow
    GameObject* posFlecha = nullptr;  // the nocked arrow; where the shot leaves from
    ObjRef dragon;
};
