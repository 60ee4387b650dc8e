#pragma once
#include "platform/Component.h"

class ParticleSystem;

// Plays the emitter on its object while a leading emitter plays, and stops
// it when that one stops: the smoke over a house follows its fire, which is
// the emitter the game lights and puts out.
class EmitterEcho : public Component {
public:
    ParticleSystem* leader = nullptr;
    void Update() override;
};
