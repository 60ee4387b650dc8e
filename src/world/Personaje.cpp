/*
 * Moves the villager each frame according to its type, and registers the two steps of a shot as
 * messages so they can be called by name.
 */
#include "world/Personaje.h"

#include "platform/Scene.h"
#include "platform/Time.h"
#include "world/Particulas.h"

Personaje::Personaje() {
    RegisterMessage("ActivarFlecha", [this] { ActivarFlecha(); });
    RegisterMessage("LanzarFlecha", [this] { LanzarFlecha(); });
}

void Personaje::Start() { dragon = scene().FindWithTag("Player"); }

void Personaje::Update() {
    if (GameControl::estado != GameControl::Estado::play) return;
    if (tipo_avatar == GameControl::TipoAvatar::arquero) {
        if (dragon) transform().LookAt(dragon->transform.position(), Vec3::Up());
        return;
    }
    if (casa_quemada)
        transform().RotateAround(centro_rotacion, Vec3::Up(), Time::deltaTime * velocidad * static_cast<float>(dir));
}

void Personaje::ActivarFlecha() {
    if (posFlecha) posFlecha->SetActive(true);
}

void Personaje::LanzarFlecha() {
    GameObject* flecha = Particulas::Instance ? Particulas::Instance->GetFlecha() : nullptr;
    // The nocked arrow is hidden even when no arrow could be had.
    if (posFlecha) posFlecha->SetActive(false);
    if (!flecha) return;
    flecha->transform.SetPosition(posFlecha ? posFlecha->transform.position() : transform().position());
    // Switching on comes last because Flecha::OnEnable takes its aim from the position set above.
    flecha->SetActive(true);
}
