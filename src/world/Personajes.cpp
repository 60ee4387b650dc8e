/*
 * Publishes a class-wide function that clones a village's villagers, dresses them and appends them
 * to the caller's list. The function captures this component, so it must not be called after the
 * component is gone.
 */
#include "world/Personajes.h"

#include "platform/Animator.h"
#include "platform/Scene.h"
#include "world/Personaje.h"

void Personajes::Awake() {
    personajes = [this](int index, int size, std::vector<ObjRef>& lista, GameControl::TipoAvatar tipo) {
        GetPersonajes(index, size, lista, tipo);
    };
}

void Personajes::GetPersonajes(int index, int size, std::vector<ObjRef>& lista, GameControl::TipoAvatar tipo_avatar) {
    // An unknown index or an empty template slot leaves the list as it was.
    if (index < 0 || index >= static_cast<int>(_Personajes.size()) || !_Personajes[static_cast<std::size_t>(index)])
        return;
    const Template& molde = *_Personajes[static_cast<std::size_t>(index)];
    for (int i = 0; i < size; ++i) {
        GameObject* aldeano = scene().Instantiate(molde);
        // Clones are handed over switched off; showing them is left to the caller.
        aldeano->SetActive(false);
        Vestir(*aldeano, tipo_avatar);
        lista.push_back(aldeano);
    }
}

// Each type hides the other's prop: peasants lose the bow, archers the lantern.
void Personajes::Vestir(GameObject& aldeano, GameControl::TipoAvatar tipo_avatar) const {
    auto* personaje = aldeano.GetComponent<Personaje>();
    if (personaje) personaje->tipo_avatar = tipo_avatar;
    auto* animator = aldeano.GetComponentInChildren<Animator>();
    if (tipo_avatar == GameControl::TipoAvatar::campesino) {
        if (animator) animator->SetController(campesino_Controller);
        if (personaje && personaje->arco) personaje->arco->SetActive(false);
    } else {
        if (animator) {
            animator->SetController(arquero_Controller);
            animator->avatar.clear();
        }
        if (personaje && personaje->farol) personaje->farol->SetActive(false);
    }
}
