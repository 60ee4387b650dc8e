/*
 * Builds the tapering flame meshes and, each frame, fits the stream object to the breath. Update
 * advances a free-running front while the emitter on the same object emits, Landing cuts that
 * front at the first ground or solid hit, and the result sets the stream's scale and the flare's
 * place.
 */
#include "scene/models/BreathStream.h"

#include <algorithm>
#include <cmath>

#include "platform/Collider.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "scene/models/ModelMesh.h"

namespace {
// Sections must be listed with `along` rising, because the alpha lookup takes the first one at or
// beyond the point.
struct Section {
    float along, radius, alpha;
};

// A tube through the sections along +z, its alpha fading with them.
std::shared_ptr<Mesh> Cone(const char* name, std::vector<Section> sections) {
    ModelMesh m(name);
    m.Colour({0, 0, 0, 1});
    m.Shade([sections](Vec3 p, Vec3, Color) {
        float a = sections.back().alpha;
        for (std::size_t i = 1; i < sections.size(); ++i)
            if (p.z <= sections[i].along) {
                const Section& s0 = sections[i - 1];
                const Section& s1 = sections[i];
                // For the core at z 0.31, between 0.12 and 0.5, t is 0.5 and alpha 0.8; the floor
                // avoids dividing by zero when two sections coincide.
                float t = Mathf::Clamp01((p.z - s0.along) / std::max(1e-4f, s1.along - s0.along));
                a = Mathf::Lerp(s0.alpha, s1.alpha, t);
                break;
            }
        return Color{0, 0, 0, a};
    });
    std::vector<ModelMesh::Ring> rings;
    for (const Section& s : sections) rings.push_back({{0, 0, s.along}, 2 * s.radius, 2 * s.radius});
    m.Loft(rings, 10, Vec3::Up(), false, false);
    return m.Build();
}
}  // namespace

std::shared_ptr<Mesh> BreathStream::CoreMesh() {
    static const auto m = Cone("chorro_nucleo", {{0, 0.3f, 0.95f}, {0.12f, 0.7f, 0.9f}, {0.5f, 1.2f, 0.7f}, {1, 1.6f, 0}});
    return m;
}

std::shared_ptr<Mesh> BreathStream::FlameMesh() {
    static const auto m = Cone("chorro_llama", {{0, 0.5f, 0.75f}, {0.15f, 1.4f, 0.7f}, {0.6f, 2.8f, 0.5f}, {1, 3.8f, 0}});
    return m;
}

float BreathStream::Landing(float upTo) const {
    const Transform& t = transform();
    const Vec3 from = t.position(), dir = t.forward();
    float stop = upTo;
    // From 6 above the ground with dir.y -0.5 the limit is 12; a mouth below ground gives 0, which
    // hides the stream.
    if (dir.y < -1e-4f) stop = std::min(stop, std::max(0.0f, (from.y - groundY) / -dir.y));
    for (float d = probeStep; d < stop; d += probeStep) {
        touched_.clear();
        // Radius 0.75 at steps of 1.5 makes neighbouring spheres touch; the distance returned is
        // the probe's centre, not the exact surface.
        scene().physics.OverlapSphere(from + dir * d, probeStep * 0.5f, touched_);
        for (Collider* c : touched_)
            if (!c->isTrigger && (c->layer & solidLayers)) return d;
    }
    return stop;
}

void BreathStream::Update() {
    auto* breath = gameObject().GetComponent<ParticleSystem>();
    const bool flowing = breath && breath->isEmitting();
    const float dt = Time::deltaTime;
    clock_ += dt;
    // Obstacles don't shorten length_, so the stream reaches full length at once when one clears;
    // 28 units at 70 per second take 0.4 seconds.
    length_ = flowing ? std::min(reach, length_ + speed * dt) : std::max(0.0f, length_ - speed * dt);

    const float shown = length_ > 0 ? Landing(length_) : 0;
    const bool landed = flowing && shown < length_ - 0.5f;
    if (GameObject* s = stream.get()) {
        s->SetActive(shown > 0.2f);
        // A restless flame: its width breathes a little, out of step with its length.
        float width = 1 + 0.07f * Mathf::Sin(clock_ * 29) + 0.05f * Mathf::Sin(clock_ * 13.7f);
        float along = 1 + 0.03f * Mathf::Sin(clock_ * 23 + 1);
        // The extra unit pushes the faded tip past the surface it hits.
        s->transform.SetLocalScale({width, width, std::max(0.01f, (landed ? shown + 1 : shown) * along)});
    }
    if (GameObject* f = flare.get()) {
        auto* sparks = f->GetComponent<ParticleSystem>();
        if (landed) {
            f->transform.SetPosition(transform().position() + transform().forward() * shown);
            f->transform.SetRotation(Quat::Euler(-90, 0, 0));  // flames rise
        }
        // Checking isEmitting means Play and Stop are called only on a change.
        if (sparks && landed && !sparks->isEmitting()) sparks->Play();
        if (sparks && !landed && sparks->isEmitting()) sparks->Stop();
    }
}
