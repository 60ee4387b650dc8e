/*
 * Each frame this eases a rig (focus point, angles, distance and height) towards the target, then
 * derives the camera's position and rotation from it. Update runs Settle before Place, and both
 * need the rig that OnEnable has filled. Place collects the nearby blockers once into near_, which
 * Floor reads for the height to keep and FadeWhatHides for the renderers to fade. A dt of 0 leaves
 * no time to ease over, so climb and fades jump to their goals.
 */
#include "scene/models/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"

namespace {
// The share of the remaining gap to close in this frame. The exponential makes two short frames
// cover as much as one long one: rate 3 over 0.1 s gives 0.26.
float Ease(float rate, float dt) { return 1 - Mathf::Exp(-rate * dt); }

// The change from `from` to `to` the short way round, in degrees.
float TurnBetween(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

bool Above(const FollowCamera::Blocker& b, Vec3 p, float margin) {
    return p.x >= b.min.x - margin && p.x <= b.max.x + margin && p.z >= b.min.z - margin && p.z <= b.max.z + margin;
}

// Whether the segment from `a` to `b` passes through the box.
bool Crosses(const FollowCamera::Blocker& box, Vec3 a, Vec3 b) {
    // Fractions of the segment, narrowed axis by axis to the stretch inside the box. Going from x
    // = 0 to 10 against a box from 2 to 4 leaves 0.2 to 0.4; once nothing is left, the segment
    // misses.
    float enter = 0, leave = 1;
    const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 3; ++i) {
        float d = to[i] - from[i];
        if (std::fabs(d) < 1e-6f) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - from[i]) / d, t1 = (hi[i] - from[i]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}
}  // namespace

Vec3 FollowCamera::Attitude(Quat q) {
    Vec3 f = q * Vec3::Forward(), r = q * Vec3::Right(), u = q * Vec3::Up();
    float heading = Mathf::Atan2(f.x, f.z) * Mathf::Rad2Deg;
    float pitch = Mathf::Asin(Mathf::Clamp(-f.y, -1, 1)) * Mathf::Rad2Deg;
    float bank = Mathf::Atan2(r.y, u.y) * Mathf::Rad2Deg;
    return {pitch, heading, bank};
}

void FollowCamera::OnEnable() {
    GameObject* t = target.get();
    if (!t) return;
    Vec3 a = Attitude(t->transform.rotation());
    // Attitude returns pitch, heading and bank as x, y and z, while the rig takes the heading
    // first.
    rig_ = {t->transform.position(), a.y, a.x, a.z, distance * Nearness(), height * Nearness()};
    handover_ = 0;
    rise_ = 0;
    // Place must not work out a speed from the spot where the camera was when last switched off.
    hasLast_ = false;
    if (GameObject* from = startFrom.get()) {
        // Carry on from the other camera's place: same heading round the
        // target, same distance and height, its rotation eased out.
        Vec3 offset = from->transform.position() - rig_.focus;
        rig_.heading = Mathf::Atan2(-offset.x, -offset.z) * Mathf::Rad2Deg;
        // Place adds a share of the pitch to the orbit's elevation, so anything but 0 would start
        // away from the other camera's place.
        rig_.pitch = 0;
        rig_.back = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        rig_.up = offset.y;
        handoverRotation_ = from->transform.rotation();
        handover_ = 1;
    }
    Place(0);
}

void FollowCamera::OnDisable() {
    // What it faded shows again for the other camera.
    for (Faded& f : faded_)
        if (MeshRenderer* r = f.look.get()) r->opacity = 1;
    faded_.clear();
}

void FollowCamera::Update() {
    if (!target) return;
    Settle(Time::deltaTime);
    Place(Time::deltaTime);
}

void FollowCamera::Shake(float strength, float seconds) {
    if (seconds <= 0) return;
    // What is left of the running shake: 2 units with half the time gone count as 1, so a new
    // shake of 0.8 is ignored and one of 1.5 takes over.
    float now = shakeSeconds_ > 0 ? shakeStrength_ * shakeLeft_ / shakeSeconds_ : 0;
    if (strength < now) return;
    shakeStrength_ = strength;
    shakeSeconds_ = shakeLeft_ = seconds;
}

Vec3 FollowCamera::ShakeOffset() const {
    if (shakeLeft_ <= 0 || shakeSeconds_ <= 0) return {};
    float k = shakeLeft_ / shakeSeconds_;
    float a = shakeStrength_ * k * k;
    // Two unrelated wobbles, across and up, fast enough to read as a jolt.
    return transform().right() * (a * Mathf::Sin(shakeClock_ * 47)) + transform().up() * (0.7f * a * Mathf::Sin(shakeClock_ * 61 + 1));
}

// A 4:3 window has 0.75 of a 16:9 aspect, so the factor is 0.87 and a distance of 23 becomes 20.
// Without a usable screen it is 1.
float FollowCamera::Nearness() const {
    const Canvas* c = screen.get();
    if (!c || c->screenHeight() <= 0 || wideAspect <= 0) return 1;
    float aspect = static_cast<float>(c->screenWidth()) / static_cast<float>(c->screenHeight());
    // Half way, in proportion, to keeping the dragon's height on the screen.
    return aspect >= wideAspect ? 1 : std::sqrt(aspect / wideAspect);
}

void FollowCamera::Settle(float dt) {
    const Transform& t = target->transform;
    Vec3 a = Attitude(t.rotation());
    // While it eases out of the view it took over, it barely moves round the target.
    float turn = Ease(turnRate * (1 - handover_), dt);
    rig_.heading += TurnBetween(rig_.heading, a.y) * turn;
    rig_.pitch += (a.x - rig_.pitch) * turn;
    rig_.bank += (a.z - rig_.bank) * turn;
    const float near = Nearness();
    rig_.back += (distance * near - rig_.back) * turn;
    rig_.up += (height * near - rig_.up) * turn;
    rig_.focus = Vec3::Lerp(rig_.focus, t.position(), Ease(followRate, dt));
    if (handoverSeconds > 0) handover_ = std::max(0.0f, handover_ - dt / handoverSeconds);
    shakeClock_ += dt;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
}

float FollowCamera::Floor(Vec3 at, float margin) const {
    float floor = minHeight;
    for (const Blocker& b : near_)
        if (Above(b, at, margin)) floor = std::max(floor, b.max.y + clearance);
    return floor;
}

void FollowCamera::Place(float dt) {
    // With height 19 and distance 23 the camera orbits at 39.6 degrees, 29.8 units out; a target
    // with its nose 20 degrees down adds 9 degrees, which lifts the camera.
    const float elevation = Mathf::Atan2(rig_.up, rig_.back) * Mathf::Rad2Deg + rig_.pitch * pitchShare;
    const float reach = std::sqrt(rig_.up * rig_.up + rig_.back * rig_.back);
    Vec3 at = rig_.focus + Quat::Euler(elevation, rig_.heading, 0) * Vec3{0, 0, -reach};
    Vec3 ahead = Quat::Euler(rig_.pitch * pitchShare, rig_.heading, 0) * Vec3::Forward();
    const float near = Nearness();
    Vec3 look = rig_.focus + ahead * (lookAhead * near) + Vec3{0, lookHeight * near, 0};

    near_.clear();
    if (blockers) blockers((at + rig_.focus) * 0.5f, reach * 0.5f + lookout + 2, near_);
    // Rise early over what it is coming to, sink back slowly once past; and
    // whatever the easing, never end up inside it.
    const Vec3 soon = dt > 0 && hasLast_ ? at + (at - last_) * (anticipation / dt) : at;
    // Kept before climb and shake are added, so neither feeds into the speed that the anticipation
    // works from.
    last_ = at;
    hasLast_ = true;
    float need = std::max(0.0f, std::max(Floor(at, lookout), Floor(soon, lookout)) - at.y);
    rise_ += (need - rise_) * (dt > 0 ? Ease(need > rise_ ? riseRate : sinkRate, dt) : 1);
    at.y = std::max(at.y + rise_, Floor(at, 0.5f));

    Quat view = Quat::LookRotation(look - at) * Quat::AngleAxis(rig_.bank * rollShare, Vec3::Forward());
    // An eased start: from the view it took over to its own.
    float w = handover_ * handover_ * (3 - 2 * handover_);
    // The rotation goes first because ShakeOffset works along the transform's own right and up.
    transform().SetRotation(w > 0 ? Quat::Nlerp(view, handoverRotation_, w) : view);
    transform().SetPosition(at + ShakeOffset());
    FadeWhatHides(at, target->transform.TransformPoint({0, 1.5f, 0}), dt);
}

void FollowCamera::FadeWhatHides(Vec3 eye, Vec3 subject, float dt) {
    // Marks are cleared and set anew on each call. An entry no longer marked stays in the list to
    // fade back in, even when its blocker has dropped out of near_.
    for (Faded& f : faded_) f.hiding = false;
    for (const Blocker& b : near_) {
        if (!b.look || !Crosses(b, eye, subject)) continue;
        auto it = std::find_if(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.look.get() == b.look; });
        if (it == faded_.end()) {
            faded_.push_back({b.look, true});
        } else {
            it->hiding = true;
        }
    }
    const float k = dt > 0 ? Ease(fadeRate, dt) : 1;
    for (Faded& f : faded_) {
        MeshRenderer* r = f.look.get();
        if (!r) continue;
        float want = f.hiding ? fadedOpacity : 1;
        r->opacity += (want - r->opacity) * k;
        // Easing alone only creeps towards 1; the snap lets the entry meet the test below and
        // leave the list.
        if (!f.hiding && r->opacity > 0.99f) r->opacity = 1;
    }
    faded_.erase(std::remove_if(faded_.begin(), faded_.end(),
                                [](const Faded& f) { return !f.look || (!f.hiding && f.look->opacity >= 1); }),
                 faded_.end());
}
