/*
 * Turns the bat around centro_rotacion by frame time: 0.1 degrees in 20 ms.
 */
#include "world/Murcielago.h"

#include "game/GameControl.h"
#include "platform/Time.h"

void Murcielago::Update() {
    if (GameControl::estado != GameControl::Estado::play) return;
    transform().RotateAround(centro_rotacion, Vec3::Up(), Time::deltaTime * kGiro);
}
