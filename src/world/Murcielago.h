#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

// A bat circling its village, slowly and only while a game is being played.
class Murcielago : public Component {
public:
    Vec3 centro_rotacion;
    bool capturado = false;

    void Update() override;

    // Degrees per second around the village centre.
    static constexpr float kGiro = 5;
};
