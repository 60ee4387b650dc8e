#pragma once

class ParticleSystem;

// How the game's particle effects look. Only looks: what an effect touches
// and when it plays are its users' business.
class EffectLooks {
public:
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
};
