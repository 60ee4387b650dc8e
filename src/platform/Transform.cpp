/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand,
 * keeping them in pose_ until something moves. A pose is kept only when the parent's is kept too,
 * so a transform without a kept pose has none below it, and Moved and ParentMoved can stop there.
 * Transforms with a rect_ take their position from it and keep no pose, nor does anything under
 * them. Setters of world values convert to local ones and go through the local setters, which call
 * Moved.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/GameObject.h"
#include "platform/RectTransform.h"

namespace {
// The same bits: a value written again unchanged moves nothing (and -0 is not 0).
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::Moved() {
    ++poseVersion_;
    if (!poseKept_) return;  // nothing below keeps a pose either
    poseKept_ = false;
    for (Transform* c : children_) c->ParentMoved();
}

void Transform::ParentMoved() {
    if (!poseKept_) return;
    poseKept_ = false;
    ++poseVersion_;
    for (Transform* c : children_) c->ParentMoved();
}

void Transform::SetRect(RectTransform* rect) {
    rect_ = rect;
    // A pose kept before rect_ changed would still be returned by WorldPose.
    Moved();
}

void Transform::SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Moved();
}

void Transform::SetLocalRotation(Quat q) {
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    Moved();
}

void Transform::SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Moved();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Under itself or one of its descendants the hierarchy would become a loop.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    // Read before the links change, as these are worked out through the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Moved();
    if (worldPositionStays && !rect_) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        KeepLossyScale(worldScale);
    }
    owner_.ParentChanged();
}

Vec3 Transform::position() const {
    if (rect_) return rect_->CanvasPosition(localPosition_.z);
    if (!parent_) return localPosition_;
    return WorldPose().position;
}

Transform::Pose Transform::WorldPose() const {
    if (poseKept_) return pose_;
    if (!parent_) {
        Pose w{rect_ ? rect_->CanvasPosition(localPosition_.z) : localPosition_, localRotation_, localScale_};
        if (!rect_) {
            pose_ = w;
            poseKept_ = true;
        }
        return w;
    }
    Pose up = parent_->WorldPose();
    Pose w;
    w.position = rect_ ? rect_->CanvasPosition(localPosition_.z) : up.Apply(localPosition_);
    w.rotation = up.rotation * localRotation_;
    w.scale = Vec3::Scale(up.scale, localScale_);
    if (!rect_ && parent_->poseKept_) {
        pose_ = w;
        poseKept_ = true;
    }
    return w;
}

void Transform::SetPosition(Vec3 p) {
    if (rect_) {
        Vec3 now = position();
        // x and y move by the difference from the current canvas position; z alone goes into the
        // local position.
        rect_->Shift({p.x - now.x, p.y - now.y});
        Vec3 local = localPosition_;
        local.z = p.z;
        SetLocalPosition(local);
        return;
    }
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::KeepLossyScale(Vec3 world) {
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3.
    Vec3 p = parent_ ? parent_->lossyScale() : Vec3::One();
    // Under a parent flattened to zero on an axis no local scale can help; keep it.
    auto keep = [](float w, float parentScale, float local) { return parentScale == 0 ? local : w / parentScale; };
    SetLocalScale({keep(world.x, p.x, localScale_.x), keep(world.y, p.y, localScale_.y), keep(world.z, p.z, localScale_.z)});
}

Quat Transform::rotation() const {
    if (poseKept_) return pose_.rotation;
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat q) {
    // Undoes the parent's turn, so that the parent's rotation times the local one gives q again;
    // normalizing keeps rounding errors from building up.
    SetLocalRotation(parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized());
}

Vec3 Transform::lossyScale() const {
    if (poseKept_) return pose_.scale;
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return WorldPose().Apply(local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Pose w = WorldPose();
    Vec3 d = w.rotation.Inverse() * (world - w.position);
    Vec3 s = w.scale;
    // A scale of zero cannot be undone; dividing by 1 instead avoids a division by zero on that
    // axis.
    auto safe = [](float v) { return v == 0 ? 1.0f : v; };
    return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target at this very position gives no direction, so the rotation stays.
    if (dir.SqrMagnitude() == 0) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 axis, float degrees) {
    // Multiplied on the right, the turn is about the transform's own axes; RotateAround multiplies
    // on the left, about world axes.
    SetLocalRotation((localRotation_ * Quat::AngleAxis(degrees, axis)).Normalized());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    // The offset from the point is turned, then the object by the same q, so it keeps the same
    // side towards the point.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}
