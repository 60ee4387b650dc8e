#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// What the dragon's breath does to whatever its flames touch, during a game
// only: a house catches fire and lets its two peasants out, a villager out in
// the open burns, a bat burns. It sits on the breath emitter, and every
// reaction runs as a routine of its own here, so a capture that has begun
// finishes even if the game is paused or ends meanwhile.
class DragonFire : public Component {
public:
    void OnParticleCollision(GameObject& objeto) override;

    Routine CasaCapturada(ObjRef casa);
    Routine PersonajeCapturado(ObjRef person);
    Routine MurcielagoCapturado(ObjRef murcielago);

    // Every villager or bat burnt is worth this much score and clock.
    static constexpr int kPuntos = 500;
    static constexpr float kTiempo = 5;
    // The residents' dash out of a burning house, in units per second, and its length.
    static constexpr float kCarrera1 = 13, kCarrera2 = 17;
    static constexpr float kDuracionCarrera = 1;
    static constexpr float kDuracionQuemado = 2;
    static constexpr float kAlturaQuemadoPersonaje = 3;

private:
    static void Puntuar();
    // Shows a burn effect taken from its pool at `at`; it goes back 2 s later.
    static ObjRef Encender(GameObject* efecto, Vec3 at);
    static void Correr(const ObjRef& vecino, Vec3 destino, float paso);
    static void Soltar(const ObjRef& vecino, int dir, float giro);
};
