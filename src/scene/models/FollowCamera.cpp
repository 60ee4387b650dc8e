#include "scene/models/FollowCamera.h"

#include <cmath>

#include "platform/Time.h"

namespace {
float Ease(float rate, float dt) { return 1 - std::exp(-rate * dt); }

// The change from `from` to `to` the short way round, in degrees.
float TurnBetween(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
}  // namespace

Vec3 FollowCamera::Attitude(Quat q) {
    Vec3 f = q * Vec3::Forward(), r = q * Vec3::Right(), u = q * Vec3::Up();
    float heading = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    float pitch = std::asin(Mathf::Clamp(-f.y, -1, 1)) * Mathf::Rad2Deg;
    float bank = std::atan2(r.y, u.y) * Mathf::Rad2Deg;
    return {pitch, heading, bank};
}

void FollowCamera::OnEnable() {
    GameObject* t = target.get();
    if (!t) return;
    Vec3 a = Attitude(t->transform.rotation());
    rig_ = {t->transform.position(), a.y, a.x, a.z, distance, height};
    handover_ = 0;
    if (GameObject* from = startFrom.get()) {
        // Carry on from the other camera's place: same heading round the
        // target, same distance and height, its rotation eased out.
        Vec3 offset = from->transform.position() - rig_.focus;
        rig_.heading = std::atan2(-offset.x, -offset.z) * Mathf::Rad2Deg;
        rig_.pitch = 0;
        rig_.back = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        rig_.up = offset.y;
        handoverRotation_ = from->transform.rotation();
        handover_ = 1;
    }
    Place();
}

void FollowCamera::Update() {
    if (!target) return;
    Settle(Time::deltaTime);
    Place();
}

void FollowCamera::Settle(float dt) {
    const Transform& t = target->transform;
    Vec3 a = Attitude(t.rotation());
    // While it eases out of the view it took over, it barely moves round the target.
    float turn = Ease(turnRate * (1 - handover_), dt);
    rig_.heading += TurnBetween(rig_.heading, a.y) * turn;
    rig_.pitch += (a.x - rig_.pitch) * turn;
    rig_.bank += (a.z - rig_.bank) * turn;
    rig_.back += (distance - rig_.back) * turn;
    rig_.up += (height - rig_.up) * turn;
    rig_.focus = Vec3::Lerp(rig_.focus, t.position(), Ease(followRate, dt));
    if (handoverSeconds > 0) handover_ = std::max(0.0f, handover_ - dt / handoverSeconds);
}

void FollowCamera::Place() {
    const float elevation = std::atan2(rig_.up, rig_.back) * Mathf::Rad2Deg + rig_.pitch * pitchShare;
    const float reach = std::sqrt(rig_.up * rig_.up + rig_.back * rig_.back);
    Vec3 at = rig_.focus + Quat::Euler(elevation, rig_.heading, 0) * Vec3{0, 0, -reach};
    at.y = std::max(at.y, minHeight);
    Vec3 ahead = Quat::Euler(rig_.pitch * pitchShare, rig_.heading, 0) * Vec3::Forward();
    Vec3 look = rig_.focus + ahead * lookAhead + Vec3{0, lookHeight, 0};
    Quat view = Quat::LookRotation(look - at) * Quat::AngleAxis(rig_.bank * rollShare, Vec3::Forward());
    // An eased start: from the view it took over to its own.
    float w = handover_ * handover_ * (3 - 2 * handover_);
    transform().SetPosition(at);
    transform().SetRotation(w > 0 ? Quat::Nlerp(view, handoverRotation_, w) : view);
}
