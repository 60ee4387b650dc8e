#include "scene/models/BreathLook.h"

#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "scene/models/BreathJaw.h"
#include "scene/models/BreathTint.h"
#include "scene/models/EffectLooks.h"
#include "scene/models/EmitterEcho.h"

void BreathLook::Dress(Scene& scene, GameObject& breath) {
    breath.AddComponent<BreathTint>();
    breath.AddComponent<BreathJaw>();
    GameObject* plume = scene.CreateObject("Llamas", &breath);
    auto* flames = plume->AddComponent<ParticleSystem>();
    EffectLooks::BreathPlume(*flames);
    plume->AddComponent<EmitterEcho>()->leader = breath.GetComponent<ParticleSystem>();
    plume->AddComponent<BreathTint>();
}
