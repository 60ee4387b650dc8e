#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/GameControl.h"
#include "platform/AnimatorController.h"
#include "platform/Component.h"
#include "platform/Template.h"

// The villager factory: one villager template per village, cloned as peasants
// or as archers. Tiles reach it only through the class-wide slot.
class Personajes : public Component {
public:
    using Fabrica = std::function<void(int index, int size, std::vector<ObjRef>& lista,
                                       GameControl::TipoAvatar tipo_avatar)>;

    std::vector<const Template*> _Personajes;
    std::shared_ptr<const AnimatorController> arquero_Controller;
    std::shared_ptr<const AnimatorController> campesino_Controller;
    static inline Fabrica personajes;
    static void ResetClassState() { personajes = nullptr; }

    void Awake() override;

private:
    void GetPersonajes(int index, int size, std::vector<ObjRef>& lista, GameControl::TipoAvatar tipo_avatar);
    void Vestir(GameObject& aldeano, GameControl::TipoAvatar tipo_avatar) const;
};
