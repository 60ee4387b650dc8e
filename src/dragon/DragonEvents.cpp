/*
 * Turns messages named by the animations into sounds, a short burst of fire and a flash of the
 * glass. The constructor ties each name to a method, and most sounds then pass through Sonar,
 * which drops them when no SoundManager exists. The fire takes a path of its own: it starts sound
 * and particles together and leaves a delayed message to end both.
 */
#include "dragon/DragonEvents.h"

#include <algorithm>

#include "game/GameControl.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/Time.h"
#include "services/SoundManager.h"

DragonEvents::DragonEvents() {
    RegisterMessage("PlaySoundAtackBasic", [this] { PlaySoundAtackBasic(); });
    RegisterMessage("PlaySoundRugido", [this] { PlaySoundRugido(); });
    RegisterMessage("PlaySoundAtackCamara", [this] { PlaySoundAtackCamara(); });
    RegisterMessage("PlaySoundAleteo", [this] { PlaySoundAleteo(); });
    RegisterMessage("PlaySoundRoncar", [this] { PlaySoundRoncar(); });
    RegisterMessage("PlaySoundFuego", [this] { PlaySoundFuego(); });
    RegisterMessage("Cristal_Animation", [this] { StartRoutine(Cristal_Animation()); });
    // PlaySoundFuego passes this same string to Invoke, so a rename has to be made in both places.
    RegisterMessage("StopFuego", [this] { StopFuego(); });
}

void DragonEvents::Start() {
    // Invisible until its first flash.
    if (Cristal) Cristal->enabled = false;
}

// The main menu and the timed notices leave CanvasActivado null, so they do not count as an open
// panel here.
bool DragonEvents::PanelAbierto() { return GameControl::CanvasActivado != nullptr; }

void DragonEvents::Sonar(Sounds sonido) {
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(sonido);
}

void DragonEvents::PlaySoundAtackBasic() {
    if (!PanelAbierto()) Sonar(Sounds::muerde);
}

void DragonEvents::PlaySoundRugido() {
    if (!PanelAbierto()) Sonar(Sounds::rugido);
}

void DragonEvents::PlaySoundAtackCamara() {
    if (!PanelAbierto()) Sonar(Sounds::atacar);
}

void DragonEvents::PlaySoundAleteo() {
    if (GameControl::estado != GameControl::Estado::pausa) Sonar(Sounds::aleteo);
}

void DragonEvents::PlaySoundRoncar() { Sonar(Sounds::roncar); }

void DragonEvents::PlaySoundFuego() {
    if (SoundManager::Instance) SoundManager::Instance->PlaySoundFuego(GameControl::DragonFuego);
    if (Fuego) Fuego->Play();
    // A second breath within the 2 s does not push this stop back: the first stop ends both.
    Invoke("StopFuego", kDuracionFuego);
}

void DragonEvents::StopFuego() {
    if (Fuego) Fuego->Stop();
    if (SoundManager::Instance) SoundManager::Instance->StopSoundFuego();
}

Routine DragonEvents::Cristal_Animation() {
    // Only tested as the flash begins: a screen opened meanwhile does not cut it short.
    if (PanelAbierto() || !Cristal) co_return;
    Cristal->color = Color::White();
    Cristal->enabled = true;
    Sonar(Sounds::cristal);
    float reloj = 0;
    for (;;) {
        float alpha = Cristal->color.a;
        // A 0.02 s frame removes 8% of what is left: 1, 0.92, 0.846. The clamp keeps a frame
        // longer than 0.25 s from driving the opacity below zero.
        alpha -= alpha * std::clamp(kDesvanecer * Time::deltaTime, 0.0f, 1.0f);
        Cristal->color = {1, 1, 1, alpha};
        co_await NextFrame();
        reloj += Time::deltaTime;
        if (reloj > kDuracionCristal) break;
    }
    // The fade only approaches zero, with roughly 5% left by now, so the image has to be switched
    // off.
    Cristal->enabled = false;
}
