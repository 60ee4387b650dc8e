/*
 * Polls the game state and the speed slider each frame to switch two signs; labels are filled
 * once, in Start, so the text table must be ready by then.
 */
#include "screens/PistasJuego.h"

#include "game/GameControl.h"
#include "platform/GameObject.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "services/Idiomas.h"

void PistasJuego::Start() {
    if (tx_pista_velocidad) tx_pista_velocidad->text = Idiomas::GetString("pista_velocidad");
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
    // A one-way latch: bringing the slider back to 0 does not revive the hint.
    if (play && SliderSpeed && SliderSpeed->value() > 0) pistaPendiente_ = false;
    Show(pista_velocidad, play && pistaPendiente_);
    Show(pausa, GameControl::estado == GameControl::Estado::pausa);
}
