/*
 * Turns each collider's settings into a shape in world space and answers whether such shapes
 * touch. World() hands back the kept shape or has Work() build a new one, with spheres and
 * capsules as a segment plus a radius and boxes as a centre, axes and half extents. Overlap and
 * Contains see only those finished shapes: they reject by bounding box first, then compare squared
 * distances. Attaching enters the collider in the scene's physics, and detaching takes it out.
 */
#include "platform/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Scene.h"

void Collider::OnAttached() { scene().physics.Add(this); }
void Collider::OnDetached() { scene().physics.Remove(this); }

namespace {
float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // A sphere's two ends coincide; without this exit the division below would be 0 / 0.
    if (len2 == 0) return a;
    float t = Mathf::Clamp01(Vec3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

// Closest points between segments p1q1 and p2q2.
float SegmentDistanceSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vec3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return r.SqrMagnitude();
    if (a <= 1e-12f) {
        t = Mathf::Clamp01(f / e);
    } else {
        float c = Vec3::Dot(d1, r);
        if (e <= 1e-12f) {
            s = Mathf::Clamp01(-c / a);
        } else {
            float b = Vec3::Dot(d1, d2), denom = a * e - b * b;
            // Parallel segments make denom 0, so s starts at p1 and the steps below fit t, then s
            // again if t had to be clamped. From (0,0,0)-(2,0,0) to (3,1,0)-(5,1,0), t comes out
            // as -1.5 and becomes 0, s becomes 1, and the squared distance is 2.
            s = denom != 0 ? Mathf::Clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).SqrMagnitude();
}

Vec3 ClosestInBox(const Collider::WorldShape& box, Vec3 p) {
    Vec3 d = p - box.center;
    Vec3 out = box.center;
    float h[3] = {box.half.x, box.half.y, box.half.z};
    for (int i = 0; i < 3; ++i) {
        // Clamping along each axis leaves a point inside the box where it is, so its distance is
        // zero up to rounding. This relies on unit axes at right angles.
        float dist = Mathf::Clamp(Vec3::Dot(d, box.axes[i]), -h[i], h[i]);
        out += box.axes[i] * dist;
    }
    return out;
}

// Distance from a box to a segment, refined from the segment's closest point.
float BoxSegmentDistanceSq(const Collider::WorldShape& box, Vec3 a, Vec3 b) {
    Vec3 onSeg = ClosestOnSegment(a, b, box.center);
    // Each pass goes to the nearest point of the box and back to the nearest point of the segment,
    // so the gap never widens.
    for (int i = 0; i < 3; ++i) {
        Vec3 inBox = ClosestInBox(box, onSeg);
        onSeg = ClosestOnSegment(a, b, inBox);
    }
    return (ClosestInBox(box, onSeg) - onSeg).SqrMagnitude();
}
}  // namespace

Collider::WorldShape Collider::World() const {
    const Transform& t = transform();
    const Transform::Pose pose = t.WorldPose();
    // The shape's fields are public and have no setters to flag a change, so their bits are
    // compared. A mere 0 against -0 counts as a change and only costs a rebuild.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (kept_.known && t.poseKept() && kept_.poseVersion == t.poseVersion() && kept_.shape == shape &&
        same(kept_.center, center) && same(kept_.size, size) && same(kept_.rotation, rotation) &&
        same(kept_.radius, radius) && same(kept_.height, height))
        return kept_.world;
    WorldShape w = Work(pose);
    kept_ = {t.poseKept(), t.poseVersion(), shape, center, size, rotation, radius, height, w};
    return w;
}

Collider::WorldShape Collider::Work(const Transform::Pose& pose) const {
    WorldShape w;
    const Vec3 scale = pose.scale;
    const Quat rot = pose.rotation * rotation;
    const Vec3 c = pose.Apply(center);
    switch (shape) {
        case Shape::Sphere:
            w.a = w.b = c;
            w.radius = radius * MaxAbs(scale);
            break;
        case Shape::Capsule: {
            float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
            // The height includes both round ends, so r comes off each half: height 2 and radius
            // 0.5 at scale 1 put the segment ends 0.5 from the centre. A capsule shorter than its
            // own width shrinks to a sphere.
            float half = std::max(0.0f, height * std::fabs(scale.y) * 0.5f - r);
            Vec3 up = rot * Vec3::Up();
            w.a = c - up * half;
            w.b = c + up * half;
            w.radius = r;
            break;
        }
        case Shape::Box: {
            w.box = true;
            w.center = c;
            w.axes[0] = rot * Vec3::Right();
            w.axes[1] = rot * Vec3::Up();
            w.axes[2] = rot * Vec3::Forward();
            w.half = Vec3::Scale(size, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
            // The segment fields hold the box's bounding sphere, used for the bounds below and by
            // Overlap for a pair of boxes. Half extents of 1, 1 and 0.5 give a radius of 1.5.
            w.a = w.b = c;
            w.radius = w.half.Magnitude();
            break;
        }
    }
    Vec3 lo{std::min(w.a.x, w.b.x), std::min(w.a.y, w.b.y), std::min(w.a.z, w.b.z)};
    Vec3 hi{std::max(w.a.x, w.b.x), std::max(w.a.y, w.b.y), std::max(w.a.z, w.b.z)};
    Vec3 r{w.radius, w.radius, w.radius};
    w.min = lo - r;
    w.max = hi + r;
    return w;
}

bool Collider::Overlap(const WorldShape& s, const WorldShape& t) {
    // The comparisons are strict, so shapes whose bounds just meet go on to the exact test, where
    // touching counts as overlap.
    if (s.max.x < t.min.x || t.max.x < s.min.x || s.max.y < t.min.y || t.max.y < s.min.y ||
        s.max.z < t.min.z || t.max.z < s.min.z)
        return false;
    if (s.box && t.box) {
        // Two boxes: the second one as its bounding sphere is close enough here.
        return BoxSegmentDistanceSq(s, t.center, t.center) <= t.radius * t.radius;
    }
    if (s.box) return BoxSegmentDistanceSq(s, t.a, t.b) <= t.radius * t.radius;
    if (t.box) return BoxSegmentDistanceSq(t, s.a, s.b) <= s.radius * s.radius;
    float r = s.radius + t.radius;
    return SegmentDistanceSq(s.a, s.b, t.a, t.b) <= r * r;
}

bool Collider::Contains(const WorldShape& s, Vec3 p, float pointRadius) {
    if (p.x < s.min.x - pointRadius || p.x > s.max.x + pointRadius || p.y < s.min.y - pointRadius ||
        p.y > s.max.y + pointRadius || p.z < s.min.z - pointRadius || p.z > s.max.z + pointRadius)
        return false;
    if (s.box) return (ClosestInBox(s, p) - p).SqrMagnitude() <= pointRadius * pointRadius;
    float r = s.radius + pointRadius;
    return (ClosestOnSegment(s.a, s.b, p) - p).SqrMagnitude() <= r * r;
}
