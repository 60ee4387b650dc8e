#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// An archer's arrow: flies straight at where the dragon was when it left the
// bow, for two seconds at most, and costs the player time if it hits.
class Flecha : public Component {
public:
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& colisionado) override;

private:
    static constexpr float speed = 40;         // units per second
    static constexpr float kVida = 2;          // seconds of flight
    static constexpr float kAlturaBlanco = 8;  // the aim is this far above the dragon's origin
    static constexpr int kVibracionMs = 500;

    float tiempo_vida = 0;
    ObjRef Dragon;
    Vec3 dir;
};
