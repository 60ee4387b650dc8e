/*
 * Compares two emitters each frame and calls Play or Stop only where their states differ.
 */
#include "scene/models/EmitterEcho.h"

#include "platform/ParticleSystem.h"

void EmitterEcho::Update() {
    auto* own = gameObject().GetComponent<ParticleSystem>();
    if (!own || !leader) return;
    if (leader->isEmitting() && !own->isEmitting()) own->Play();
    if (!leader->isEmitting() && own->isEmitting()) own->Stop();
}
