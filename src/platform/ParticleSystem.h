#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

// A CPU particle emitter. Particles leave the object's position along its
// forward axis within a cone, live for `lifetime` seconds and change size and
// colour over their life. With collision on, each particle that touches a
// collider is reported to OnParticleCollision of the emitter's components.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position, velocity;
        float age = 0, lifetime = 1, size = 1;
        bool dead = false;
    };
    struct Collision {
        bool enabled = false;
        unsigned layers = ~0u;
        float radiusScale = 1.0f;
        bool killOnHit = true;
    };

    float emissionRate = 30;   // particles per second while playing
    int burst = 0;             // particles emitted at once by Play
    int maxParticles = 500;
    float lifetime = 1;
    float speed = 5;
    float coneAngle = 15;      // half-angle, degrees
    float startSize = 1, endSize = 1;
    Color startColor = Color::White(), endColor{1, 1, 1, 0};
    Vec3 gravity;
    bool additive = true;      // how the renderer blends it
    bool screenSpace = false;  // drawn with the UI (button click effects)
    Collision collision;

    void Play();
    void Stop();
    bool isEmitting() const { return emitting_; }
    bool isPlaying() const { return emitting_ || AliveCount() > 0; }
    int AliveCount() const;
    const std::vector<Particle>& particles() const { return particles_; }
    std::vector<Particle>& particles() { return particles_; }

    void Simulate(float dt);
    void OnAttached() override;
    void OnDetached() override;
    void OnDisable() override;

private:
    void Emit(int count);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitDebt_ = 0;
    unsigned rng_ = 12345u;  // the emitter's own noise, kept apart from the game's draws
};
