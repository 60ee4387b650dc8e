#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

// A contact shape on a scene object. Triggers report OnTriggerEnter to the
// components of both objects when they start to touch another collider.
class Collider : public Component {
public:
    enum class Shape { Sphere, Capsule, Box };
    Shape shape = Shape::Sphere;
    Vec3 center;             // in the object's own frame
    float radius = 0.5f;     // sphere and capsule
    float height = 2.0f;     // capsule, along the object's up axis, ends included
    Vec3 size = Vec3::One(); // box
    // The shape's turn in the object's frame (a box's axes, a capsule's
    // length), so that one object can carry shapes turned every which way.
    Quat rotation = Quat::Identity();
    bool isTrigger = false;
    // Breath particles touch only colliders on this layer mask bit.
    unsigned layer = 1;

    // The shape in world space as a segment with a radius (a box as its OBB).
    struct WorldShape {
        Vec3 a, b;       // segment ends (equal for a sphere)
        float radius = 0;
        bool box = false;
        Vec3 center, axes[3], half;
        Vec3 min, max;   // bounding box
    };
    // Kept while neither the object's world pose nor the shape's values change.
    WorldShape World() const;

    static bool Overlap(const WorldShape& s, const WorldShape& t);
    static bool Contains(const WorldShape& s, Vec3 point, float pointRadius);

    void OnAttached() override;
    void OnDetached() override;

private:
    WorldShape Work(const Transform::Pose& pose) const;
    struct Kept {
        bool known = false;
        std::uint64_t poseVersion = 0;
        Shape shape = Shape::Sphere;
        Vec3 center, size;
        Quat rotation;
        float radius = 0, height = 0;
        WorldShape world;
    };
    mutable Kept kept_;
};
