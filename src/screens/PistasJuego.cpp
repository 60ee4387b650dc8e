#include "screens/PistasJuego.h"

#include "game/GameControl.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "screens/HudDispositivo.h"
#include "services/Idiomas.h"
#include "services/Teclas.h"

void PistasJuego::Start() {
    if (tx_pausa) tx_pausa->text = Idiomas::GetString("pausa");
    Update();
}

namespace {
void Show(GameObject* g, bool show) {
    // Skips the call when the state already matches, since Update asks every frame.
    if (g && g->activeSelf() != show) g->SetActive(show);
}
}  // namespace

void PistasJuego::Update() {
    bool play = GameControl::estado == GameControl::Estado::play;
    if (play && SliderSpeed && SliderSpeed->value() > 0) pistaPendiente_ = false;
    Show(pista_velocidad, play && pistaPendiente_);
    if (tx_pista_velocidad && pistaPendiente_) {
        InputDevice device = scene().input.device();
        std::string text = device == InputDevice::Touch
                               ? Idiomas::GetString("pista_velocidad")
                               : Teclas::Rellenar(Idiomas::GetString("pista_velocidad_tecla"),
                                                  HudDispositivo::KeysInUse(*this), device == InputDevice::Gamepad);
        if (text != pistaMostrada_) tx_pista_velocidad->text = pistaMostrada_ = text;
    }
    Show(pausa, GameControl::estado == GameControl::Estado::pausa);
}
