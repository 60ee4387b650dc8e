#include "world/Rotar.h"

#include "game/GameControl.h"
#include "platform/ParticleSystem.h"
#include "platform/Time.h"
#include "services/SoundManager.h"

Rotar::Rotar() {
    RegisterMessage("PlaySoundFuego", [this] { PlaySoundFuego(); });
    RegisterMessage("StopFuego", [this] { StopFuego(); });
}

void Rotar::Update() { transform().Rotate(Vec3::Up(), Time::deltaTime * kGiro); }

void Rotar::PlaySoundFuego() {
    // A panel slide is on screen: the flame would flash over it, so this one is dropped.
    if (GameControl::animandoCanvas) return;
    if (Fuego) Fuego->Play();
    Invoke("StopFuego", kDuracionFuego);
}

void Rotar::StopFuego() {
    // The prop never starts a sound, but its stop silences whatever breath is playing.
    if (SoundManager::Instance) SoundManager::Instance->StopSoundFuego();
    if (Fuego) Fuego->Stop();
}
