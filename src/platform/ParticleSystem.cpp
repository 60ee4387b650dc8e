#include "platform/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Scene.h"

void ParticleSystem::OnAttached() { scene().physics.Add(this); }
void ParticleSystem::OnDetached() { scene().physics.Remove(this); }

void ParticleSystem::OnDisable() {
    // A hidden emitter shows nothing when it comes back.
    particles_.clear();
    emitting_ = false;
}

void ParticleSystem::Play() {
    emitting_ = true;
    emitDebt_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() { emitting_ = false; }

int ParticleSystem::AliveCount() const {
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return !p.dead; }));
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rot = t.rotation();
    auto next = [this] {
        rng_ = rng_ * 1664525u + 1013904223u;
        return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= maxParticles) {
            auto dead = std::find_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.dead; });
            if (dead == particles_.end()) return;
            particles_.erase(dead);
        }
        // A direction inside the cone around the forward axis.
        float spread = std::tan(coneAngle * Mathf::Deg2Rad);
        float a = next() * 2 * Mathf::PI, r = std::sqrt(next()) * spread;
        Vec3 dir = rot * Vec3(std::cos(a) * r, std::sin(a) * r, 1.0f).Normalized();
        Particle p;
        p.position = origin;
        p.velocity = dir * speed;
        p.lifetime = lifetime;
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    for (auto& p : particles_) {
        if (p.dead) continue;
        p.age += dt;
        if (p.age >= p.lifetime) {
            p.dead = true;
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.size = Mathf::Lerp(startSize, endSize, p.age / p.lifetime);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.dead; }),
                     particles_.end());
    if (emitting_) {
        emitDebt_ += emissionRate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
}
