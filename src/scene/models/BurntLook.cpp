/*
 * Counts the seconds since capturado was set and picks the material by that time, starting again
 * from zero when the flag clears.
 */
#include "scene/models/BurntLook.h"

#include "platform/MeshRenderer.h"
#include "platform/Time.h"
#include "world/Casa.h"

void BurntLook::Update() {
    auto* casa = gameObject().GetComponent<Casa>();
    auto* renderer = gameObject().GetComponent<MeshRenderer>();
    if (!casa || !renderer) return;
    alight_ = casa->capturado ? alight_ + Time::deltaTime : 0;
    const auto& wanted = alight_ >= kCharredAfter ? charred : alight_ >= kScorchedAfter ? scorched : intact;
    // An unset material leaves the current one in place.
    if (wanted && renderer->material != wanted) renderer->material = wanted;
}
