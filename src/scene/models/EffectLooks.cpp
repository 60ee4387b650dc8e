/*
 * Sets up particle emitters from short lists of named numbers. Every effect builds an Emitter,
 * fills in what differs from its defaults and passes it to one shared copying step, which writes
 * the whole look onto the emitter. Nothing is started, stopped or remembered here, so a look can
 * be put on again or replaced by another, and the last one applied holds entirely.
 */
#include "scene/models/EffectLooks.h"

#include "platform/ParticleSystem.h"

// Writes all twelve settings, so a value that a look leaves out is reset to the default in Emitter
// rather than left as the previous look had it. A new setting has to be added both to Emitter and
// here to have an effect.
void EffectLooks::Wear(ParticleSystem& ps, const Emitter& look) {
    ps.emissionRate = look.emissionRate;
    ps.burst = look.burst;
    ps.maxParticles = look.maxParticles;
    ps.lifetime = look.lifetime;
    ps.speed = look.speed;
    ps.coneAngle = look.coneAngle;
    ps.startSize = look.startSize;
    ps.endSize = look.endSize;
    ps.gravity = look.gravity;
    ps.startColor = look.startColor;
    ps.endColor = look.endColor;
    ps.additive = look.additive;
}

void EffectLooks::HouseFire(ParticleSystem& ps) {
    // Flames add up where they cross: a deep orange stays fiery, a pale yellow would burn out to white.
    Wear(ps, {.emissionRate = 48, .maxParticles = 80, .lifetime = 1.1f,
              .speed = 4, .coneAngle = 30, .startSize = 2.6f, .endSize = 0.5f, .gravity = {0, 1.5f, 0},
              .startColor = {1.0f, 0.55f, 0.12f, 0.75f}, .endColor = {0.85f, 0.12f, 0.02f, 0}});
}

void EffectLooks::HouseSmoke(ParticleSystem& ps) {
    // Additive blending can only brighten what lies behind, so dark smoke has to turn it off. At 6
    // a second living 2.8 seconds, about 17 puffs are alive, under the cap of 24.
    Wear(ps, {.emissionRate = 6, .maxParticles = 24, .lifetime = 2.8f,
              .speed = 3.2f, .coneAngle = 12, .startSize = 1.6f, .endSize = 4.5f, .gravity = {0.4f, 0.8f, 0},
              .startColor = {0.22f, 0.2f, 0.2f, 0.6f}, .endColor = {0.55f, 0.55f, 0.58f, 0}, .additive = false});
}

void EffectLooks::VillagerBurn(ParticleSystem& ps) {
    Wear(ps, {.emissionRate = 18, .burst = 36, .maxParticles = 120, .lifetime = 0.8f,
              .speed = 5, .coneAngle = 45, .startSize = 1.5f, .endSize = 0.2f, .gravity = {0, 3, 0},
              .startColor = {1.0f, 0.86f, 0.36f, 1}, .endColor = {1.0f, 0.25f, 0.05f, 0}});
}

void EffectLooks::BatBurn(ParticleSystem& ps) {
    Wear(ps, {.emissionRate = 16, .burst = 30, .maxParticles = 120, .lifetime = 0.8f,
              .speed = 4.5f, .coneAngle = 55, .startSize = 1.3f, .endSize = 0.2f, .gravity = {0, 2, 0},
              .startColor = {1.0f, 0.62f, 1.0f, 1}, .endColor = {0.95f, 0.3f, 0.05f, 0}});
}

void EffectLooks::ButtonClick(ParticleSystem& ps) {
    // The zero rate has to be written out: the default of 30 would add a steady stream to the
    // burst.
    Wear(ps, {.emissionRate = 0, .burst = 24, .maxParticles = 60, .lifetime = 0.5f,
              .speed = 16, .coneAngle = 85, .startSize = 3.2f, .endSize = 0,
              .startColor = {1.0f, 0.95f, 0.62f, 1}, .endColor = {1.0f, 0.52f, 0.12f, 0}});
}

void EffectLooks::PropBreath(ParticleSystem& ps) {
    Wear(ps, {.emissionRate = 55, .maxParticles = 80, .lifetime = 0.8f,
              .speed = 5.5f, .coneAngle = 12, .startSize = 0.5f, .endSize = 1.9f,
              .startColor = {1.0f, 0.8f, 0.3f, 1}, .endColor = {0.9f, 0.2f, 0.05f, 0}});
}

void EffectLooks::BreathPlume(ParticleSystem& ps) {
    // About 45 * 0.4 = 18 flames live at once, so the cap of 30 leaves room if the rate is raised
    // a little.
    Wear(ps, {.emissionRate = 45, .maxParticles = 30, .lifetime = 0.4f,
              .speed = 30, .coneAngle = 12, .startSize = 1.0f, .endSize = 3.6f, .gravity = {0, 3, 0},
              .startColor = {1.0f, 0.7f, 0.25f, 0.55f}, .endColor = {0.9f, 0.2f, 0.05f, 0}});
}

void EffectLooks::BreathFlare(ParticleSystem& ps) {
    Wear(ps, {.emissionRate = 40, .maxParticles = 24, .lifetime = 0.45f,
              .speed = 6, .coneAngle = 60, .startSize = 2.2f, .endSize = 0.6f, .gravity = {0, 6, 0},
              .startColor = {1.0f, 0.8f, 0.3f, 0.9f}, .endColor = {0.9f, 0.25f, 0.05f, 0}});
}
