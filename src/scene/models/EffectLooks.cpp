#include "scene/models/EffectLooks.h"

#include "platform/ParticleSystem.h"

void EffectLooks::HouseFire(ParticleSystem& ps) {
    ps.emissionRate = 48;
    ps.maxParticles = 80;
    ps.lifetime = 1.1f;
    ps.speed = 4;
    ps.coneAngle = 30;
    ps.startSize = 2.6f;
    ps.endSize = 0.5f;
    ps.gravity = {0, 1.5f, 0};
    // Flames add up where they cross: a deep orange stays fiery, a pale yellow would burn out to white.
    ps.startColor = {1.0f, 0.55f, 0.12f, 0.75f};
    ps.endColor = {0.85f, 0.12f, 0.02f, 0};
}

void EffectLooks::HouseSmoke(ParticleSystem& ps) {
    ps.emissionRate = 6;
    ps.maxParticles = 24;
    ps.lifetime = 2.8f;
    ps.speed = 3.2f;
    ps.coneAngle = 12;
    ps.startSize = 1.6f;
    ps.endSize = 4.5f;
    ps.gravity = {0.4f, 0.8f, 0};
    ps.startColor = {0.22f, 0.2f, 0.2f, 0.6f};
    ps.endColor = {0.55f, 0.55f, 0.58f, 0};
    ps.additive = false;
}

void EffectLooks::VillagerBurn(ParticleSystem& ps) {
    ps.burst = 36;
    ps.emissionRate = 18;
    ps.maxParticles = 120;
    ps.lifetime = 0.8f;
    ps.speed = 5;
    ps.coneAngle = 45;
    ps.startSize = 1.5f;
    ps.endSize = 0.2f;
    ps.gravity = {0, 3, 0};
    ps.startColor = {1.0f, 0.86f, 0.36f, 1};
    ps.endColor = {1.0f, 0.25f, 0.05f, 0};
}

void EffectLooks::BatBurn(ParticleSystem& ps) {
    ps.burst = 30;
    ps.emissionRate = 16;
    ps.maxParticles = 120;
    ps.lifetime = 0.8f;
    ps.speed = 4.5f;
    ps.coneAngle = 55;
    ps.startSize = 1.3f;
    ps.endSize = 0.2f;
    ps.gravity = {0, 2, 0};
    ps.startColor = {1.0f, 0.62f, 1.0f, 1};
    ps.endColor = {0.95f, 0.3f, 0.05f, 0};
}

void EffectLooks::ButtonClick(ParticleSystem& ps) {
    ps.burst = 24;
    ps.emissionRate = 0;
    ps.maxParticles = 60;
    ps.lifetime = 0.5f;
    ps.speed = 16;
    ps.coneAngle = 85;
    ps.startSize = 3.2f;
    ps.endSize = 0;
    ps.startColor = {1.0f, 0.95f, 0.62f, 1};
    ps.endColor = {1.0f, 0.52f, 0.12f, 0};
}

void EffectLooks::PropBreath(ParticleSystem& ps) {
    ps.emissionRate = 55;
    ps.maxParticles = 80;
    ps.lifetime = 0.8f;
    ps.speed = 5.5f;
    ps.coneAngle = 12;
    ps.startSize = 0.5f;
    ps.endSize = 1.9f;
    ps.startColor = {1.0f, 0.8f, 0.3f, 1};
    ps.endColor = {0.9f, 0.2f, 0.05f, 0};
}

void EffectLooks::BreathPlume(ParticleSystem& ps) {
    ps.emissionRate = 45;
    ps.maxParticles = 30;
    ps.lifetime = 0.4f;
    ps.speed = 30;
    ps.coneAngle = 12;
    ps.startSize = 1.0f;
    ps.endSize = 3.6f;
    ps.gravity = {0, 3, 0};
    ps.startColor = {1.0f, 0.7f, 0.25f, 0.55f};
    ps.endColor = {0.9f, 0.2f, 0.05f, 0};
}
