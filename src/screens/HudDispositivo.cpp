#include "screens/HudDispositivo.h"

#include "platform/GameObject.h"
#include "platform/InputRouter.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "services/Idiomas.h"
#include "services/Teclas.h"

namespace {
void StepAside(GameObject* g, bool aside) {
    if (auto* rt = g ? g->GetComponent<RectTransform>() : nullptr) rt->hidden = aside;
}

void Show(GameObject* g, bool show) {
    if (g && g->activeSelf() != show) g->SetActive(show);
}
}  // namespace

InputKeyMap HudDispositivo::KeysInUse(const Component& c) {
    InputRouter* router = c.services().input;
    return router ? router->keyMap() : InputKeyMap{};
}

void HudDispositivo::Update() {
    InputDevice device = scene().input.device();
    InputKeyMap map = KeysInUse(*this);
    if (!first_ && device == device_ && map.keys == map_.keys && map.pads == map_.pads) return;
    first_ = false;
    device_ = device;
    map_ = map;
    const bool touch = device == InputDevice::Touch, pad = device == InputDevice::Gamepad;
    for (GameObject* g : {Canvas_Joystick, BtFuego, SliderSpeed}) StepAside(g, !touch);
    Show(tecla_fuego, !touch);
    Show(teclas_vuelo, !touch);
    if (touch || !Idiomas::GetString) return;
    if (tx_tecla_fuego)
        tx_tecla_fuego->text = pad ? Teclas::Nombre(map.pad(InputAction::Breathe))
                                   : Teclas::Nombre(map.key(InputAction::Breathe));
    if (tx_teclas_vuelo) tx_teclas_vuelo->text = Teclas::Rellenar(Idiomas::GetString("hud_teclas"), map, pad);
}
