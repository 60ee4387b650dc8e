#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

class Canvas;
class MeshRenderer;

// The play camera: rides behind and above its target and looks ahead of it,
// down at the ground the target is heading for, the target small and below
// the middle of the view. It swings round behind the target's heading, rises
// and sinks a little with its pitch and leans a little with its bank, all
// eased, so that turns read and nothing jerks; it keeps up with the target's
// movement more tightly. Switched on, it starts from the view of `startFrom`
// (the camera it takes over from) and eases from there into its place.
//
// It keeps out of what stands around: over the ground, and over every
// blocker it would come down into it rises, early and smoothly; a blocker
// between it and the target fades out while it hides the target.
class FollowCamera : public Component {
public:
    // Something the camera must not enter or look through: its box in world
    // space and the renderer that fades while it hides the target.
    struct Blocker {
        Vec3 min, max;
        MeshRenderer* look = nullptr;
    };
    // Fills the list with the blockers near a point, within a distance.
    using BlockerSource = std::function<void(Vec3 near, float within, std::vector<Blocker>& out)>;

    ObjRef target;
    ObjRef startFrom;
    BlockerSource blockers;
    // The screen it is seen on: a window narrower than `wideAspect` shows a
    // taller view of the same width, and the camera comes in closer so the
    // dragon does not shrink to a speck.
    CompRef<Canvas> screen;
    float wideAspect = 16.0f / 9.0f;

    float distance = 23;     // behind the target, along the ground
    float height = 19;       // above it: high enough to look down the breath
    float lookAhead = 22;    // the point looked at lies this far ahead of the target...
    float lookHeight = -5;   // ...and this far above it
    float pitchShare = 0.45f;  // of the target's pitch the camera's orbit follows
    float rollShare = 0.3f;    // of the target's bank the camera leans
    float turnRate = 3.0f;     // per second: how fast it swings after the heading and pitch
    float followRate = 14;     // per second: how fast it catches up with the target's position
    float handoverSeconds = 1.6f;  // to ease out of the view it started from
    float minHeight = 2.0f;        // above the ground at y = 0
    float clearance = 1.5f;        // kept over a blocker it passes above
    float lookout = 4;             // how far around itself it looks for blockers to rise over early
    float riseRate = 8, sinkRate = 1.5f;  // per second: eased climb over a blocker, slower way down
    float anticipation = 0.6f;     // seconds ahead along its way that it looks for blockers
    float fadedOpacity = 0.3f;     // of a blocker that hides the target
    float fadeRate = 6;            // per second

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // A short shake of the view, `strength` units at its start, dying away
    // over `seconds`; a second one takes over from the first if stronger.
    void Shake(float strength, float seconds);

    // Heading (degrees, clockwise from +z seen from above), pitch (positive
    // lowers the nose) and bank (positive raises the right side) of a rotation.
    static Vec3 Attitude(Quat rotation);

private:
    void Settle(float dt);
    // 1 on a wide screen, less on a narrow one: how much closer the camera rides.
    float Nearness() const;
    void Place(float dt);
    // The height the camera at `at` keeps to: over the ground and over any
    // blocker within `margin` of it.
    float Floor(Vec3 at, float margin) const;
    void FadeWhatHides(Vec3 eye, Vec3 subject, float dt);
    Vec3 ShakeOffset() const;
    struct Rig {
        Vec3 focus;
        float heading = 0, pitch = 0, bank = 0;
        float back = 0, up = 0;
    };
    struct Faded {
        CompRef<MeshRenderer> look;
        bool hiding = false;
    };
    Rig rig_;
    Quat handoverRotation_;
    float handover_ = 0;  // 1 just after taking over, 0 once settled
    float rise_ = 0;      // eased climb over what lies below
    Vec3 last_;           // its place before the climb, a frame ago
    bool hasLast_ = false;
    std::vector<Blocker> near_;
    std::vector<Faded> faded_;
    float shakeStrength_ = 0, shakeLeft_ = 0, shakeSeconds_ = 0, shakeClock_ = 0;
};
