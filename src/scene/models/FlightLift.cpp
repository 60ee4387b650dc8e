#include "scene/models/FlightLift.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Time.h"
#include "scene/models/PartHitBoxes.h"

void FlightLift::Update() {
    const auto* animator = gameObject().GetComponent<Animator>();
    bool flying = animator && animator->CurrentStateName() == flyingState;
    float step = takeOffSeconds > 0 ? Time::deltaTime / takeOffSeconds : 1;
    airborne_ = Mathf::Clamp01(airborne_ + (flying ? step : -step));
    Settle();
}

void FlightLift::Settle() {
    GameObject* shown = figure.get();
    if (!shown) return;
    const Transform& t = transform();
    // Before the first flight step lifts the dragon to its lowest height, the
    // figure already flies there, so the step shows no jump.
    float below = std::max(0.0f, lowestFlight - t.position().y);
    Vec3 aim{0, aimHeight + below, 0};
    // The aim point in this object's frame, with the body's middle on it.
    Vec3 hung = t.rotation().Inverse() * aim - bodyMiddle;
    float s = airborne_ * airborne_ * (3 - 2 * airborne_);
    Vec3 at = hung * s;
    shown->transform.SetLocalPosition(at);
    if (body) body->center = at + hitMiddle;
    if (parts) parts->Follow();
}
