#include <array>

#include "game/GameControl.h"
#include "platform/ParticleSystem.h"
#include "platform/Slider.h"
#include "platform/Time.h"
#include "services/SoundManager.h"

namespace {
// A full gauge holds 2 s of breath and takes 4 s to refill.
constexpr float kFull = 2;
constexpr float kRefillPerSecond = 0.5f;
constexpr float kDrainPerSecond = 1;
// A new breath needs three lit indicators.
constexpr float kMinToBreathe = 0.4f;
constexpr std::array<float, 10> kIndicatorThresholds{0, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f, 1.6f, 1.8f};
}  // namespace

void GameControl::OnDownBtFuego() {
    if (!slider_fuego || !(slider_fuego->value() > kMinToBreathe)) return;
    if (Fuego) Fuego->Play();
    if (!fuego_activado && SoundManager::Instance) SoundManager::Instance->PlaySoundFuego(DragonFuego);
    fuego_activado = true;
}

void GameControl::OnUpBtFuego() {
    if (Fuego) Fuego->Stop();
    fuego_activado = false;
    if (SoundManager::Instance) SoundManager::Instance->StopSoundFuego();
}

void GameControl::ActivarBarraSliderFuego() {
    if (!slider_fuego) return;
    if (slider_fuego->value() < kFull && !fuego_activado)
        slider_fuego->SetValue(slider_fuego->value() + kRefillPerSecond * Time::deltaTime);
    if (slider_fuego->value() > 0 && fuego_activado) {
        slider_fuego->SetValue(slider_fuego->value() - kDrainPerSecond * Time::deltaTime);
    } else {
        // Whatever lit the breath (the button, an animation event), it dies here
        // unless the button is held with charge left.
        if (SoundManager::Instance) SoundManager::Instance->StopSoundFuego();
        if (Fuego) Fuego->Stop();
    }
    float value = slider_fuego->value();
    for (std::size_t i = 0; i < slider_bolas.size() && i < kIndicatorThresholds.size(); ++i)
        if (slider_bolas[i]) slider_bolas[i]->SetActive(value > kIndicatorThresholds[i]);
}
