#pragma once
#include "platform/Component.h"

class ParticleSystem;

// The display prop: spins in place all the time, and its own animation lights
// its breath effect for two seconds now and then.
class Rotar : public Component {
public:
    Rotar();

    void Update() override;
    // Raised by the prop's animation.
    void PlaySoundFuego();

    static constexpr float kGiro = 20;         // degrees per second
    static constexpr float kDuracionFuego = 2;  // seconds the effect stays lit

private:
    friend class WorldBuilder;  // the scene sets the references
    void StopFuego();

    ParticleSystem* Fuego = nullptr;
    GameObject* Electric = nullptr;
};
