/*
 * Sorts what the flames touch by tag and runs one routine for each capture. A house must burn
 * first: its routine sends the residents running and Soltar then sets casa_quemada, without which
 * PersonajeCapturado refuses them. Villagers and bats are marked, hidden and scored at once
 * through the shared GameControl counters, then a burn effect plays in their place. Objects are
 * held as ObjRef across waits and tested again before use where they may have gone.
 */
#include "dragon/DragonFire.h"

#include "game/GameControl.h"
#include "platform/ParticleSystem.h"
#include "platform/Time.h"
#include "services/SoundManager.h"
#include "world/Casa.h"
#include "world/Murcielago.h"
#include "world/Particulas.h"
#include "world/Personaje.h"
#include "world/Terreno.h"

void DragonFire::OnParticleCollision(GameObject& objeto) {
    // Outside play the flames are only for show, as in the opening breath.
    if (GameControl::estado != GameControl::Estado::play) return;
    // The flames keep touching a target for many frames; each routine's first
    // step sees the target's mark and makes the repeats harmless.
    if (objeto.tag == "Casa") StartRoutine(CasaCapturada(&objeto));
    if (objeto.tag == "Personaje") StartRoutine(PersonajeCapturado(&objeto));
    if (objeto.tag == "Murcielago") StartRoutine(MurcielagoCapturado(&objeto));
}

Routine DragonFire::CasaCapturada(ObjRef casa) {
    Casa* registro = casa ? casa->GetComponent<Casa>() : nullptr;
    if (!registro || registro->capturado) co_return;
    // Set before the first wait, so a second routine for the same house cannot get past the test
    // above.
    registro->capturado = true;
    if (registro->fuego)
        if (auto* llamas = registro->fuego->GetComponent<ParticleSystem>()) llamas->Play();

    const ObjRef primero = registro->personaje_1, segundo = registro->personaje_2;
    if (primero) primero->SetActive(true);
    if (segundo) segundo->SetActive(true);
    // Both make for the village centre, the second a little faster.
    const ObjRef guia = primero ? primero : segundo;
    Personaje* quien = guia ? guia->GetComponent<Personaje>() : nullptr;
    // Without a Personaje to give the centre, the house's own position serves as the goal.
    const Vec3 destino = quien ? quien->centro_rotacion : casa->transform.position();

    float reloj = 0;
    do {
        // At 0.02 s a frame the first covers 0.26 units and the second 0.34. MoveTowards stops at
        // the goal, so an early arrival simply waits there.
        Correr(primero, destino, kCarrera1 * Time::deltaTime);
        Correr(segundo, destino, kCarrera2 * Time::deltaTime);
        co_await NextFrame();
        reloj += Time::deltaTime;
    } while (reloj <= kDuracionCarrera);

    // Then they split up and circle the village in opposite directions.
    Soltar(primero, 1, -90);
    // Until this point both runners are immune to the flames, which gives them the whole dash as a
    // head start.
    Soltar(segundo, -1, 90);
}

Routine DragonFire::PersonajeCapturado(ObjRef person) {
    Personaje* aldeano = person ? person->GetComponent<Personaje>() : nullptr;
    // Still sheltered by an unburnt house, or burnt already: nothing to do.
    if (!aldeano || aldeano->capturado || !aldeano->casa_quemada) co_return;
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(Sounds::quemar);
    // Marked and hidden before the tile checks its village, so that check already runs with this
    // villager captured.
    aldeano->capturado = true;
    person->SetActive(false);
    if (GameObject* tile = person->parent())
        if (auto* terreno = tile->GetComponent<Terreno>()) terreno->ComprobarSiAldeaDestruida();
    Puntuar();

    GameObject* efecto = Particulas::Instance ? Particulas::Instance->GetQuemarPersonaje() : nullptr;
    // The hidden villager still supplies the position; the effect sits 3 units above it.
    const ObjRef quemado = Encender(efecto, person->transform.position() + Vec3{0, kAlturaQuemadoPersonaje, 0});
    co_await Wait(kDuracionQuemado);
    if (quemado) quemado->SetActive(false);
}

Routine DragonFire::MurcielagoCapturado(ObjRef murcielago) {
    Murcielago* bat = murcielago ? murcielago->GetComponent<Murcielago>() : nullptr;
    if (!bat || bat->capturado) co_return;
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(Sounds::quemar);
    bat->capturado = true;
    murcielago->SetActive(false);
    // Bats score like villagers but take no part in destroying a village.
    Puntuar();

    GameObject* efecto = Particulas::Instance ? Particulas::Instance->GetQuemarMurcielago() : nullptr;
    const ObjRef quemado = Encender(efecto, murcielago->transform.position());
    co_await Wait(kDuracionQuemado);
    if (quemado) quemado->SetActive(false);
}

// Only the totals change here. The texts on screen follow at the next GameControl::Crono.
void DragonFire::Puntuar() {
    GameControl::puntos += kPuntos;
    GameControl::tiempo += kTiempo;
}

// Returns an empty reference when there is no effect to show. Callers keep the result through
// their wait and test it before hiding the effect.
ObjRef DragonFire::Encender(GameObject* efecto, Vec3 at) {
    if (!efecto) return nullptr;
    efecto->transform.SetPosition(at);
    efecto->SetActive(true);
    if (auto* llamas = efecto->GetComponent<ParticleSystem>()) llamas->Play();
    return efecto;
}

void DragonFire::Correr(const ObjRef& vecino, Vec3 destino, float paso) {
    if (!vecino) return;
    Transform& t = vecino->transform;
    t.SetPosition(Vec3::MoveTowards(t.position(), destino, paso));
}

// The direction and the turn are set before casa_quemada, and a resident without a Personaje is
// left as it stands.
void DragonFire::Soltar(const ObjRef& vecino, int dir, float giro) {
    if (!vecino) return;
    auto* aldeano = vecino->GetComponent<Personaje>();
    if (!aldeano) return;
    aldeano->dir = dir;
    vecino->transform.Rotate(Vec3::Up(), giro);
    aldeano->casa_quemada = true;
}
