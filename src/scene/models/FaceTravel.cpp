#include "scene/models/FaceTravel.h"

void FaceTravel::OnEnable() { last_ = transform().position(); }

void FaceTravel::Update() {
    Vec3 now = transform().position();
    Vec3 moved = now - last_;
    last_ = now;
    if (moved.SqrMagnitude() < 1e-10f) return;
    // Straight up or down has no heading of its own: keep the last one.
    Vec3 flat{moved.x, 0, moved.z};
    if (flat.SqrMagnitude() < 1e-8f * moved.SqrMagnitude()) return;
    transform().SetRotation(Quat::LookRotation(moved));
}
