#pragma once
#include <cstdint>
#include <vector>

#include "platform/Math.h"

class GameObject;
class RectTransform;

// Position, rotation and scale of a scene object relative to its parent.
// UI objects (those with a RectTransform) take their position from their
// layout rectangle in canvas units; moving them shifts the rectangle.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);

    // The local pose as the previous step left it, for drawing in between
    // two steps; `previousStep` is the step it was taken at.
    Vec3 previousPosition;
    Quat previousRotation;
    std::uint64_t previousStep = ~std::uint64_t{0};
    void KeepPreviousPose(std::uint64_t step) {
        previousPosition = localPosition_;
        previousRotation = localRotation_;
        previousStep = step;
    }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    // Points the forward axis at `target`, upright towards `worldUp`.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());
    // Turns about an axis of the object's own frame.
    void Rotate(Vec3 axis, float degrees);
    // Turns about a world axis through `point`: position and facing turn together.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

    Vec3 TransformPoint(Vec3 local) const;

    // Position, rotation and lossy scale in the world, from one walk up the
    // hierarchy (each is what its own accessor answers).
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Vec3 Apply(Vec3 local) const { return position + rotation * Vec3::Scale(scale, local); }
    };
    // Kept from one call to the next until this object or one above it
    // moves (UI objects, placed by their layout, work it out every time).
    Pose WorldPose() const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Changes whenever the world pose may have changed: what is worked out
    // from the pose may be kept while the pose is kept and this stays.
    std::uint64_t poseVersion() const { return poseVersion_; }
    bool poseKept() const { return poseKept_; }

    RectTransform* rect() const { return rect_; }

private:
    // Sets localScale so that lossyScale() becomes `world` under the current parent.
    void KeepLossyScale(Vec3 world);
    friend class RectTransform;
    friend class GameObject;
    // The local pose changed: the kept world poses of this object and all
    // below it are dropped.
    void Moved();
    void ParentMoved();
    void SetRect(RectTransform* rect);

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    RectTransform* rect_ = nullptr;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    // The world pose once worked out; kept only while the parent's is, so a
    // kept pose below one that is not never happens.
    mutable Pose pose_;
    mutable bool poseKept_ = false;
    std::uint64_t poseVersion_ = 0;
};
