#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

// The play camera: rides behind and above its target and looks ahead of it.
// It swings round behind the target's heading, rises and sinks a little with
// its pitch and leans a little with its bank, all eased, so that turns read
// and nothing jerks; it keeps up with the target's movement more tightly.
// Switched on, it starts from the view of `startFrom` (the camera it takes
// over from) and eases from there into its place. It only moves itself.
class FollowCamera : public Component {
public:
    ObjRef target;
    ObjRef startFrom;

    float distance = 11;     // behind the target, along the ground
    float height = 8.5f;     // above it: high enough to see the breath over its head
    float lookAhead = 12;    // the point looked at lies this far ahead of the target...
    float lookHeight = 0;     // ...and this far above it
    float pitchShare = 0.45f;  // of the target's pitch the camera's orbit follows
    float rollShare = 0.3f;    // of the target's bank the camera leans
    float turnRate = 3.0f;     // per second: how fast it swings after the heading and pitch
    float followRate = 14;     // per second: how fast it catches up with the target's position
    float handoverSeconds = 1.6f;  // to ease out of the view it started from
    float minHeight = 1.5f;       // above the ground at y = 0

    void OnEnable() override;
    void Update() override;

    // Heading (degrees, clockwise from +z seen from above), pitch (positive
    // lowers the nose) and bank (positive raises the right side) of a rotation.
    static Vec3 Attitude(Quat rotation);

private:
    void Settle(float dt);
    void Place();
    struct Rig {
        Vec3 focus;
        float heading = 0, pitch = 0, bank = 0;
        float back = 0, up = 0;
    };
    Rig rig_;
    Quat handoverRotation_;
    float handover_ = 0;  // 1 just after taking over, 0 once settled
};
