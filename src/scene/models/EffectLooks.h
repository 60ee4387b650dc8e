#pragma once
#include "platform/Math.h"

class ParticleSystem;

// How the game's particle effects look. Only looks: what an effect touches
// and when it plays are its users' business.
class EffectLooks {
public:
    // What an emitter's look is made of; what is left out keeps the
    // emitter's own default.
    struct Emitter {
        float emissionRate = 30;
        int burst = 0;
        int maxParticles = 500;
        float lifetime = 1;
        float speed = 5;
        float coneAngle = 15;
        float startSize = 1, endSize = 1;
        Vec3 gravity{0, 0, 0};
        Color startColor = Color::White(), endColor{1, 1, 1, 0};
        bool additive = true;
    };
    static void Wear(ParticleSystem& ps, const Emitter& look);

    static void HouseFire(ParticleSystem& ps);
    // Dark smoke over a burning house, seen from afar.
    static void HouseSmoke(ParticleSystem& ps);
    static void VillagerBurn(ParticleSystem& ps);
    static void BatBurn(ParticleSystem& ps);
    // Sparks bursting from a pressed button, in canvas units.
    static void ButtonClick(ParticleSystem& ps);
    static void PropBreath(ParticleSystem& ps);
    // Slow fat flames round the dragon's mouth while it breathes.
    static void BreathPlume(ParticleSystem& ps);
    // Flames bursting up where the breath lands.
    static void BreathFlare(ParticleSystem& ps);
};
