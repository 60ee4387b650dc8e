/*
 * Attach builds a shadow object around one mesh and one material that all shadows share; Update
 * then moves, turns and scales it under its target. Without a target the patch stays where it was.
 */
#include "scene/models/GroundShadow.h"

#include <cmath>

#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "scene/models/ModelMesh.h"

namespace {
std::shared_ptr<Mesh> Patch() {
    // A darker middle inside a fainter ring; one unit across.
    ModelMesh m("sombra");
    constexpr int kSides = 14;
    auto at = [](int k, float r) {
        float a = 2 * Mathf::PI * static_cast<float>(k) / kSides;
        return Vec3{r * Mathf::Cos(a), 0, r * Mathf::Sin(a)};
    };
    const Vec3 below{0, -1, 0};
    m.Colour({0, 0, 0, 0.24f});
    // The last corner, at(kSides), comes round to the angle of at(0), which closes the disc.
    for (int k = 0; k < kSides; ++k) m.Tri({0, 0, 0}, at(k, 0.32f), at(k + 1, 0.32f), below);
    m.Colour({0, 0, 0, 0.1f});
    for (int k = 0; k < kSides; ++k) m.Quad(at(k, 0.32f), at(k + 1, 0.32f), at(k + 1, 0.5f), at(k, 0.5f), below);
    return m.Build();
}
}  // namespace

void GroundShadow::Update() {
    GameObject* t = target.get();
    if (!t) return;
    Vec3 p = t->transform.position();
    Vec3 f = t->transform.forward();
    // Only the heading is taken from the target, so its pitch and bank never tilt the patch.
    float heading = Mathf::Atan2(f.x, f.z) * Mathf::Rad2Deg;
    // The scale is 1.15 at the ground, 0.85 at half of fadeHeight and 0.55 from fadeHeight
    // upwards.
    float k = 1.15f - 0.6f * Mathf::Clamp01((p.y - groundY) / fadeHeight);
    transform().SetPosition({p.x, groundY, p.z});
    transform().SetRotation(Quat::AngleAxis(heading, Vec3::Up()));
    transform().SetLocalScale({width_ * k, 1, length_ * k});
}

GameObject* GroundShadow::Attach(Scene& scene, GameObject& target, float width, float length) {
    static const auto patch = Patch();
    static const auto shade = [] {
        auto m = std::make_shared<Material>();
        m->name = "Sombra";
        m->transparent = true;
        return m;
    }();
    GameObject* g = scene.CreateObject("Sombra" + target.name);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = patch;
    r->material = shade;
    auto* s = g->AddComponent<GroundShadow>();
    s->target = &target;
    s->width_ = width;
    s->length_ = length;
    return g;
}
