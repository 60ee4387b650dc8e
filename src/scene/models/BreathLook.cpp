/*
 * Puts together the visible parts of a breath as child objects of its emitter: a plume that echoes
 * it, a stream of two nested cones and a landing flare. BreathTint goes on each part that shows a
 * colour, while BreathStream on the emitter itself moves the stream and flare. The emitter should
 * have its ParticleSystem before Dress runs, because the plume's leader and the stream's reach are
 * read from it here.
 */
#include "scene/models/BreathLook.h"

#include <memory>

#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "scene/models/BreathJaw.h"
#include "scene/models/BreathStream.h"
#include "scene/models/BreathTint.h"
#include "scene/models/EffectLooks.h"
#include "scene/models/EmitterEcho.h"

namespace {
// One cone of the stream, in the skin's colours: `towardsFlame` from the
// picture's core colour (0) to its flame colour (1).
void Cone(Scene& scene, GameObject& stream, const char* name, std::shared_ptr<Mesh> mesh, float towardsFlame) {
    GameObject* cone = scene.CreateObject(name, &stream);
    auto* look = cone->AddComponent<MeshRenderer>();
    look->mesh = std::move(mesh);
    // Each cone needs a material of its own: BreathTint writes the emission, and a shared one
    // would give both cones the same colour.
    look->material = std::make_shared<Material>();
    look->material->name = name;
    look->material->transparent = true;
    // Holds until BreathTint finds a picture to take the colour from.
    look->material->emission = {1.0f, 0.6f, 0.15f, 1};
    cone->AddComponent<BreathTint>()->towardsFlame = towardsFlame;
}
}  // namespace

void BreathLook::Dress(Scene& scene, GameObject& breath, unsigned solidLayers) {
    breath.AddComponent<BreathTint>();
    breath.AddComponent<BreathJaw>();
    GameObject* plume = scene.CreateObject("Llamas", &breath);
    auto* flames = plume->AddComponent<ParticleSystem>();
    EffectLooks::BreathPlume(*flames);
    plume->AddComponent<EmitterEcho>()->leader = breath.GetComponent<ParticleSystem>();
    plume->AddComponent<BreathTint>();

    // The stream: the wide flame first, so the core is drawn over it.
    GameObject* stream = scene.CreateObject("Chorro", &breath);
    Cone(scene, *stream, "ChorroLlama", BreathStream::FlameMesh(), 0.95f);
    Cone(scene, *stream, "ChorroNucleo", BreathStream::CoreMesh(), 0.15f);
    // Hidden until BreathStream finds a length worth showing.
    stream->SetActive(false);
    GameObject* flare = scene.CreateObject("Chispazo", &breath);
    EffectLooks::BreathFlare(*flare->AddComponent<ParticleSystem>());
    flare->AddComponent<BreathTint>();
    auto* shown = breath.AddComponent<BreathStream>();
    shown->stream = stream;
    shown->flare = flare;
    shown->solidLayers = solidLayers;
    // Speed times lifetime is how far a particle flies, so 70 units a second for 0.4 seconds gives
    // 28. It is worked out once, and without an emitter the default reach stays.
    if (auto* own = breath.GetComponent<ParticleSystem>()) shown->reach = own->speed * own->lifetime;
}
