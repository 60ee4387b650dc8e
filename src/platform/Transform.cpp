#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/RectTransform.h"

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Under itself or one of its descendants the hierarchy would become a loop.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays && !rect_) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        KeepLossyScale(worldScale);
    }
    owner_.ParentChanged();
}

Vec3 Transform::position() const {
    if (rect_) return rect_->CanvasPosition(localPosition.z);
    if (!parent_) return localPosition;
    return parent_->WorldPose().Apply(localPosition);
}

Transform::Pose Transform::WorldPose() const {
    if (!parent_) return {rect_ ? rect_->CanvasPosition(localPosition.z) : localPosition, localRotation, localScale};
    Pose up = parent_->WorldPose();
    Pose w;
    w.position = rect_ ? rect_->CanvasPosition(localPosition.z) : up.Apply(localPosition);
    w.rotation = up.rotation * localRotation;
    w.scale = Vec3::Scale(up.scale, localScale);
    return w;
}

void Transform::SetPosition(Vec3 p) {
    if (rect_) {
        Vec3 now = position();
        rect_->Shift({p.x - now.x, p.y - now.y});
        localPosition.z = p.z;
        return;
    }
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::KeepLossyScale(Vec3 world) {
    Vec3 p = parent_ ? parent_->lossyScale() : Vec3::One();
    // Under a parent flattened to zero on an axis no local scale can help; keep it.
    auto keep = [](float w, float parentScale, float local) { return parentScale == 0 ? local : w / parentScale; };
    localScale = {keep(world.x, p.x, localScale.x), keep(world.y, p.y, localScale.y), keep(world.z, p.z, localScale.z)};
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat q) {
    localRotation = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return WorldPose().Apply(local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Pose w = WorldPose();
    Vec3 d = w.rotation.Inverse() * (world - w.position);
    Vec3 s = w.scale;
    auto safe = [](float v) { return v == 0 ? 1.0f : v; };
    return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    if (dir.SqrMagnitude() == 0) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 axis, float degrees) {
    localRotation = (localRotation * Quat::AngleAxis(degrees, axis)).Normalized();
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}
