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
    if (count <= 0) return;
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rot = t.rotation();
    auto next = [this] {
        rng_ = rng_ * 1664525u + 1013904223u;
        return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
    };
    // Room for as many as may live at once, made once.
    if (particles_.capacity() < static_cast<std::size_t>(std::max(maxParticles, 0)))
        particles_.reserve(static_cast<std::size_t>(maxParticles));
    // Directions inside the cone around the forward axis.
    const float spread = Mathf::Tan(coneAngle * Mathf::Deg2Rad);
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= maxParticles) {
            auto dead = std::find_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.dead; });
            if (dead == particles_.end()) return;
            particles_.erase(dead);
        }
        float a = next() * 2 * Mathf::PI, r = std::sqrt(next()) * spread;
        Vec3 dir = rot * Vec3(Mathf::Cos(a) * r, Mathf::Sin(a) * r, 1.0f).Normalized();
        Particle p;
        p.position = origin;
        p.velocity = dir * speed;
        p.lifetime = lifetime;
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // The living move on where they are; then the dead leave, the living
    // keeping their order. The oldest die first, so the dead are mostly the
    // front of the list, which goes in one move.
    const Vec3 fall = gravity * dt;
    std::size_t firstLiving = particles_.size();
    bool deadAmongTheLiving = false;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        if (!p.dead) {
            p.age += dt;
            if (p.age >= p.lifetime) p.dead = true;
        }
        if (p.dead) {
            deadAmongTheLiving |= firstLiving < i;
            continue;
        }
        if (firstLiving > i) firstLiving = i;
        p.velocity += fall;
        p.position += p.velocity * dt;
        p.size = Mathf::Lerp(startSize, endSize, p.age / p.lifetime);
    }
    if (deadAmongTheLiving)
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.dead; }),
                         particles_.end());
    else
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(firstLiving));
    if (emitting_) {
        emitDebt_ += emissionRate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
}
